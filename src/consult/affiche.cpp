/// @file  affiche.cpp
/// @brief The consultation of the stored primes: the prime of a rank, the largest prime
///        up to a bound, ranges of ranks or of values, and the fixed-difference search.
///
/// Read only: ranks stay within np and values within Npremnp, so nothing beyond the store
/// is ever needed. Every selection finds its first entry directly (the list's records have
/// a fixed width per digit count), then reads on only what it shows.
#include "consult/affiche.hpp"

#include "consult/ecarts.hpp"
#include "input/controle.hpp"
#include "output/sortie.hpp"
#include "state/etat.hpp"
#include "store/facade.hpp"
#include "terminal/standard.hpp"

#include <cstring>
#include <ostream>
#include <string>

namespace premiers {

namespace {

// The first step of each selection, one function per way of finding where to start.
// Each reads its entry directly at its offset (ranks) or by binary search over the
// records (values), and leaves the reader just after the entry it returns.

// The prime of rank rang (1 to np).
i64 entreeDeRang(Lecteur& lecteur, i64 rang) {
  i64 p = lireRang(lecteur.flux(), rang);
  lecteur.positionnerAuRang(rang + 1);
  return p;
}

// The first prime at least borne (at most Npremnp); its rank goes to rang.
i64 premiereAuMoins(Lecteur& lecteur, i64 borne, i64& rang) {
  rang = premierRangAuMoins(lecteur.flux(), borne);
  if (rang > np) stockEndommage(dommage::finDifferente);
  return entreeDeRang(lecteur, rang);
}

// The largest prime at most borne (2 to Npremnp); its rank goes to rang. Npremr is the
// first entry not below borne, where a scan from the start would have stopped.
i64 plusGrandeAuPlus(Lecteur& lecteur, i64 borne, i64& rang) {
  Npremr = premiereAuMoins(lecteur, borne, rang);
  if (Npremr == borne) return Npremr;
  --rang;
  return entreeDeRang(lecteur, rang);
}

// A number question in mode 4 (0 refused), asked again while refus(answer) names a
// condition the answer breaks (the line said on standard error); empty when it is taken.
template <class Condition>
i64 demander(const char* invite, Condition refus) {
  for (;;) {
    questionNombre(4, invite);
    const std::string pourquoi = refus(valeur);
    if (pourquoi.empty()) return valeur;
    direRefus(pourquoi);
  }
}

std::string rangAuPlusNp(i64 x) {
  if (x <= np) return {};
  return reponseRefusee("le rang " + std::to_string(x) + " depasse celui du dernier nombre premier de la liste, " +
                 std::to_string(np));
}

std::string valeurAuPlusNpremnp(i64 x) {
  if (x <= Npremnp) return {};
  return reponseRefusee("la valeur " + std::to_string(x) + " depasse le dernier nombre premier de la liste, " +
                 std::to_string(Npremnp));
}

i64 demanderRang(const char* invite) { return demander(invite, rangAuPlusNp); }

i64 demanderValeur(const char* invite) { return demander(invite, valeurAuPlusNpremnp); }

// Lower bound into maj1, upper into maj: 1 <= maj1 <= maj <= Npremnp.
void demanderBornes() {
  const auto b = demanderIntervalle(demanderValeur, "\n \n \t Minorant ? : ", "\n \n \t Majorant ? : ",
                                      "le minorant", "le majorant");
  maj1 = b.bas;
  maj = b.haut;
}

void resultat(i64 rang, i64 p) {
  *fluxSortie << " \n \n \t [ " << rang << " : " << p << " ] ";
}

void selectionRang(Lecteur& lecteur) {
  r = demanderRang(" \n \n \t Rang du nombre ? : ");
  Npremr = entreeDeRang(lecteur, r);
  resultat(r, Npremr);
}

void selectionMajorant(Lecteur& lecteur) {
  // No stored prime lies below 2: the bound 1 is asked again like a bound too large.
  maj = demander("\n \n \t Majorant du nombre ? : ", [](i64 x) {
    if (x < 2) return reponseRefusee("aucun nombre premier n'est au plus 1 : tapez au moins 2");
    return valeurAuPlusNpremnp(x);
  });
  Npremr0 = plusGrandeAuPlus(lecteur, maj, r);
  resultat(r, Npremr0);
}

void selectionRangs(Lecteur& lecteur) {
  const auto b = demanderIntervalle(demanderRang, "\n \n \t Plus petit rang ? : ", "\n \t Plus grand rang ? : ",
                                      "le plus petit rang", "le plus grand rang");
  r1 = b.bas;
  r = b.haut;
  SortieTamponnee sortie;
  sortie << " \n \n ";
  Npremt = entreeDeRang(lecteur, r1);
  Curseur entrees(lecteur);
  for (t = r1;; ++t) {
    sortie.entreeListe(t, Npremt);
    sortie.progression();
    if (t == r) break;
    Npremt = entrees.suivante();
  }
}

void selectionValeurs(Lecteur& lecteur) {
  demanderBornes();
  Npremr1 = premiereAuMoins(lecteur, maj1, r1);
  SortieTamponnee sortie;
  sortie << " \n \n ";
  stop = 0;
  Curseur entrees(lecteur);
  while (stop == 0 && Npremr1 <= maj) {
    sortie.entreeListe(r1, Npremr1);
    sortie.progression();
    if (Npremr1 == maj) {
      stop = 1;
    } else {
      Npremr1 = entrees.suivante();
      ++r1;
    }
  }
}

// Stores p at position pos of the current run, growing Doube by one when needed.
void ranger(i64 pos, i64 p) {
  auto index = static_cast<std::size_t>(pos);
  if (index >= Doube.size()) Doube.push_back(p);
  else Doube[index] = p;
}

// Runs of consecutive primes in [maj1, maj] whose neighbours differ by dif, shown once
// they hold doub primes (consult/ecarts.hpp). Doube[1..t] is the run where the search
// ended, r1 the rank of Doube[t], v the differences equal to dif, db the run's length.
void selectionEcarts(Lecteur& lecteur) {
  Doube.resize(1);
  demanderBornes();
  dif = demander("\n \n \t Difference entre les nombres premiers consecutifs cherches ? : ",
                 [](i64) { return std::string(); });
  doub = demander(" \n \n \t Minimum de nombres premiers consecutifs pour que l'affichage ait lieu ? : ",
                  [](i64 x) {
                    if (x >= 2) return std::string();
                    return reponseRefusee("une suite compte au moins 2 nombres premiers : tapez au moins 2");
                  });
  Npremr1 = premiereAuMoins(lecteur, maj1, r1);
  SortieTamponnee sortie;
  sortie << " \n \n " << " \n \n ";
  v = 0;
  db = 1;
  ranger(1, Npremr1);
  if (Npremr1 == Npremnp) return;
  const FinEcarts fin = chercherEcarts(lecteur, np, r1, Npremr1, {dif, doub, maj}, sortie);
  Doube.resize(1);
  Doube.insert(Doube.end(), fin.serie.begin(), fin.serie.end());
  t = fin.position;
  r1 = fin.rang;
  v = fin.egaux;
  db = static_cast<int>(fin.longueur);
  stop = fin.atteinte ? 1 : 0;
}

void menuSelections() {
  *fluxSortie
      << " \n \n \n \t AFFICHAGE DE SELECTIONS DES NOMBRES PREMIERS DEJA CALCULES ET ENREGISTRES. "
      << " \n \n \t Le dernier nombre premier de la liste est \t [ " << np << " : " << Npremnp << " ] ."
      << " \n \n \t Voulez vous faire : "
      << " \n \n \t \t [1] - Voir un nombre premier dont le rang donne est inferieur a " << np << " ? "
      << " \n \n \t \t [2] - Voir le plus grand nombre premier majore par un nombre inferieur a "
      << Npremnp << " ? "
      << " \n \n \t \t [3] - Voir tous les nombres premiers dont les rangs sont compris entre deux limites inferieures a "
      << np << " ? "
      << " \n \n \t \t [4] - Voir tous les nombres premiers compris entre deux bornes inferieures a "
      << Npremnp << " ? "
      << " \n \n \t \t [5] - Chercher les nombres premiers consecutifs de difference fixee, compris entre deux bornes inferieures a "
      << Npremnp << " ? "
      << " \n \n \t \t [0] - Reprendre les calculs des nombres premiers superieurs a " << Npremnp
      << " de rang  " << np << " ? ";
}

}  // namespace

int affiche() {
  // premier() checked the list's end against the header just before (verifierFinListe).
  FluxListe monFlux(FluxListe::Mode::Consultation);
  Lecteur lecteur(monFlux);
  for (;;) {
    menuSelections();
    std::strcpy(message, "\n \n \n \t Quel est votre choix ? : ");
    A = controle(8, message);
    choix2 = valeur2;
    switch (choix2) {
      case 1: selectionRang(lecteur); break;
      case 2: selectionMajorant(lecteur); break;
      case 3: selectionRangs(lecteur); break;
      case 4: selectionValeurs(lecteur); break;
      case 5: selectionEcarts(lecteur); break;
      default: return 1;
    }
  }
}

}  // namespace premiers
