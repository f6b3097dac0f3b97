/// @file  affiche.cpp
#include "consult/affiche.hpp"

namespace premiers {

int affiche() { return 1; }

}  // namespace premiers
