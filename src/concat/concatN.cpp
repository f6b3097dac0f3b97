/// @file  concatN.cpp
#include "concat/concatN.hpp"

namespace premiers {

int concatN() { return 1; }

}  // namespace premiers
