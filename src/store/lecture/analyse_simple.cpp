/// @file  analyse_simple.cpp
/// @brief The plain record kernel: 8 bytes at a time, one loop per digit count, the
///        leading digits' value reused while they do not change.
#include "store/lecture/analyse.hpp"

#include "store/format/enregistrement.hpp"

#include <cstdint>
#include <utility>

namespace premiers::detail {

namespace {

// The high bit of each byte of w that is not a digit, and of the first byte when it is 0
// (no record begins with 0). Exact up to the first such byte: carries and borrows only
// move upward, past it.
inline std::uint64_t horsRegle(std::uint64_t w) {
  return ((w - 0x3030303030303031ULL) | (w + 0x4646464646464646ULL)) & 0x8080808080808080ULL;
}

// The same for bytes that need not lead a record.
inline std::uint64_t nonChiffres(std::uint64_t w) {
  return ((w - 0x3030303030303030ULL) | (w + 0x4646464646464646ULL)) & 0x8080808080808080ULL;
}

inline std::uint64_t huitChiffres(std::uint64_t w) {
  std::uint64_t x = w - 0x3030303030303030ULL;
  x = (x * 10 + (x >> 8)) & 0x00FF00FF00FF00FFULL;
  x = (x * 100 + (x >> 16)) & 0x0000FFFF0000FFFFULL;
  return (x * 10000 + (x >> 32)) & 0xFFFFFFFFULL;
}

// The low n bytes of a word (n from 1 to 8).
constexpr std::uint64_t octetsBas(int n) { return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1; }

// The value of the n leading digits of w (n from 1 to 8), the first byte the leading one.
template <int N>
inline std::uint64_t tete(std::uint64_t w) {
  if constexpr (N == 1) return (w & 0xFF) - '0';
  else if constexpr (N == 2) return ((w & 0xFF) - '0') * 10 + ((w >> 8) & 0xFF) - '0';
  else if constexpr (N == 8) return huitChiffres(w);
  else return valeurChiffres(w, N);
}

// Parses up to m records of exactly D digits and one space, stored side by side from c,
// and stops before the first record that is not: the count parsed. Neighbouring primes
// share their leading digits: beyond the last 8 (or 16) digits, the value is reused while
// those bytes do not change.
template <int D>
std::size_t analyserFixes(const char* c, std::size_t m, i64* dest) {
  constexpr std::size_t largeur = D + 1;
  if constexpr (D <= 8) {
    for (std::size_t j = 0; j < m; ++j, c += largeur) {
      __builtin_prefetch(c + avanceLecture);
      const std::uint64_t w = mot(c);
      if ((horsRegle(w) & octetsBas(D)) != 0 || static_cast<unsigned char>(c[D]) != ' ') return j;
      dest[j] = static_cast<i64>(tete<D>(w));
    }
  } else {
    // The digits before the last 8 (D <= 16) or before the last 16 (D > 16).
    constexpr int avant = D > 16 ? D - 16 : D - 8;
    std::uint64_t teteBrute = ~std::uint64_t{0}, teteValeur = 0;
    for (std::size_t j = 0; j < m; ++j, c += largeur) {
      __builtin_prefetch(c + avanceLecture);
      const std::uint64_t t = mot(c) & octetsBas(avant);
      if (t != teteBrute) {
        if ((horsRegle(t) & octetsBas(avant)) != 0) return j;
        teteBrute = t;
        teteValeur = tete<avant>(t);
      }
      const std::uint64_t bas = mot(c + D - 8);
      if ((nonChiffres(bas) | (static_cast<unsigned char>(c[D]) ^ std::uint64_t{' '})) != 0) return j;
      std::uint64_t val;
      if constexpr (D > 16) {
        // At most 19 digits: below 10^19, which fits in 64 unsigned bits.
        const std::uint64_t milieu = mot(c + D - 16);
        if (nonChiffres(milieu) != 0) return j;
        val = teteValeur * 10000000000000000ULL + huitChiffres(milieu) * 100000000 + huitChiffres(bas);
        if (val > static_cast<std::uint64_t>(INT64_MAX)) return j;
      } else {
        val = teteValeur * 100000000 + huitChiffres(bas);
      }
      dest[j] = static_cast<i64>(val);
    }
  }
  return m;
}

template <std::size_t... D>
std::size_t analyserFixes(int chiffres, const char* c, std::size_t m, i64* dest,
                          std::index_sequence<D...>) {
  std::size_t faits = 0;
  ((chiffres == static_cast<int>(D) + 1 ? (faits = analyserFixes<D + 1>(c, m, dest), true) : false) || ...);
  return faits;
}

}  // namespace

std::size_t analyserSimple(int chiffres, const char* c, std::size_t m, i64* dest) {
  return analyserFixes(chiffres, c, m, dest, std::make_index_sequence<chiffresMax>{});
}

}  // namespace premiers::detail
