/// @file  remplissage.hpp
/// @brief premiers-remplir's work: make the store of the current directory hold the first
///        n primes, by extending a smaller sound store or writing a new one.
#ifndef PREMIERS_REMPLISSAGE_HPP
#define PREMIERS_REMPLISSAGE_HPP

#include "base/entiers.hpp"
#include "base/statuts.hpp"

#include <iosfwd>

namespace premiers {

/// Makes the store of the current directory hold the first n primes. The store there is
/// checked as at the program's start (and repaired when wrong, store/sante/reparation.hpp); a
/// smaller one is extended (an interrupted fill resumes), a larger one is replaced only
/// with forcer. The room is checked first. Messages go to journal; the progress line (on a
/// terminal) and the final line too, unless progression is false. Returns the exit status
/// (base/statuts.hpp): 0 done, statutRefus, statutUsage, statutPlace, or those of the
/// store (2 in use, 3 I/O error, 5 not a regular file). The caller holds the store's lock
/// and has installed the signal handler.
int remplirStock(i64 n, bool forcer, std::ostream& journal, bool progression = true);

/// premiers-remplir's work once its command line is read: a PREMIERS_TAILLE_MAX that is
/// not a size refused (status 1), the signal handler, the store opened as premiers opens it
/// (store/sante/demarrage.hpp; this program's own line and status for a store it cannot
/// take, nothing modified), then remplirStock on standard error. The exit status.
int remplir(i64 n, bool forcer, bool progression);

}  // namespace premiers

#endif
