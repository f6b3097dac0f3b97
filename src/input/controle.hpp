/// @file  controle.hpp
/// @brief The input reader: every question of the program goes through controle.
#ifndef PREMIERS_CONTROLE_HPP
#define PREMIERS_CONTROLE_HPP

#include "base/causes.hpp"
#include "base/entiers.hpp"
#include "base/erreur.hpp"
#include "base/statuts.hpp"
#include "terminal/standard.hpp"

#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace premiers {

/// Thrown by controle when standard input is exhausted: the program then ends as after
/// the main-menu choice [0], with no more output.
struct fin_entree : erreur {
  fin_entree() : erreur("", Suite::Arreter, 1) {}
};

/// Thrown by controle when standard input cannot be read (a directory, a descriptor not
/// open for reading): erreur is the read's errno. The program says so and ends with
/// status 3, as the factorisation of standard input does.
struct entree_illisible : premiers::erreur {
  explicit entree_illisible(int e)
      : premiers::erreur("l'entree standard ne peut pas etre lue (" + causeErreur(e) + ")", Suite::Arreter,
                         statutStockInutilisable),
        erreur(e) {}
  int erreur;
};

/// The stream the reader reads the answers from (the dialogue's own streams, fluxSortie
/// and fluxErreurs, are in terminal/standard.hpp); std::cin unless a test swaps it.
extern std::istream* fluxEntree;

/// Set once the reader has said on fluxErreurs that it dropped the answers of a regular
/// file given as standard input (it says so once a run).
extern bool abandonSignale;

/// Classifies one character: 1 for a digit, "+" or "-", else 0. Sets valtest1 and
/// valtest2 to the digit's value or the sign factor (0 for any other character).
int valtest(char c);

/// Prints the prompt chaine, reads one token, and repeats both while the token is refused
/// by the rules of the mode cas (1, 6, 8, 10: choices; 4, 11, 9: natural numbers; 7:
/// command); each refusal says why in one line on fluxErreurs, standard output unchanged.
/// The answer is left in valeur2, valeur or valeur0 (and voir, un). Returns 0.
int controle(int cas, const char* chaine);

/// Says on fluxErreurs why an answer is refused (one line, after the program's name), what
/// the dialogue printed so far flushed first: the reader's refusals, and the conditions
/// that a feature puts on an answer before it asks again.
void direRefus(const std::string& ligne);

/// The one form of a refused answer: "reponse refusee : " raison ".".
std::string reponseRefusee(const std::string& raison);

/// The refusal of two bounds in the wrong order: "<nomHaut> H est plus petit(e) que
/// <nomBas> B".
void refuserIntervalle(const char* nomBas, const std::string& bas, const char* nomHaut, const std::string& haut);

/// Two bounds, asked as every pair of bounds is: the low one by demander(inviteBas), " \n  "
/// on the dialogue, the high one by demander(inviteHaut), then ensuite() (a question the
/// screen asks before the bounds are checked, or nothing); all of it again, after the
/// refusal line, until the low bound is at most the high one.
template <class T>
struct Bornes {
  T bas;
  T haut;
};
template <class Demander, class Ensuite = void (*)()>
auto demanderIntervalle(Demander demander, const char* inviteBas, const char* inviteHaut, const char* nomBas,
                        const char* nomHaut, Ensuite ensuite = [] {}) {
  for (;;) {
    auto bas = demander(inviteBas);
    *fluxSortie << " \n  ";
    auto haut = demander(inviteHaut);
    ensuite();
    if (bas <= haut) return Bornes<decltype(bas)>{bas, haut};
    std::ostringstream b, h;
    b << bas;
    h << haut;
    refuserIntervalle(nomBas, b.str(), nomHaut, h.str());
  }
}

/// A number question in the modes 4, 9 or 11 with 0 refused, as every such question of
/// the program is asked: the prompt copied into message, xn set to 1 around the call.
/// The answer is in valeur (modes 4, 11) or valeur0 (mode 9).
void questionNombre(int cas, const char* invite);

}  // namespace premiers

#endif
