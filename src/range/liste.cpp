/// @file  liste.cpp
/// @brief The range listing: every prime between two limits, without ranks, or only their
///        count. Each odd number from 5 on is decided by its own prime walk.
#include "range/liste.hpp"

#include "input/controle.hpp"
#include "input/ecriture.hpp"
#include "state/etat.hpp"
#include "store/stock.hpp"

#include <cstdint>
#include <cstring>
#include <ostream>

namespace premiers {

namespace {

// Runs the walk's steps until a verdict: prime at the first trial prime above the root,
// composite at the first one that divides. U is the narrowest type that holds S3.
template <class U>
void jugerAvec(Marche& marche) {
  auto n = static_cast<U>(S3);
  do {
    i64 p = marche.suivant();
    if (rS1 < p)
      stop3 = 1;
    else if (n % static_cast<U>(p) == 0)
      stop3 = 2;
  } while (stop3 == 0);
}

// Verdict on one odd number n >= 5, by one prime walk from 2 (which extends the store
// when the stored primes do not reach the root). True when n is prime.
bool estPremier(FluxListe& flux, i64 n) {
  S3 = n;
  stop3 = 0;
  rS1 = racine(n);
  Marche marche(flux);
  if (n <= INT64_C(0xFFFFFFFF))
    jugerAvec<std::uint32_t>(marche);
  else
    jugerAvec<std::uint64_t>(marche);
  marche.terminer();
  return stop3 == 1;
}

}  // namespace

int liste() {
  std::ostream& out = *fluxSortie;
  out << " \n ";
  do {
    std::strcpy(message, "\n \t Limite inferieure ? : ");
    xn = 1;
    A = controle(11, message);
    xn = 0;
    debu1 = valeur;
    out << " \n  ";
    std::strcpy(message, "\n \t Limite superieure ? : ");
    xn = 1;
    A = controle(11, message);
    xn = 0;
    fin1 = valeur;
  } while (fin1 < debu1);

  std::strcpy(message, "\n \n \t Afficher,  [1] L'effectif seulement / [0] Toute la liste : ? ");
  A = controle(1, message);
  compter = valeur2;
  if (compter == 0) out << " \n \n \t  Entre ces limites, les nombres premiers sont : ";

  w1 = 0;
  Ecriture premiersTrouves;
  // 2 and 3 need no trial division; 1 is not prime.
  for (i64 n = debu1; n <= 3 && n <= fin1; ++n) {
    if (n < 2) continue;
    ++w1;
    if (compter == 0) premiersTrouves.premierListe(n);
  }
  i64 depart = debu1 <= 3 ? 5 : (debu1 % 2 != 0 ? debu1 : debu1 + 1);

  lireEntete();
  FluxListe flux;
  if (depart <= fin1) {
    // Stepping on only while fin1 - debu1 >= 2 never passes fin1, even at 2^63 - 1.
    for (debu1 = depart;; debu1 += 2) {
      if (estPremier(flux, debu1)) {
        ++w1;
        if (compter == 0) premiersTrouves.premierListe(debu1);
      }
      if (fin1 - debu1 < 2) break;
    }
  }
  premiersTrouves.vider();
  out << " \n \n \t  Il y a  " << w1 << "  nombres premiers entre ces limites. \n \n \n ";
  return 1;
}

}  // namespace premiers
