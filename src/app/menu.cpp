/// @file  menu.cpp
/// @brief The main menu loop, the dispatch that catches the store's errors, and the
///        program from start to end.
#include "app/menu.hpp"

#include "arith/facteurs.hpp"
#include "base/causes.hpp"
#include "base/statuts.hpp"
#include "calc/premier.hpp"
#include "concat/concat.hpp"
#include "factor/decomp.hpp"
#include "input/controle.hpp"
#include "range/liste.hpp"
#include "state/etat.hpp"
#include "store/facade.hpp"
#include "terminal/avancement.hpp"
#include "terminal/interruption.hpp"
#include "terminal/standard.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

namespace premiers {

namespace {

void afficherMenu(std::ostream& out) {
  out << " \n   POUR MODIFIER LA TAILLE DU TEXTE ET DE LA FENETRE : [TOUCHE CTRL] + [MOLETTE DE LA SOURIS]. \n "
      << '\n' << std::string(107, '_') << '\n'
      << std::string(107, '*') << '\n'
      << " \n  \t  *****  CALCUL DE NOMBRES PREMIERS  ***** : "
      << "\n \n \t Que voulez-vous faire ? : \n "
      << "\n \n \t \t [1] - Decomposer un nombre en facteurs premiers ? "
      << "\n \n \t \t [2] - Lister les nombres premiers avec leurs rangs ? "
      << "\n \n \t \t [3] - Afficher les nombres premiers compris entre deux bornes (sans leurs rangs) ? "
      << "\n \n \t \t [4] - Concatenation de nombres premiers ? "
      << "\n \n \t \t [5] - Afficher des explications ? "
      << "\n \n \t \t [0] - Fermer le programme ? ";
}

}  // namespace

void executer(int (*fonction)()) {
  // The feature under the one handler: Ctrl-C, memory that ran out and the program's errors
  // bring the menu back, the store as it must be.
  reprendre(
      [fonction] {
        CalculInterruptible calcul;
        A = fonction();
      },
      true);
  // A Ctrl-C that came after the feature's last check point has nothing left to stop.
  oublierInterruption();
}

void menuPrincipal() {
  choix = 10;
  while (choix != 0) {
    afficherMenu(*fluxSortie);
    std::strcpy(message, "\n \n \n \t Quel est votre choix ? : ");
    A = controle(6, message);
    choix = valeur2;
    switch (choix) {
      case 1: executer(decomp); break;
      case 2: executer(premier); break;
      case 3: executer(liste); break;
      case 4: executer(concat); break;
      case 5: explications(); break;
      default: break;
    }
  }
}

void programme() {
  preparerFluxStandard("premiers", sortieStandardEchouee);  // a no-op after main's own call
  preparerAvancement("premiers");
  preparerInterruption();
  verifierDemarrage();
  // The end of input at a question (fin_entree: as after [0], nothing more printed), or a
  // repair that found the store unusable, ends there.
  jusquAuBout([] {
    menuPrincipal();
    return 0;
  });
  std::cout.flush();
  arreterProgramme(1);
}

}  // namespace premiers
