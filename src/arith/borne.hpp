/// @file  borne.hpp
/// @brief The smallest prime factor of a big integer, looked for only up to a bound: the
///        answer the store's growth needs, in a time bounded by the bound, where a full
///        factorisation of a hard composite could run for ever.
#ifndef PREMIERS_ARITH_BORNE_HPP
#define PREMIERS_ARITH_BORNE_HPP

#include <NTL/ZZ.h>

#include <cstdint>

namespace premiers::arith {

/// The smallest prime factor of n (n >= 2) when it is at most limite (limite < 2^63),
/// else 0. Exact: every prime up to limite is tried in increasing order, a window of the
/// primes of libprimesieve at a time (the window's primes multiplied together modulo n,
/// one gcd per window, the window tried prime by prime only when the gcd is not 1; past
/// 2^27 several windows at once on the machine's cores). A number of at most 170 bits with no factor below 2^20
/// is factorised in full instead, which the library does within a second at that size; above,
/// ECM looks quickly for factors of up to about 40 bits first: a
/// complete factorisation is the answer, a prime factor found lowers the limit. The time
/// grows with the limit (about 5 s up to 2 * 10^10 for a 70-digit number on 15 cores).
/// Throws erreur_calcul when the library fails.
std::uint64_t plusPetitFacteurJusqua(const NTL::ZZ& n, std::uint64_t limite);

}  // namespace premiers::arith

#endif
