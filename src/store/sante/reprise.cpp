/// @file  reprise.cpp
/// @brief What comes after an error.
#include "store/sante/reprise.hpp"

#include "base/echecs.hpp"
#include "base/statuts.hpp"
#include "state/etat.hpp"
#include "store/croissance/stock.hpp"
#include "store/fichiers/liste_entete.hpp"
#include "store/fichiers/inscription.hpp"
#include "store/format/messages.hpp"
#include "store/lecture/memoire.hpp"
#include "store/sante/fin.hpp"
#include "store/sante/reparation.hpp"
#include "terminal/interruption.hpp"
#include "terminal/standard.hpp"

#include <cerrno>
#include <iostream>
#include <new>

namespace premiers {

namespace {

// What e says comes next; relire: the header read again after Menu (the dialogue).
int poursuivre(const erreur& e, bool relire) {
  switch (e.apres) {
    case erreur::Suite::Arreter: terminer(e);
    case erreur::Suite::Renoncer: ecrireDiagnostic(e.what()); return e.statutSortie;
    case erreur::Suite::Menu:
      ecrireDiagnostic(e.what());
      if (relire && !stockFige()) lireEntete();
      return e.statutSortie;
    case erreur::Suite::Reparer:
      // The feature's streams are closed: repair from the list, then go on from what the
      // files hold. A Ctrl-C that the feature did not see stops nothing of the repair.
      oublierInterruption();
      // A directory deleted under the program: nothing can be repaired there.
      if (repertoireSupprime())
        terminer(stock_inutilisable(repertoireDisparu, statutStockInutilisable, ENOENT, recreerRepertoire));
      ecrireDiagnostic(e.what());
      reparerStock();
      if (!stockFige()) lireEntete();
      return e.statutSortie;
  }
  terminer(e);
}

}  // namespace

int reprendre(const std::function<void()>& travail, bool dialogue) {
  const i64 compte = np, dernier = Npremnp;
  try {
    travail();
    return 0;
  } catch (const interruption&) {
    if (!dialogue) throw;  // a command takes no Ctrl-C: SIGINT ends it
    // Ctrl-C at a terminal during a computation: what the feature printed stays, the
    // header is made to count the list, and the main menu comes back.
    un = 0;
    voir = 0;
    rattraperEntete(false);
    ecrireDiagnostic("calcul interrompu (Ctrl-C) ; retour au menu principal.", *fluxErreurs, true);
    return 0;
  } catch (const std::bad_alloc&) {
    // Memory ran out (a small address-space limit): the feature stops where it was, the
    // header is made to count the list as after Ctrl-C, and the menu comes back; a
    // command says it, without an answer.
    if (dialogue) {
      un = 0;
      voir = 0;
      rattraperEntete(true);
    }
    ecrireDiagnostic(memoireInsuffisante());
    return 1;
  } catch (const erreur& e) {
    // Read-only use: nothing was appended; the store in memory is the one before.
    if (dialogue && e.apres == erreur::Suite::Renoncer) {
      np = compte;
      Npremnp = dernier;
    }
    return poursuivre(e, dialogue);
  }
}

int jusquAuBout(const std::function<int()>& programme) {
  try {
    return programme();
  } catch (const erreur& e) {
    terminer(e);
  }
}

void terminer(const erreur& e) {
  if (*e.what() != '\0') ecrireDiagnostic(e.what());
  std::cout.flush();
  arreterProgramme(e.apres == erreur::Suite::Arreter ? e.statutSortie : statutStockInutilisable);
}

void rattraperEntete(bool oublier) {
  if (oublier) oublierStock();
  if (!accorderEntete())
    terminer(stock_inutilisable(ecritureImpossible("NN1.txt", erreurEntete), statutStockInutilisable, erreurEntete));
  if (!stockFige()) lireEntete();
}

}  // namespace premiers
