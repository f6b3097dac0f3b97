/// @file  reecriture.hpp
/// @brief What the repair of the list writes with: the entries written again in place,
///        the list of a fresh store.
#ifndef PREMIERS_REECRITURE_HPP
#define PREMIERS_REECRITURE_HPP

#include "base/entiers.hpp"

#include <cstddef>

namespace premiers {

/// Writes the whole entries of d[0 .. n) at offset fin of the list open on fd; on a failed
/// write only the whole entries that reached the file stay, and the bytes the list held
/// before (up to tailleAvant) are not cut. Updates the store's count (etatStock) and fin.
/// False when a write failed (errno says why).
bool ajouterEntrees(int fd, i64& fin, const char* d, std::size_t n, i64 rang, i64 dernier,
                    i64 tailleAvant = 0);

/// The list of a fresh store, written in place over fd: "2 3 ", then the cut after it.
bool ecrireDeuxTrois(int fd);

}  // namespace premiers

#endif
