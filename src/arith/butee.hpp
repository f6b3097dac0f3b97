/// @file  butee.hpp
/// @brief Where trial division by the primes in increasing order would have stopped,
///        computed from the factorisation or the verdict instead of walking: the store
///        must end up holding the primes the walk would have appended.
#ifndef PREMIERS_ARITH_BUTEE_HPP
#define PREMIERS_ARITH_BUTEE_HPP

#include "arith/facteurs.hpp"

#include <NTL/ZZ.h>

#include <cstdint>
#include <vector>

namespace premiers::arith {

using i64 = std::int64_t;

/// The last trial prime of a walk: none (no walk runs), a prime up to 2^63 - 1, or a prime
/// beyond 2^63 - 1 (which no store can hold).
struct DernierEssai {
  enum class Genre { Aucun, Premier, AuDela };
  Genre genre = Genre::Aucun;
  i64 premier = 0;  // when genre is Premier

  static DernierEssai aucun() { return {}; }
  static DernierEssai de(i64 p) { return {Genre::Premier, p}; }
  static DernierEssai auDela() { return {Genre::AuDela, 0}; }
  bool operator==(const DernierEssai&) const = default;
};

/// The prime p itself as a stop (beyond when p > 2^63 - 1).
DernierEssai dernierEssaiSur(const NTL::ZZ& p);

/// The smallest prime above x (x >= 0).
DernierEssai dernierEssaiAuDessus(const NTL::ZZ& x);

/// The walk of the factorisation of N, given N's factors p1 <= ... <= pk in increasing
/// order with exponents: pk when it divides N more than once; otherwise the first prime
/// above both p(k-1) and the integer square root of pk; none for N = 1.
DernierEssai dernierEssaiFactorisation(const std::vector<Facteur>& facteurs);

/// The walk of the primality test of S >= 3, which stops at the first trial prime that
/// divides S or exceeds its integer square root: for a prime, the first prime above the
/// root; for a composite, its smallest prime factor plusPetit.
DernierEssai dernierEssaiPrimalite(const NTL::ZZ& S, bool premier, const NTL::ZZ& plusPetit);

/// The walks of the range listing: one per odd number from max(debut, 5) (made odd) to fin,
/// each stopping at the first trial prime that divides the number or exceeds its root as
/// the listing computes it (racineIntervalle: the truncated double-precision root where it
/// is above the integer root); the largest of their stops. None when no number is tested.
DernierEssai dernierEssaiIntervalle(i64 debut, i64 fin);

/// Which of two stops lies further (none < any prime < beyond).
DernierEssai plusLoin(const DernierEssai& a, const DernierEssai& b);

}  // namespace premiers::arith

#endif
