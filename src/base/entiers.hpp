/// @file  entiers.hpp
/// @brief The integer type of stored primes, ranks and counts, shared by every folder, with
///        digit counts and exact integer square roots.
#ifndef PREMIERS_ENTIERS_HPP
#define PREMIERS_ENTIERS_HPP

#include <cstdint>

namespace premiers {

using i64 = std::int64_t;

/// Unsigned 128-bit integers (a GCC and Clang extension).
__extension__ using u128 = unsigned __int128;

// Digit counts and roots ######################################################

/// Number of decimal digits of x (1 for 0).
inline int chiffres(std::uint64_t x) {
  int d = 1;
  if (x >= 10000000000000000ULL) {
    x /= 10000000000000000ULL;
    d += 16;
  } else if (x >= 100000000) {
    x /= 100000000;
    d += 8;
  }
  return d + (x >= 10) + (x >= 100) + (x >= 1000) + (x >= 10000) + (x >= 100000) +
         (x >= 1000000) + (x >= 10000000);
}

/// Largest r with r * r <= n, over the whole unsigned 64-bit range.
std::uint64_t racine64(std::uint64_t n);

/// The same for a signed value: 0 for n <= 0.
inline i64 racine(i64 n) {
  return n <= 0 ? 0 : static_cast<i64>(racine64(static_cast<std::uint64_t>(n)));
}

/// The root up to which the range listing's walk tries its primes: n converted to a double,
/// its double-precision square root truncated, or the integer root where that is larger.
/// Just below some squares above 2^53 the double root is the square's root, one above the
/// integer root: the walk tries that prime too, and stops at the next one. Never below the
/// integer root, so that the verdicts stay exact (a prime's square is never called prime).
i64 racineIntervalle(i64 n);

/// Largest r with r * r <= n, for n of up to 128 bits.
std::uint64_t racine128(u128 n);

}  // namespace premiers

#endif
