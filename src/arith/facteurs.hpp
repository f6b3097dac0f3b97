/// @file  facteurs.hpp
/// @brief Factorisation and proven primality of big integers: below 2^64 the program's own
///        (facteurs64.cpp), PARI above. NTL's ZZ stays the program's integer type; the
///        conversions happen here.
#ifndef PREMIERS_ARITH_FACTEURS_HPP
#define PREMIERS_ARITH_FACTEURS_HPP

#include "base/echecs.hpp"
#include "base/erreur.hpp"

#include <NTL/ZZ.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

namespace premiers::arith {

using u64 = std::uint64_t;
using i64 = std::int64_t;
__extension__ using u128 = unsigned __int128;

/// The one conversion between NTL's ZZ and machine integers: each value must fit (u64 and
/// u128 non-negative, i64 between -2^63 and 2^63 - 1).
u64 versU64(const NTL::ZZ& z);
i64 versI64(const NTL::ZZ& z);
u128 versU128(const NTL::ZZ& z);
NTL::ZZ depuisU64(u64 v);
NTL::ZZ depuisI64(i64 v);
NTL::ZZ depuisU128(u128 v);

/// A non-negative ZZ as its 64-bit words, least significant first, no leading zero word (0
/// is empty), and back: the layout of PARI's interface and of GMP's limbs.
std::vector<u64> versMots(const NTL::ZZ& z);
NTL::ZZ depuisMots(const u64* mots, std::size_t nombre);

/// A library failed (PARI's error, out of memory): what() is the French line for standard
/// error. The caller says it and goes on with its next question.
struct erreur_calcul : erreur {
  explicit erreur_calcul(const std::string& ligne) : erreur(ligne, Suite::Menu, 1) {}
};

/// Runs calcul, a computation of the program's own, and returns its value; memory that
/// runs out there becomes an erreur_calcul (memoireInsuffisante()), which the screen says
/// before it goes on.
template <class F>
auto sansManqueDeMemoire(F&& calcul) -> decltype(calcul()) {
  try {
    return calcul();
  } catch (const std::bad_alloc&) {
    throw erreur_calcul(memoireInsuffisante());
  }
}

/// One prime factor and its exponent.
struct Facteur {
  NTL::ZZ premier;
  long exposant = 0;
};

/// The prime factors of n (n >= 1) in increasing order with their exponents; empty for 1.
/// Throws erreur_calcul when the library fails.
std::vector<Facteur> factoriser(const NTL::ZZ& n);

/// The same for a machine integer n >= 1, as (prime, exponent) pairs.
struct Facteur64 {
  u64 premier;
  int exposant;
};
std::vector<Facteur64> factoriser64(u64 n);

/// Whether the odd n > 2 is a strong probable prime to base 2: false proves it composite.
bool probablePremier64(u64 n);

/// A proper factor of the odd composite n < 2^64, by Pollard and Brent (quickest without
/// prime factors below 2^11).
u64 facteurPropre64(u64 n);

/// Proven primality: BPSW below 2^64 (which has no counterexample there), PARI's proof
/// above. Throws erreur_calcul.
bool estPremier(const NTL::ZZ& n);
bool estPremier64(u64 n);

/// The smallest prime above n (n < 2^64 - 59), 0 when it does not fit in 64 bits.
u64 premierApres(u64 n);

/// Smallest prime factor of n >= 2.
u64 plusPetitFacteur64(u64 n);
/// The same for any n >= 2; throws erreur_calcul.
NTL::ZZ plusPetitFacteur(const NTL::ZZ& n);

}  // namespace premiers::arith

#endif
