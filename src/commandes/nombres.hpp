/// @file  nombres.hpp
/// @brief The numbers of -p, -s and --precedent, of any size and proven, and the counts
///        beyond 2^63 - 1: two counts by primecount, or a narrow window tested number by
///        number.
#ifndef PREMIERS_COMMANDES_NOMBRES_HPP
#define PREMIERS_COMMANDES_NOMBRES_HPP

#include <NTL/ZZ.h>

#include <string>

namespace premiers::commandes {

/// Whether n >= 2 is prime, proven: BPSW below 2^64, Miller-Rabin to the 13 prime bases
/// from 2 to 41 below 3.3 * 10^24 (Sorenson and Webster, a proof there), PARI's proof
/// above. Throws arith::erreur_calcul.
bool premierProuve(const NTL::ZZ& n);

/// The smallest prime above n.
NTL::ZZ suivantDe(const NTL::ZZ& n);

/// The largest prime below n in p; false when there is none (n <= 2).
bool precedentDe(const NTL::ZZ& n, NTL::ZZ& p);

/// The number of primes from a to b (plain decimals, a <= b <= 10^31), in plain decimal.
std::string compterGrand(const std::string& a, const std::string& b);

}  // namespace premiers::commandes

#endif
