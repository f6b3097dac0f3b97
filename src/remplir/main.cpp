/// @file  main.cpp
/// @brief premiers-remplir [--force] [--quiet] [--fils N] N: writes liste1.txt and NN1.txt of the
///        first N primes in the current directory, the pre-filled store the program can
///        start from.
#include "options/options.hpp"
#include "base/espace.hpp"
#include "store/facade.hpp"
#include "terminal/avancement.hpp"
#include "terminal/standard.hpp"

#include <iostream>

int main(int argc, char** argv) {
  // Descriptors 0, 1 and 2 first: a closed one is never taken by a store file.
  if (const int e = premiers::ouvrirDescripteursStandard())
    return premiers::descripteursImpossibles("premiers-remplir", e);
  premiers::preparerFluxStandard("premiers-remplir", premiers::sortieStandardEchouee);
  premiers::options::Remplissage demande;
  int statut = premiers::options::analyserRemplir(argc, argv, demande, std::cout, std::cerr);
  if (statut >= 0) return statut;
  if (demande.silencieux) premiers::taireAvancement();
  premiers::preparerAvancement("premiers-remplir");
  if (demande.fils != 0) premiers::plafonnerFils(demande.fils);
  return premiers::remplir(demande.n, demande.forcer, !demande.silencieux);
}
