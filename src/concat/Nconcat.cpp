/// @file  Nconcat.cpp
#include "concat/Nconcat.hpp"

namespace premiers {

int Nconcat() { return 1; }

}  // namespace premiers
