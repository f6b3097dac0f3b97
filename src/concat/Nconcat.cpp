/// @file  Nconcat.cpp
/// @brief Search between two bounds: every N with a decomposition into prime pieces
///        (variant 2), or every prime N with at least two (variant 3), listed as
///        "N[count]  " or only counted.
#include "concat/Nconcat.hpp"

#include "concat/pieces.hpp"
#include "concat/prem.hpp"
#include "input/controle.hpp"
#include "state/etat.hpp"
#include "terminal/avancement.hpp"
#include "terminal/interruption.hpp"
#include "terminal/standard.hpp"

#include <cstring>
#include <ostream>
#include <sstream>

namespace premiers {

int Nconcat() {
  const auto bornes = demanderIntervalle(
      [](const char* invite) {
        questionNombre(9, invite);
        return valeur0;
      },
      "\n \t Limite inferieure ? : ", "\n \t Limite superieure ? : ", "la limite inferieure", "la limite superieure",
      [] {
        std::strcpy(message, "\n \n \t  Afficher,  [1] L'effectif seulement / [0] Toute la liste : ? ");
        A = controle(1, message);
        compter = valeur2;
      });
  debu = bornes.bas;
  fin = bornes.haut;

  // No number of the range has more digits than the upper bound.
  P1 = fin;
  n0 = compterChiffres();
  preparerTables(n0);

  if (compter == 0) {
    *fluxSortie << " \n \n \t Entre ";
    ecrireGrand(debu);
    *fluxSortie << " et ";
    ecrireGrand(fin);
    *fluxSortie << "   les  nombres qui convienent sont : ";
  }

  // One store and one header for the whole search.
  AnalysePremiers analyse;
  const bool premiersSeuls = (choix0 == 3);
  const i64 minimum = premiersSeuls ? 2 : 1;  // decompositions needed to qualify
  // The counts are not shown with the count-only display: stop at the threshold.
  const i64 seuil = (compter == 1) ? minimum : 0;
  w2 = 0;
  Avancement avancement("recherche des concatenations", NTL::conv<double>(fin - debu + 1), "nombres");
  double faits = 0;
  for (; debu <= fin; ++debu) {
    verifierInterruption();
    avancement.fait(faits++);
    stop2 = 0;
    S = debu;
    if (premiersSeuls && prem() != 1) continue;
    P1 = debu;
    P2 = debu;
    n0 = compterChiffres();
    w1 = 0;
    prendreChiffres();
    construireTable();
    enumerer(false, seuil);
    if (w1 >= minimum) {
      ++w2;
      if (compter == 0) {
        ecrireGrand(P2);
        *fluxSortie << '[';
        ecrireEntier(w1);
        *fluxSortie << "]  ";
      }
    }
  }

  *fluxSortie << " \n \n \t Il y a  ";
  ecrireEntier(w2);
  *fluxSortie << "  nombres ";
  if (premiersSeuls)
    *fluxSortie << " premiers de ce type, chacun etant la concatenation d'au moins 2 autres.\n ";
  else
    *fluxSortie << "de ce type. \n ";
  if (compter == 0)
    *fluxSortie << " \n \t Entre crochet apres chaque nombre : l'effectif des concanetations differentes possibles. "
                << " \n \t Un nombre premier etant comptabilise comme une concanetation de lui meme. \n \n  ";
  libererTables();
  return 1;
}

}  // namespace premiers
