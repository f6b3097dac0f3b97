/// @file  memoire.cpp
/// @brief The store's memory, and its reset.
#include "store/lecture/memoire.hpp"

namespace premiers {

MemoireStock memoire;

void oublierStock() { memoire = MemoireStock{}; }

}  // namespace premiers
