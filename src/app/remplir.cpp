/// @file  remplir.cpp
/// @brief premiers-remplir [--force] [--quiet] N: writes liste1.txt and NN1.txt of the
///        first N primes in the current directory, the pre-filled store the program can
///        start from.
#include "options/options.hpp"
#include "state/statuts.hpp"
#include "store/crible.hpp"
#include "store/protection.hpp"
#include "terminal/avancement.hpp"

#include <iostream>

int main(int argc, char** argv) {
  premiers::preparerAvancement("premiers-remplir");
  premiers::options::Remplissage demande;
  int statut = premiers::options::analyserRemplir(argc, argv, demande, std::cout, std::cerr);
  if (statut >= 0) return statut;
  // The same lock as the program's: neither writes a store the other one is using.
  bool creee = false;
  switch (premiers::verrouillerStock(creee)) {
    case premiers::Verrou::Pris: break;
    case premiers::Verrou::Occupe:
      std::cerr << "premiers-remplir : un programme premiers utilise deja le stock de ce "
                   "repertoire (liste1.txt est verrouille) ; rien n'a ete modifie.\n";
      return premiers::statutStockOccupe;
    case premiers::Verrou::Impossible:
      std::cerr << "premiers-remplir : liste1.txt ne peut etre ni lu ni cree dans le "
                   "repertoire courant.\n";
      return premiers::statutStockInutilisable;
  }
  return premiers::crible::remplirStock(demande.n, demande.forcer, std::cerr,
                                        !demande.silencieux);
}
