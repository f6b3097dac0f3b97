/// @file  decomp.cpp
#include "factor/decomp.hpp"

namespace premiers {

int decomp() { return 1; }

}  // namespace premiers
