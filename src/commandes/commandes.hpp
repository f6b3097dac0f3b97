/// @file  commandes.hpp
/// @brief The one-call commands of premiers (factorise, the prime of a rank, count and
///        list the primes or the k-tuplets or the runs of a range, test a number, the next
///        and previous primes, the gaps' histogram, the store's state and check): answered
///        by the libraries without a store, or with --grandir through the store, grown as
///        the dialogue grows it for the same question.
#ifndef PREMIERS_COMMANDES_HPP
#define PREMIERS_COMMANDES_HPP

#include "options/options.hpp"

namespace premiers::commandes {

/// -q, --fils and --repertoire, for the dialogue and the commands alike: no progress line,
/// the cap on the threads (the child process of a long count inherits it through
/// OMP_NUM_THREADS), then the store's directory (-r, else PREMIERS_REPERTOIRE where a store
/// is used) made the current one, created with its parents (mode 0700, said once) where a
/// store is about to be written. -1, or status 3 when the directory cannot be created or
/// opened (said on standard error).
int preparer(const options::Appel& appel);

/// Runs the command of appel (not the dialogue) and returns its exit status: 0 when every
/// answer was given, 1 when a word was no number, there was no prime before N or a library
/// failed (said on standard error, the next one answered), 3 when standard input cannot be
/// read; --etat and --verifier as etat.hpp says.
/// With --grandir the store is checked at start-up as the dialogue's (status 2 when another
/// program holds it) and the program ends through the store's way out.
int executer(const options::Appel& appel);

}  // namespace premiers::commandes

#endif
