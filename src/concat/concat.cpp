/// @file  concat.cpp
/// @brief The concatenation menu: [1] concatN, [2] and [3] Nconcat, [0] back.
#include "concat/concat.hpp"

#include "arith/facteurs.hpp"
#include "concat/Nconcat.hpp"
#include "concat/pieces.hpp"
#include "concat/concatN.hpp"
#include "input/controle.hpp"
#include "state/etat.hpp"
#include "terminal/standard.hpp"

#include <cstring>
#include <iostream>
#include <ostream>

namespace premiers {

int concat() {
  re = 1;
  while (re == 1) {
    *fluxSortie << " \n \n \t  *****  CONCATENATIONS DE NOMBRES PREMIERS  ***** : "
                << "\n \n \t Que voulez-vous faire ? : \n "
                << "\n \n \t \t [1] - Savoir si un nombre N est une concatenation de nombres premiers "
                << "\n \n \t \t [2] - Trouver tous ces nombres N quelconques, compris entre 2 valeurs ? "
                << "\n \n \t \t [3] - Trouver tous ces nombres N premiers, compris entre 2 valeurs ? "
                << "\n \n \t \t [0] - Revenir au debut du programme ? ";
    std::strcpy(message, "\n \n \n \t Quel est votre choix ? : ");
    A = controle(10, message);
    // Nconcat reads the variant [2] or [3] from choix0.
    choix0 = valeur2;
    // A library failed: said on standard error, and the menu comes again.
    if (!essayer([] {
          if (choix0 == 1) A = concatN();
          if (choix0 == 2 || choix0 == 3) A = Nconcat();
        }))
      libererTables();
    if (choix0 == 0) re = 0;
  }
  return 1;
}

}  // namespace premiers
