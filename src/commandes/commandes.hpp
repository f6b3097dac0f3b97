/// @file  commandes.hpp
/// @brief The one-call commands of premiers (factorise, the prime of a rank, count and
///        list the primes of a range): answered by the libraries without a store, or with
///        --grandir through the store, grown as the dialogue grows it for the same question.
#ifndef PREMIERS_COMMANDES_HPP
#define PREMIERS_COMMANDES_HPP

#include "options/options.hpp"

namespace premiers::commandes {

/// --fils and --repertoire, for the dialogue and the commands alike: the cap on the
/// threads (the child process of a long count inherits it through OMP_NUM_THREADS), then
/// the store's directory made the current one. -1, or status 3 when the directory does not
/// exist or cannot be opened (said on standard error).
int preparer(const options::Appel& appel);

/// Runs the command of appel (not the dialogue) and returns its exit status: 0 when every
/// answer was given, 1 when a number read from standard input was bad or a library failed
/// (said on standard error, the next one answered), 3 when standard input cannot be read.
/// With --grandir the store is checked at start-up as the dialogue's (status 2 when another
/// program holds it) and the program ends through the store's way out.
int executer(const options::Appel& appel);

}  // namespace premiers::commandes

#endif
