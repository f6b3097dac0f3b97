/// @file  arret.cpp
/// @brief The end of the program: pending appends written, the header made to count the
///        list, _exit; the signal handler that ends the same way.
#include "store/arret.hpp"

#include "store/blocage.hpp"
#include "store/fichiers.hpp"
#include "store/flux.hpp"
#include "store/sceau.hpp"

#include <unistd.h>

namespace premiers {

namespace {

// The signals are held back around every write of the store, so the files are here
// between two writes.
void surSignal(int sig) { arreterProgramme(128 + sig); }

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

void installerSignaux() {
  struct sigaction action = {};
  action.sa_handler = surSignal;
  action.sa_mask = ensembleArret();  // one handler at a time
  for (int sig : signauxArret) {
    struct sigaction avant = {};
    // A signal ignored from the start stays ignored (nohup, background jobs).
    if (::sigaction(sig, nullptr, &avant) == 0 && avant.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace premiers
