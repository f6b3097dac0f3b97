/// @file  controle.hpp
/// @brief The input reader: every question of the program goes through controle.
#ifndef PREMIERS_CONTROLE_HPP
#define PREMIERS_CONTROLE_HPP

#include <iosfwd>
#include <stdexcept>
#include <string>

namespace premiers {

/// Thrown by controle when standard input is exhausted: the program then ends as after
/// the main-menu choice [0], with no more output.
struct fin_entree : std::runtime_error {
  fin_entree() : std::runtime_error("fin de l'entree") {}
};

/// Thrown by controle when standard input cannot be read (a directory, a descriptor not
/// open for reading): erreur is the read's errno. The program says so and ends with
/// status 3, as the factorisation of standard input does.
struct entree_illisible : std::runtime_error {
  explicit entree_illisible(int e) : std::runtime_error("entree illisible"), erreur(e) {}
  int erreur;
};

/// The streams the reader works on; std::cin, std::cout and std::cerr unless a test swaps
/// them.
extern std::istream* fluxEntree;
extern std::ostream* fluxSortie;
extern std::ostream* fluxErreurs;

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

/// Says on fluxErreurs why an answer is refused (one line, "premiers : ..."), what the
/// dialogue printed so far flushed first: the reader's refusals, and the conditions that a
/// feature puts on an answer before it asks again.
void direRefus(const std::string& ligne);

/// A number question in the modes 4, 9 or 11 with 0 refused, as every such question of
/// the program is asked: the prompt copied into message, xn set to 1 around the call.
/// The answer is in valeur (modes 4, 11) or valeur0 (mode 9).
void questionNombre(int cas, const char* invite);

}  // namespace premiers

#endif
