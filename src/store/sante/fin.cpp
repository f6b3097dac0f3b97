/// @file  fin.cpp
/// @brief The end of the program: pending appends written, the header made to count the
///        list, _exit; the signal handler that ends the same way.
#include "store/sante/fin.hpp"
#include "base/causes.hpp"
#include "base/erreur.hpp"

#include "store/fichiers/blocage.hpp"
#include "store/fichiers/liste_entete.hpp"
#include "store/fichiers/flux.hpp"
#include "store/format/messages.hpp"
#include "store/fichiers/sceau.hpp"
#include "terminal/avancement.hpp"
#include "terminal/interruption.hpp"
#include "terminal/standard.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace premiers {

namespace {

// Standard error is a terminal, known before any signal comes.
bool erreursSurTerminal = false;

// The signals are held back around every write of the store, so the files are here
// between two writes. Ctrl-C at a terminal during a computation only stops that
// computation at its next check point. Ctrl-C that ends the program (at a question) left
// "^C" on the terminal's line: a newline on standard error ends it, so that the shell's
// prompt starts a line of its own; standard output gets nothing.
void surSignal(int sig) {
  if (sig == SIGINT && differerInterruption()) return;
  effacerAvancementSurSignal();
  if (sig == SIGINT && erreursSurTerminal) {
    const int ancien = errno;
    while (::write(2, "\n", 1) < 0 && errno == EINTR) {
    }
    errno = ancien;
  }
  arreterProgramme(128 + sig);
}

}  // namespace

void arreterProgramme(int statut) noexcept {
  // Nothing interrupts the last writes: a signal that comes now finds the program gone.
  sigset_t tous = ensembleArret();
  ::sigprocmask(SIG_BLOCK, &tous, nullptr);
  for (FluxListe* flux = fluxOuvert(); flux != nullptr; flux = flux->precedent())
    flux->viderSurSignal();
  // The list as this program leaves it is sealed, so that the next start trusts it.
  if (accorderEntete() && etatStock.connu && etatStock.compteEntete == etatStock.compteListe)
    sceller();
  ::_exit(statut);
}

void sortieStandardEchouee(int erreur) noexcept {
  if (erreur == EPIPE) arreterProgramme(statutSignal(SIGPIPE));  // the reader is gone
  // Not even the line: the end all the same.
  sansLever([erreur] {
    ecrireDiagnostic(std::string("la sortie standard ne peut pas etre ecrite (") + causeErreur(erreur) +
                     ") ; le programme s'arrete.");
  });
  arreterProgramme(statutStockInutilisable);
}

int descripteursImpossibles(const char* programme, int erreur) {
  ecrireLigne(std::string(programme) +
                   " : une entree ou une sortie standard est fermee, et /dev/null ne peut pas etre "
                   "ouvert a sa place (" + causeErreur(erreur) + ") ; le programme s'arrete.");
  return statutStockInutilisable;
}

void installerSignaux() {
  erreursSurTerminal = ::isatty(2) == 1;
  struct sigaction action = {};
  action.sa_handler = surSignal;
  action.sa_mask = ensembleArret();  // one handler at a time
  action.sa_flags = SA_RESTART;      // a computation that goes on after Ctrl-C
  for (int sig : signauxArret) {
    struct sigaction avant = {};
    // A signal ignored from the start stays ignored (nohup, background jobs).
    if (::sigaction(sig, nullptr, &avant) == 0 && avant.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace premiers
