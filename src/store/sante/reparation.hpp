/// @file  reparation.hpp
/// @brief The check of the store with its seal, the full check when the list was changed
///        by someone else, and the repair that loses nothing the sieve can rebuild.
#ifndef PREMIERS_REPARATION_HPP
#define PREMIERS_REPARATION_HPP

#include "state/etat.hpp"

namespace premiers {

/// The start-up check, both files present, once the lock is held and the header read. A
/// list whose seal matches (store/fichiers/sceau.hpp) gets the fast check of its tail against the
/// header (store/sante/verification.hpp); any other list is checked in full against the sieve
/// (store/sante/preuve.hpp), with its progress on standard error when that is a terminal, and
/// the signals left free (nothing is written meanwhile). Then:
///  - a sound store is left as it is (a fresh seal recorded);
///  - a sound list with a wrong header: the header follows the list (the list is the
///    truth, a shorter sound list stays as it is);
///  - a list that ends inside an entry is cut before it;
///  - a list with a wrong entry is cut before it and written again with the sieve up to
///    the header's count when the sieve confirms the header, else up to as many primes as
///    the list's size holds (never fewer than the sound entries kept), within the disk's
///    means; the header follows;
///  - when the store cannot be written (stockFige, or a write that fails), nothing is
///    written and this run uses only the sound beginning of the list.
/// One French line on standard error says what was wrong and what was done. np and
/// Npremnp then describe the list this run uses. Throws stock_inutilisable when the list
/// cannot be read, or is not a regular file (statutNonRegulier).
void verifierStock();

/// The same without the seal's shortcut, for a store found damaged while a feature ran.
/// A missing list re-initialises the store.
void reparerStock();

}  // namespace premiers

#endif
