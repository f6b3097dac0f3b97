/// @file  main.cpp
/// @brief Entry point of premiers: the command line, then the whole program, which ends
///        through its one way out.
#include "app/menu.hpp"
#include "arith/comptage.hpp"
#include "commandes/commandes.hpp"
#include "options/options.hpp"
#include "store/facade.hpp"
#include "terminal/standard.hpp"

#include <iostream>

int main(int argc, char** argv) {
  // Descriptors 0, 1 and 2 first: a closed one is never taken by a store file.
  if (const int e = premiers::ouvrirDescripteursStandard()) return premiers::descripteursImpossibles("premiers", e);
  // The program's own child process of a long count: no store, no dialogue.
  int statut = premiers::arith::modeComptage(argc, argv);
  if (statut >= 0) return statut;
  // A standard output that fails ends the program, --help and --version included.
  premiers::preparerFluxStandard("premiers", premiers::sortieStandardEchouee);
  // --help, --version and a usage error end here, before any store is touched.
  premiers::options::Appel appel;
  statut = premiers::options::analyserPremiers(argc, argv, appel, std::cout, std::cerr);
  if (statut >= 0) return statut;
  // --fils and --repertoire, before any store is touched.
  statut = premiers::commandes::preparer(appel);
  if (statut >= 0) return statut;
  // A one-call command; the dialogue without one.
  if (appel.commande != premiers::options::Commande::Dialogue)
    // A repair that found the store unusable ends there.
    return premiers::jusquAuBout([&] { return premiers::commandes::executer(appel); });
  premiers::programme();
}
