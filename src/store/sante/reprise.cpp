/// @file  reprise.cpp
/// @brief What comes after an error.
#include "store/sante/reprise.hpp"

#include "base/statuts.hpp"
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

namespace premiers {

int reprendre(const erreur& e, bool relire) {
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
