/// @file  standard.hpp
/// @brief The standard descriptors and streams: descriptors 0, 1 and 2 opened before
///        anything else, standard output through a buffer that notices a failed write and
///        where the dialogue left its last line, and the one writer of a diagnostic line.
#ifndef PREMIERS_STANDARD_HPP
#define PREMIERS_STANDARD_HPP

#include "base/erreur.hpp"

#include <cstddef>
#include <iostream>
#include <string_view>

namespace premiers {

/// Opens /dev/null, read only, on each of descriptors 0, 1 and 2 that is closed, so that
/// no file the program opens later becomes one of them, and a write to a closed output
/// fails. Returns 0, or the errno of /dev/null's opening. The first thing both programs do.
int ouvrirDescripteursStandard() noexcept;

/// Puts std::cout on a buffer of its own over descriptor 1 (std::cin, std::cout and
/// std::cerr are no longer synchronised with stdio). A write there that fails calls echec
/// with its errno, once, what the buffer held dropped; echec must not return (the
/// programs end there). Called once, before any output; called again, it does nothing.
void preparerFluxStandard(const char* programme, void (*echec)(int erreur));

/// The name given to preparerFluxStandard ("premiers" before), which opens echec's line.
const char* nomProgramme();

/// Standard error and standard output are the same open file (the same terminal, file or
/// pipe): what one writes moves the other's line.
bool sortiePartagee();

/// On that shared file, the column where standard output's last byte written left its
/// line (0 when it ended one, or when nothing is shared).
std::size_t colonneDialogue();

/// The dialogue's last line is unfinished on a file standard error shares: a line on
/// standard error would be glued to it.
inline bool ligneInachevee() { return colonneDialogue() != 0; }

/// Standard input has just been read: a terminal that echoes it on standard output's
/// terminal has ended the line there.
void entreeLue();

/// The dialogue's stream and the stream its diagnostic lines go to: std::cout and std::cerr
/// unless a test swaps them.
extern std::ostream* fluxSortie;
extern std::ostream* fluxErreurs;

/// The one way a line reaches standard error (erreurs, which a test may swap): the
/// dialogue's stream and standard output flushed, then a newline first where the line
/// would not start one (the dialogue's line unfinished on the shared file; apresCtrlC: the
/// terminal echoed "^C"), then ligne and its end of line (added unless ligne has it), in
/// one write.
void ecrireLigne(std::string_view ligne, std::ostream& erreurs = *fluxErreurs, bool apresCtrlC = false);

/// A diagnostic: ecrireLigne of the program's name (nomProgramme()), " : " and ligne.
void ecrireDiagnostic(std::string_view ligne, std::ostream& erreurs = *fluxErreurs, bool apresCtrlC = false);

/// Runs f where a screen goes on after a computation that failed: such an error (a library,
/// memory: erreur::Suite::Menu) is said, after avant() (what the screen shows first), and
/// false returned; every other error goes on to the dispatcher.
template <class F, class Avant = void (*)()>
bool essayer(F&& travail, Avant avant = [] {}) {
  try {
    travail();
    return true;
  } catch (const erreur& e) {
    if (e.apres != erreur::Suite::Menu) throw;
    avant();
    ecrireDiagnostic(e.what());
    return false;
  }
}

}  // namespace premiers

#endif
