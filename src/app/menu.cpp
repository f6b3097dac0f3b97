/// @file  menu.cpp
/// @brief The main menu loop, the dispatch that catches the store's errors, and the
///        program from start to end.
#include "app/menu.hpp"

#include "arith/facteurs.hpp"
#include "base/causes.hpp"
#include "base/echecs.hpp"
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
#include <new>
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
  const i64 compte = np, dernier = Npremnp;
  try {
    CalculInterruptible calcul;
    A = fonction();
  } catch (const interruption&) {
    // Ctrl-C at a terminal during a computation: what the feature printed stays, the
    // header is made to count the list, and the main menu comes back.
    un = 0;
    voir = 0;
    rattraperEntete(false);
    ecrireDiagnostic("calcul interrompu (Ctrl-C) ; retour au menu principal.", *fluxErreurs, true);
  } catch (const std::bad_alloc&) {
    // Memory ran out (a small address-space limit): the feature stops where it was, the
    // header is made to count the list as after Ctrl-C, and the menu comes back.
    un = 0;
    voir = 0;
    rattraperEntete(true);
    ecrireDiagnostic(memoireInsuffisante());
  } catch (const erreur& e) {
    // Read-only use: nothing was appended; the store in memory is the one before.
    if (e.apres == erreur::Suite::Renoncer) {
      np = compte;
      Npremnp = dernier;
    }
    reprendre(e, true);
  }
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
  try {
    menuPrincipal();
  } catch (const erreur& e) {
    // The end of input at a question (fin_entree: as after [0], nothing more printed), or a
    // repair that found the store unusable.
    terminer(e);
  }
  std::cout.flush();
  arreterProgramme(1);
}

}  // namespace premiers
