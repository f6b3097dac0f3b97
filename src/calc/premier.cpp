/// @file  premier.cpp
#include "calc/premier.hpp"

namespace premiers {

int premier() { return 1; }

}  // namespace premiers
