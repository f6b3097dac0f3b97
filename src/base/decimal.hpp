/// @file  decimal.hpp
/// @brief The one decimal writer of the program: the store's records and header, the screen
///        output and the concatenation analyses write their numbers through it.
#ifndef PREMIERS_DECIMAL_HPP
#define PREMIERS_DECIMAL_HPP

#include "base/entiers.hpp"

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace premiers {

// The decimal writer ##########################################################

namespace detail {

// The 8 decimal digits of x8 (below 10^8, leading zeros included) as 8 characters, the
// first one in the lowest byte: the halves, quarters and eighths of the digits are split
// in parallel lanes of one word by multiplications with reciprocals.
inline std::uint64_t huitCaracteres(std::uint64_t x8) {
  const std::uint64_t moities = x8 / 10000;
  std::uint64_t x = moities | ((x8 - moities * 10000) << 32);  // 2 x 4 digits
  const std::uint64_t centaines = ((x * 10486) >> 20) & 0x0000007F0000007FULL;
  x = centaines | ((x - centaines * 100) << 16);  // 4 x 2 digits
  const std::uint64_t dizaines = ((x * 103) >> 10) & 0x000F000F000F000FULL;
  x = dizaines | ((x - dizaines * 10) << 8);  // 8 x 1 digit
  return x + 0x3030303030303030ULL;
}

// "00" to "99".
inline constexpr char deuxChiffres[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The d digits (d at most 8) of x below 10^d, as characters at c; 8 bytes written.
inline char* teteDecimale(char* c, std::uint64_t x, int d) {
  const std::uint64_t texte = huitCaracteres(x) >> (8 * (8 - d));
  std::memcpy(c, &texte, 8);
  return c + d;
}

}  // namespace detail

/// Bytes that ecrireDecimal may overwrite beyond the characters it writes.
inline constexpr std::size_t debordDecimal = 16;

/// Writes n in decimal at c and returns the end: at most 20 characters, and up to
/// debordDecimal bytes after them may be overwritten. No library call: the interruption
/// handler uses it too.
[[gnu::always_inline]] inline char* ecrireDecimal(char* c, i64 n) {
  if constexpr (std::endian::native == std::endian::little) {
    auto u = static_cast<std::uint64_t>(n);
    if (n < 0) {
      *c++ = '-';
      u = 0 - u;
    }
    if (u < 100000000) return detail::teteDecimale(c, u, chiffres(u));
    if (u < 10000000000ULL) {
      // 9 or 10 digits: the first one or two from a table, then 8.
      const std::uint64_t tete = u / 100000000;
      const std::uint64_t texte = detail::huitCaracteres(u - tete * 100000000);
      const int d = tete >= 10 ? 2 : 1;
      std::memcpy(c, detail::deuxChiffres + 2 * tete + 2 - d, 2);
      std::memcpy(c + d, &texte, 8);
      return c + d + 8;
    }
    if (u < 10000000000000000ULL) {
      // Up to 16 digits: twice 8.
      const std::uint64_t tete = u / 100000000;
      c = detail::teteDecimale(c, tete, chiffres(tete));
      const std::uint64_t suite = detail::huitCaracteres(u - tete * 100000000);
      std::memcpy(c, &suite, 8);
      return c + 8;
    }
    // 17 to 20 digits: up to 4, then twice 8.
    const std::uint64_t tete = u / 10000000000000000ULL;
    const std::uint64_t suite = u - tete * 10000000000000000ULL;
    c = detail::teteDecimale(c, tete, chiffres(tete));
    const std::uint64_t milieu = detail::huitCaracteres(suite / 100000000);
    const std::uint64_t bas = detail::huitCaracteres(suite % 100000000);
    std::memcpy(c, &milieu, 8);
    std::memcpy(c + 8, &bas, 8);
    return c + 16;
  } else {
    return std::to_chars(c, c + 20, n).ptr;
  }
}

/// x in decimal, for the counts and bounds above 2^64 (few, not on a hot path).
inline std::string decimal128(u128 x) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(x % 10)));
    x /= 10;
  } while (x != 0);
  return s;
}

}  // namespace premiers

#endif
