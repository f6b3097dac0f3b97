/// @file  concatN.cpp
/// @brief Decompositions of one number N into prime pieces: " ( 2 3 ) ( 23 ) " and their
///        count, for as many numbers as the user asks.
#include "concat/concatN.hpp"

#include "concat/pieces.hpp"
#include "concat/prem.hpp"
#include "input/controle.hpp"
#include "state/etat.hpp"
#include "terminal/standard.hpp"

#include <cstring>
#include <ostream>

namespace premiers {

int concatN() {
  recalc = 1;
  while (recalc == 1) {
    questionNombre(9, " \n \n \n \t N ? : ");
    S = valeur0;
    P1 = S;
    P2 = S;
    n0 = compterChiffres();
    w1 = 0;

    preparerTables(n0);
    prendreChiffres();
    {
      // One store, one header and at most one refusal line for the analysis of this
      // number: its pieces and its decompositions.
      AnalysePremiers analyse;
      construireTable();

      *fluxSortie << "\n  Pour  ";
      ecrireGrand(P2);
      *fluxSortie << " : ";
      stop2 = 0;
      enumerer(true, 0);
    }
    *fluxSortie << " \n \n \t  Effectif des concanetations differentes possibles = ";
    ecrireEntier(w1);
    *fluxSortie << " \n \n \t  Un nombre premier est comptabilise comme une concanetation de lui meme. \n \n ";

    std::strcpy(message, "\n \n \t Nouvelle valeur de N ? Oui [1] , Non [0] : ");
    A = controle(1, message);
    recalc = valeur2;
    libererTables();
  }
  return 1;
}

}  // namespace premiers
