/// @file  premier.cpp
/// @brief The calculation screen: lists the primes that follow the store with their ranks,
///        answers a rank or a value, and opens the consultation of the stored primes.
///
/// Commands: [K] the K next primes, [=K] the prime of rank K, [-K] the new primes up to
/// K, [=-K] the largest prime up to K, [*] the consultation, [0] or [=0] back to the menu.
#include "calc/premier.hpp"

#include "consult/affiche.hpp"
#include "input/controle.hpp"
#include "output/sortie.hpp"
#include "state/etat.hpp"
#include "store/stock.hpp"

#include <cstring>
#include <limits>
#include <ostream>
#include <string>

namespace premiers {

namespace {

constexpr i64 plusGrand = std::numeric_limits<i64>::max();

void banniere() {
  *fluxSortie << '\n' << std::string(107, '_') << '\n'
              << " \n  \t  *****  CALCUL DE NOMBRES PREMIERS  ***** : "
              << " \n \n \t  Le dernier nombre premier de la liste est  :    [ " << np << " : "
              << Npremnp << " ] ."
              << " \n \n \t  K etant un entier positif, vous pouvez saisir au debut et en cours d'utilisation : "
              << " \n \n \t \t [K] :   Pour afficher les K nombres premiers suivants le dernier de la liste. "
              << " \n \n \t \t [=K] :  Pour afficher le nombre premier de rang K. Ce rang, doit etre superieur a :  "
              << np
              << " \n \n \t \t [-K] :  Pour afficher tous les nombres premiers superieurs a  " << Npremnp
              << "  jusqu'a la valeur K . "
              << " \n \n \t \t [=-K] : Pour afficher le plus grand nombre premier superieur a  " << Npremnp
              << " et inferieur a K "
              << " \n \n \t \t [*] :   Cette option permet d'afficher des nombres premiers isoles ou des sequences de nombres premiers, tous inferieurs au dernier du fichier."
              << " \n \t \t         Ces nombres etant ceux pre-enregistres ou ceux calcules et enregistres apres le lancement d'un des deux programmes : Decomposition ou Liste.  "
              << " \n \t \t         En fin de consultation on peut reprendre les calculs, a la suite du dernier nombre premier de la liste. "
              << " \n \n \t \t [0] :   Pour arreter les calculs. \n ";
}

// The status line (once more than 2 and 3 are stored) and the command prompt; K takes
// the command value.
void demanderCommande() {
  if (np == 2) {
    std::strcpy(message, "\n \n \n \t [K]  ou  [-K]  ou  [=K]  ou   [=-K]  ou   [0]   ? : ");
  } else {
    *fluxSortie << " \n \n \t  Dernier nombre calcule  :    [ " << np << " : " << Npremnp << " ] .";
    std::strcpy(message,
                "\n \n \n \t [K]  ou  [-K]  ou  [=K]  ou  [=-K]   ou   [*]  ou   [0]  ? : ");
  }
  A = controle(7, message);
  K = valeur;
}

// A request the store already answers (a rank below np, a value below Npremnp) belongs
// to the consultation; a target rank np + K beyond 2^63 - 1 cannot be reached. Both get
// the prompt again, without a message.
bool aRefuser() {
  if (un == 1 && K > 0 && K < np) return true;
  if (K < 0 && K > -Npremnp) return true;
  if (un == 0 && K > 0 && K > plusGrand - np) return true;
  return false;
}

// Carries out a command of value K (the flag un as read): computes, appends and shows.
void executerCommande(FluxListe& flux) {
  SortieTamponnee sortie;
  const bool egal = (un == 1);
  if (!egal) {
    if (K > 0) K = np + K;
    if (np == 2)
      sortie << " \n \n \t Liste des nombres premiers : " << "  [ 1 : 2 ]   [ 2 : 3 ] ";
    else
      sortie << " \n \n \t Nombres premiers suivants :  ";
  }
  // [-K] and [=-K] go one prime beyond K: that prime ends the loop and is stored, not shown.
  while ((K > 0 && np < K) || (K < 0 && -K >= Npremnp)) {
    Nprem1 = Npremnp;
    etendre(flux, np);
    if (!egal && (K > 0 || Npremnp <= -K)) {
      sortie.entreeListe(np, Npremnp);
      sortie.progression();
    }
  }
  if (egal && K > 0) {
    sortie << " \n \n \t " << np << " eme nombre premier : ";
    sortie.entree(np, Npremnp);
  } else if (egal && K < 0) {
    sortie << " \n \n \t " << np - 1 << " eme nombre premier : ";
    sortie.entree(np - 1, Nprem1);
  }
}

}  // namespace

int premier() {
  K = 0;
  voir = 0;
  fois = 0;
  FluxListe monFlux;
  banniere();
  while (K != 0 || fois == 0) {
    fois = 1;
    lireEntete();
    verifierFinListe(monFlux);
    demanderCommande();
    while (voir == 0 && aRefuser()) {
      un = 0;
      demanderCommande();
    }
    if (voir == 1) {
      // The consultation reads the list through its own stream: it must find on disk
      // every prime that np counts.
      monFlux.vider();
      A = affiche();
      fois = 0;
      continue;
    }
    executerCommande(monFlux);
    reecrireEntete();
    un = 0;
    voir = 0;
  }
  return 1;
}

}  // namespace premiers
