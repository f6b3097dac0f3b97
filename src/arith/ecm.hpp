/// @file  ecm.hpp
/// @brief The elliptic curve method of GMP-ECM's library on every worker of a team: each
///        curve its own sigma, the first factor found stopping the others at once.
#ifndef PREMIERS_ARITH_ECM_HPP
#define PREMIERS_ARITH_ECM_HPP

#include <gmp.h>

#include <string>
#include <vector>

namespace premiers {
class Equipe;
}

namespace premiers::arith::ecm {

/// A level of the search: the factors of about `chiffres` digits, found by `courbes`
/// curves at B1 on average (the library's own table, with its default B2).
struct Niveau {
  int chiffres;
  double B1;
  unsigned courbes;
};

/// The levels from 20 digits up (11e3, 5e4, 25e4, 1e6, 3e6, 11e6, 43e6, ...).
const std::vector<Niveau>& niveaux();

enum class Issue { trouve, rien, erreur };

/// Up to `courbes` curves at B1 on n (odd, composite, no factor below 2^16) on the team's
/// workers, until one finds a factor or the clock passes `echeance` seconds of
/// steady_clock (0: no limit). trouve: a factor of n in facteur, proper or n itself;
/// erreur: the library's text in erreur. `faites` counts the curves run. The caller's
/// progress line follows the curves; Ctrl-C throws interruption within half a second.
Issue chercher(mpz_t facteur, mpz_srcptr n, double B1, unsigned courbes, Equipe& equipe,
               double echeance, unsigned& faites, std::string& erreur);

/// The memory that stage 2 may take on each of `fils` threads, in bytes: a share of what
/// the address space's limit (or the machine's memory) leaves, between 2 MiB and 1 GiB.
double memoireParFil(unsigned fils);

}  // namespace premiers::arith::ecm

#endif
