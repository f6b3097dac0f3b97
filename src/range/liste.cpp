/// @file  liste.cpp
/// @brief The range listing: every prime between two limits, without ranks, or only their
///        count. The odd numbers from 5 on are decided window by window by the store's
///        sieve, which grows the store exactly as one prime walk per number would.
#include "range/liste.hpp"

#include "input/controle.hpp"
#include "output/sortie.hpp"
#include "state/etat.hpp"
#include "store/intervalle.hpp"
#include "store/stock.hpp"

#include <cstdint>
#include <cstring>
#include <ostream>

namespace premiers {

int liste() {
  std::ostream& out = *fluxSortie;
  out << " \n ";
  do {
    questionNombre(11, "\n \t Limite inferieure ? : ");
    debu1 = valeur;
    out << " \n  ";
    questionNombre(11, "\n \t Limite superieure ? : ");
    fin1 = valeur;
  } while (fin1 < debu1);

  std::strcpy(message, "\n \n \t Afficher,  [1] L'effectif seulement / [0] Toute la liste : ? ");
  A = controle(1, message);
  compter = valeur2;
  if (compter == 0) out << " \n \n \t  Entre ces limites, les nombres premiers sont : ";

  w1 = 0;
  SortieTamponnee premiersTrouves;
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
    Rendu rendre;
    if (compter == 0) {
      rendre = [&premiersTrouves](const i64* premiers, std::size_t nombre) {
        for (std::size_t j = 0; j < nombre; ++j) premiersTrouves.premierListe(premiers[j]);
        premiersTrouves.progression();
      };
    }
    w1 += premiersEntre(flux, depart, fin1, rendre).compte;
  }
  premiersTrouves.vider();
  out << " \n \n \t  Il y a  " << w1 << "  nombres premiers entre ces limites. \n \n \n ";
  return 1;
}

}  // namespace premiers
