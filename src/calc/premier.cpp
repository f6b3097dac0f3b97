/// @file  premier.cpp
/// @brief The calculation screen: lists the primes that follow the store with their ranks,
///        answers a rank or a value, and opens the consultation of the stored primes.
///
/// Commands: [K] the K next primes, [=K] the prime of rank K, [-K] the new primes up to
/// K, [=-K] the largest prime up to K, [*] the consultation, [0] or [=0] back to the menu.
#include "calc/premier.hpp"

#include "arith/comptage.hpp"
#include "arith/facteurs.hpp"
#include "consult/affiche.hpp"
#include "input/controle.hpp"
#include "output/sortie.hpp"
#include "state/etat.hpp"
#include "store/facade.hpp"
#include "terminal/avancement.hpp"
#include "terminal/standard.hpp"

#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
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

// Where the store's primes are shown: the consultation, once it is offered.
std::string ouLeVoir(const char* montre) {
  if (np > 2) return std::string(" : la consultation [*] ") + montre + ".";
  return " : ce sont 2 et 3.";
}

// A request the store already answers (a rank below np, a value below Npremnp) belongs
// to the consultation; a target rank np + K beyond 2^63 - 1 cannot be reached. Each is
// said on standard error, and the prompt comes again.
bool aRefuser() {
  if (un == 1 && K > 0 && K < np) {
    direRefus("le rang " + std::to_string(K) + " est deja dans la liste, qui en compte " +
              std::to_string(np) + ouLeVoir("le montre"));
    return true;
  }
  if (K < 0 && K > -Npremnp) {
    direRefus("la valeur " + std::to_string(-K) +
              " est deja couverte par la liste, qui va jusqu'a " + std::to_string(Npremnp) +
              ouLeVoir("montre les nombres premiers jusqu'a elle"));
    return true;
  }
  if (un == 0 && K > 0 && K > plusGrand - np) {
    direRefus(reponseRefusee(std::to_string(K) +
                             " nombres premiers de plus depasseraient le rang 9223372036854775807 : tapez K au plus " +
                             std::to_string(plusGrand - np)));
    return true;
  }
  return false;
}

// The largest prime at most v (v >= 2).
i64 premierAuPlus(i64 v) {
  auto x = static_cast<std::uint64_t>(v);
  while (!arith::estPremier64(x)) --x;
  return static_cast<i64>(x);
}

// A command the store cannot hold within the means, said before anything is computed:
// the rank beyond the library's bound for [=K], the whole growth of [K] and [-K]. True
// when the command is refused (the prompt comes again, also after a library's failure).
bool refuserDemblee() {
  if (un == 1) return refuserRang(K);
  if (K == 0) return false;
  bool refusee = true;
  if (!essayer([&] { refusee = K > 0 ? refuserAvantRangs(np + K) : refuserAvantValeur(-K); })) return true;
  return refusee;
}

// [=K] and [=-K] answered by the library, then the silent storing when the means allow it:
// up to rank K, or up to the first prime above -K. False when the command is small enough
// to be computed prime by prime instead.
bool repondreParBibliotheque(FluxListe& flux) {
  i64 rang = 0, premierVu = 0, compte = 0;
  if (K > 0) {
    compte = K;
  } else {
    rang = arith::pi(-K);
    compte = rang + 1;
  }
  if (!parLaBibliotheque(compte)) return false;
  SortieTamponnee sortie;
  if (K > 0) {
    rang = K;
    premierVu = arith::nieme(K);
  } else {
    premierVu = premierAuPlus(-K);
  }
  sortie << " \n \n \t " << rang << " eme nombre premier : ";
  sortie.entree(rang, premierVu);
  sortie.vider();
  fluxSortie->flush();
  Question question;
  if (grandirAuRang(flux, compte, question) && K < 0) Nprem1 = premierVu;
  return true;
}

// Carries out a command of value K (the flag un as read): computes, appends and shows.
void executerCommande(FluxListe& flux) {
  const bool egal = (un == 1);
  if (egal && K != 0 && voieReponseDirecte(flux)) return;
  // Made before the screen's output, so that its line on a large growth follows the answer.
  Question question;
  SortieTamponnee sortie;
  if (!egal) {
    if (K > 0) K = np + K;
    if (np == 2)
      sortie << " \n \n \t Liste des nombres premiers : " << "  [ 1 : 2 ]   [ 2 : 3 ] ";
    else
      sortie << " \n \n \t Nombres premiers suivants :  ";
  }
  // The progress line counts primes up to a rank, or values up to a bound.
  const i64 depart = K > 0 ? np : Npremnp;
  Avancement avancement(K > 0 ? "calcul des nombres premiers" : "calcul jusqu'a la valeur demandee",
                        static_cast<double>(K > 0 ? K - depart : -K - depart),
                        K > 0 ? "nombres premiers" : "");
  // [-K] and [=-K] go one prime beyond K: that prime ends the loop and is stored, not shown.
  while ((K > 0 && np < K) || (K < 0 && -K >= Npremnp)) {
    Nprem1 = Npremnp;
    etendre(flux, np);
    avancement.fait(static_cast<double>((K > 0 ? np : Npremnp) - depart));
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

bool (*voieRefusDemblee)() = refuserDemblee;
bool (*voieReponseDirecte)(FluxListe& flux) = repondreParBibliotheque;

int premier() {
  K = 0;
  voir = 0;
  fois = 0;
  auto monFlux = std::make_unique<FluxListe>();
  banniere();
  while (K != 0 || fois == 0) {
    fois = 1;
    lireEntete();
    verifierFinListe(*monFlux);
    demanderCommande();
    while (voir == 0 && (aRefuser() || voieRefusDemblee())) {
      un = 0;
      demanderCommande();
    }
    if (voir == 1) {
      // The consultation reads the list through its own stream: it must find on disk
      // every prime that np counts.
      monFlux->vider();
      A = affiche();
      fois = 0;
      continue;
    }
    bool calcule = true;
    try {
      calcule = essayer([&] {
        executerCommande(*monFlux);
        reecrireEntete();
      });
    } catch (const stock_inutilisable& e) {
      // An append failed (the disk filled meanwhile): the command stops there and the
      // screen goes on.
      reprendreApresAjout(e, monFlux);
    }
    // A library's failure: said, nothing more computed, the screen goes on.
    if (!calcule) reecrireEntete();
    un = 0;
    voir = 0;
  }
  return 1;
}

}  // namespace premiers
