/// @file  prem.cpp
#include "concat/prem.hpp"

namespace premiers {

int prem() { return 1; }

}  // namespace premiers
