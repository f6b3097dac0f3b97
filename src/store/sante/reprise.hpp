/// @file  reprise.hpp
/// @brief What comes after an error: the one handler of the dispatchers (the dialogue's
///        menu, the one-call commands) and of premiers' main, and the header made to
///        count the list after a screen that stopped.
#ifndef PREMIERS_REPRISE_HPP
#define PREMIERS_REPRISE_HPP

#include "base/erreur.hpp"

#include <functional>

namespace premiers {

/// The one handler of both dispatchers (the dialogue's menu: dialogue; the one-call
/// commands): runs travail and returns 0, or, after what stopped it, does what comes next
/// and returns the status of a command that failed:
/// - Ctrl-C (interruption, which only the dialogue's computations take: a command ends at
///   once): the feature's work values reset, the header made to count the list, its line;
/// - memory that ran out (std::bad_alloc): its line, status 1; in the dialogue first as
///   after Ctrl-C, the store's memory forgotten (it may be half built);
/// - an erreur: its line (after the dialogue so far, the program's name first), then what
///   it says comes next: Menu: the header read again in the dialogue when the store is
///   writable; Renoncer: the dialogue's counts in memory put back as before travail;
///   Reparer: the store repaired from the list and read again, a Ctrl-C not yet seen
///   forgotten; Arreter: terminer(e); e.statutSortie returned.
/// A repair that finds the store unusable throws stock_inutilisable.
int reprendre(const std::function<void()>& travail, bool dialogue);

/// Runs programme (both ways of premiers: the dialogue, a one-call command) and returns
/// what it returns; an erreur that reaches it (the end of input at a question, a repair
/// that found the store unusable) ends the program through terminer.
int jusquAuBout(const std::function<int()>& programme);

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
