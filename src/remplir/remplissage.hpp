/// @file  remplissage.hpp
/// @brief premiers-remplir's work: make the store of the current directory hold the first
///        n primes, by extending a smaller sound store or writing a new one.
#ifndef PREMIERS_REMPLISSAGE_HPP
#define PREMIERS_REMPLISSAGE_HPP

#include "state/entiers.hpp"

#include <iosfwd>

namespace premiers {

/// premiers-remplir's exit statuses (the same codes as premiers for the same outcomes).
inline constexpr int statutRefus = 1;  // a larger store, kept without --force
inline constexpr int statutUsage = 4;
inline constexpr int statutPlace = 6;  // the result cannot fit (disk space, size limit)

/// Makes the store of the current directory hold the first n primes. The store there is
/// checked as at the program's start (and repaired when wrong, store/reparation.hpp); a
/// smaller one is extended (an interrupted fill resumes), a larger one is replaced only
/// with forcer. The room is checked first. Progress (on a terminal) and messages go to
/// journal. Returns the exit status: 0 done, statutRefus, statutUsage, statutPlace, or
/// those of the store (2 in use, 3 I/O error, 5 not a regular file). The caller holds the
/// store's lock and has installed the signal handler.
int remplirStock(i64 n, bool forcer, std::ostream& journal);

}  // namespace premiers

#endif
