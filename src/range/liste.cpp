/// @file  liste.cpp
#include "range/liste.hpp"

namespace premiers {

int liste() { return 1; }

}  // namespace premiers
