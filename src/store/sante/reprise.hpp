/// @file  reprise.hpp
/// @brief What comes after an error: the one handler of the dispatchers (the dialogue's
///        menu, the one-call commands) and of premiers' main, and the header made to
///        count the list after a screen that stopped.
#ifndef PREMIERS_REPRISE_HPP
#define PREMIERS_REPRISE_HPP

#include "base/erreur.hpp"

namespace premiers {

/// Says e's line on standard error (after the dialogue so far, the program's name first),
/// then does what e says comes next: Menu: the header read again when relire (the dialogue)
/// and the store writable; Renoncer: nothing more (the caller puts back its counts);
/// Reparer: the store repaired from the list and read again, a Ctrl-C not yet seen
/// forgotten; Arreter: terminer(e). Returns e.statutSortie, the status of a command that failed.
/// A repair that finds the store unusable throws stock_inutilisable.
int reprendre(const erreur& e, bool relire);

/// The end after an error: its line, standard output flushed, then the one way out with
/// e.statutSortie (an error that did not ask for the end: status 3).
[[noreturn]] void terminer(const erreur& e);

/// After a screen stopped in the middle of a growth (Ctrl-C, or memory that ran out:
/// oublier, what the store kept in memory then forgotten, since it may be half built): the
/// appends written and NN1.txt made to count the list, then read again; a header that
/// cannot be written ends the program (status 3, its line).
void rattraperEntete(bool oublier);

}  // namespace premiers

#endif
