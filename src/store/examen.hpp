/// @file  examen.hpp
/// @brief The start-up check of the store with its seal, the full check when the list was
///        changed by someone else, and the repair that loses nothing the sieve can rebuild.
#ifndef PREMIERS_EXAMEN_HPP
#define PREMIERS_EXAMEN_HPP

#include "state/etat.hpp"

namespace premiers {

/// Exit status of a program whose store file is not a regular file.
inline constexpr int statutNonRegulier = 5;

/// The check of the store, both files present, once the lock is held. A list whose seal
/// matches gets the fast check of its tail against the header; any other list (or with
/// enEntier, always) is checked in full against the sieve, with its progress on standard
/// error when that is a terminal, and signals left free (nothing is written meanwhile).
/// Then:
///  - a sound store is left as it is (a fresh seal recorded);
///  - a sound list with a wrong header: the header follows the list;
///  - a list that ends inside an entry is cut before it;
///  - a list with a wrong entry is cut before it and written again with the sieve up to
///    the header's count when the header is sound, else up to as many primes as its size
///    holds (never fewer than the sound entries kept), within the disk's means; the
///    header follows; one French line on standard error says what was wrong and what was
///    done;
///  - when the store cannot be written (stockFige, or a write that fails), nothing is
///    written and this run uses only the sound beginning of the list, said on standard
///    error.
/// np and Npremnp then describe the list this run uses. Throws stock_inutilisable when
/// the list cannot be read at all, or is not a regular file (status statutNonRegulier).
void examinerStock(bool enEntier);

/// Reads NN1.txt strictly (two unsigned decimals up to 2^63 - 1 separated by white space,
/// white space around them, nothing else); false when it is absent or not so. Throws
/// stock_inutilisable (statutNonRegulier) when it is not a regular file.
bool lireEnteteStricte(i64& compte, i64& dernier);

/// The name that opens the lines on standard error ("premiers" unless told otherwise).
void nommerProgramme(const char* nom);

}  // namespace premiers

#endif
