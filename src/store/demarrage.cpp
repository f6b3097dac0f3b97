/// @file  demarrage.cpp
/// @brief The start-up check; a store that cannot be used ends the program with one line
///        on standard error.
#include "store/demarrage.hpp"

#include "store/arret.hpp"
#include "store/blocage.hpp"
#include "store/fichiers.hpp"
#include "store/memoire.hpp"
#include "store/messages.hpp"
#include "store/reparation.hpp"
#include "store/stock.hpp"
#include "store/verrou.hpp"

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

namespace premiers {

namespace {

// A store that cannot be used at start-up: one line on standard error, then the end.
[[noreturn]] void arreterAuDemarrage(const std::string& raison, int statut) {
  std::cout.flush();
  std::cerr << "premiers : " << raison << '\n' << std::flush;
  arreterProgramme(statut);
}

}  // namespace

void verifierDemarrage() {
  installerSignaux();
  oublierStock();
  // Nothing interrupts the start-up check: an interruption asked meanwhile ends the
  // program once the store is consistent again.
  BlocageSignaux blocage;
  bool listeAbsente = false;
  switch (verrouillerStock(listeAbsente)) {
    case Verrou::Pris: break;
    case Verrou::Occupe: arreterAuDemarrage(demarrage::occupe, statutStockOccupe);
    case Verrou::Impossible: arreterAuDemarrage(demarrage::sansListe, statutStockInutilisable);
  }
  if (!stockInscriptible()) arreterAuDemarrage(demarrage::lectureSeule, statutStockInutilisable);
  try {
    // A missing file re-initialises both. A header that is there but cannot be read is
    // repaired from the list below instead, so that the list is not thrown away.
    bool enteteAbsent = ::access(cheminEntete, F_OK) != 0 && errno == ENOENT;
    if (listeAbsente || enteteAbsent) initialiserStock();
    lireEntete();
    verifierStock();
  } catch (const stock_inutilisable& e) {
    arreterAuDemarrage(e.constat + demarrage::arret, e.code);
  } catch (const erreur_stock&) {
    arreterAuDemarrage(std::string(lectureListeImpossible) + demarrage::arret, statutStockInutilisable);
  }
}

}  // namespace premiers
