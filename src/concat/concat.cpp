/// @file  concat.cpp
#include "concat/concat.hpp"

namespace premiers {

int concat() { return 1; }

}  // namespace premiers
