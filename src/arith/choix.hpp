/// @file  choix.hpp
/// @brief The one choice between the program's sieve (libprimesieve) and primecount for
///        each question that every screen and command asks: the count of a range, its
///        listing, the n-th prime.
#ifndef PREMIERS_ARITH_CHOIX_HPP
#define PREMIERS_ARITH_CHOIX_HPP

#include "arith/comptage.hpp"
#include "arith/generateur.hpp"

#include <cstdint>
#include <span>

namespace premiers::arith {

/// Whether the primes of [a, b] are counted by the sieve rather than by two counts of
/// primecount: a range narrow beside its end, at most half of b^(2/3) (or 2^26) wide,
/// where the sieve is the faster; wider, the two counts are as fast or faster, in the
/// memory of one thread.
bool parLeCrible(i64 a, i64 b);

/// The number of primes in [a, b] (0 <= a, b <= 2^63 - 1), by that rule. Throws
/// erreur_calcul when primecount fails; its long calls stop on Ctrl-C (arith/comptage).
i64 compterEntre(i64 a, i64 b);

/// The primes of [a, b] in increasing order, a block at a time, to rendre(std::span<const
/// std::uint64_t>): always the sieve, which no count can replace.
template <class Rendre>
void listerEntre(i64 a, i64 b, Rendre&& rendre) {
  if (b < 2 || b < a) return;
  Generateur g(static_cast<std::uint64_t>(a < 0 ? 0 : a), static_cast<std::uint64_t>(b));
  for (std::span<const std::uint64_t> bloc = g.bloc(); !bloc.empty(); bloc = g.bloc()) rendre(bloc);
}

/// The prime of rank n (1 <= n <= rangMax): primecount's, faster than the sieve from the
/// smallest ranks on (a few milliseconds at 10^9 where the sieve takes a quarter second).
inline i64 niemePremier(i64 n) { return nieme(n); }

}  // namespace premiers::arith

#endif
