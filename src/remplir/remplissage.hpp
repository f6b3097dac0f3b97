/// @file  remplissage.hpp
/// @brief premiers-remplir's work: make the store of the current directory hold the first
///        n primes, by extending a smaller sound store or writing a new one.
#ifndef PREMIERS_REMPLISSAGE_HPP
#define PREMIERS_REMPLISSAGE_HPP

#include "state/entiers.hpp"

#include <iosfwd>

namespace premiers {

/// Makes the store of the current directory hold the first n primes. A store that holds
/// more primes (or a damaged one) is replaced only with forcer; a smaller sound store is
/// extended. Progress and messages go to journal. Returns the exit status (0 done, 1
/// refused or failed, 2 bad use). The caller holds the store's lock.
int remplirStock(i64 n, bool forcer, std::ostream& journal);

}  // namespace premiers

#endif
