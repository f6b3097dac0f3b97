/// @file  essai.cpp
/// @brief Trial division of a number of up to 128 bits by a block of primes, without a
///        division instruction per prime.
///
/// Divisibility by the inverse modulo 2^64: for odd p, n is a multiple of p exactly when
/// q = n * p^-1 (mod 2^64) is at most (2^64 - 1) / p, that is when q * p does not overflow
/// 64 bits. The inverse takes a few multiplications (Newton's iteration), which the
/// compiler spreads over vector lanes, block by block. The same modulo 2^128 for numbers
/// of up to 128 bits.
#include "factor/essai.hpp"

#include "arith/montgomery.hpp"

namespace premiers {

namespace {

using u64 = std::uint64_t;

constexpr std::size_t lot = 64;  // primes tested together before looking at the verdicts

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PREMIERS_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define PREMIERS_CLONES
#endif

using arith::inverse64;

// For each of the m primes (m at most lot), 1 when it exceeds racine or divides n.
PREMIERS_CLONES void verdicts(const i64* p, std::size_t m, u64 n, u64 racine, unsigned char* decisif) {
  for (std::size_t j = 0; j < m; ++j) {
    const auto q = static_cast<u64>(p[j]);
    const u64 quotient = n * inverse64(q);
    // The high half of quotient * q, from 32-bit halves (q below 2^32 when it matters:
    // a prime above 2^32 is above racine).
    const u64 haut = ((quotient >> 32) * q + (((quotient & 0xFFFFFFFFu) * q) >> 32)) >> 32;
    decisif[j] = static_cast<unsigned char>((haut == 0) | (q > racine));
  }
}

}  // namespace

std::size_t indiceDecisif(const i64* p, std::size_t m, std::uint64_t n, std::uint64_t racine) {
  std::size_t j = 0;
  // 2 has no inverse modulo 2^64.
  for (; j < m && p[j] == 2; ++j)
    if (racine < 2 || n % 2 == 0) return j;
  unsigned char decisif[lot];
  while (j < m) {
    const std::size_t taille = m - j < lot ? m - j : lot;
    verdicts(p + j, taille, n, racine, decisif);
    unsigned char unDecisif = 0;
    for (std::size_t e = 0; e < taille; ++e) unDecisif |= decisif[e];
    if (unDecisif)
      for (std::size_t e = 0;; ++e)
        if (decisif[e]) return j + e;
    j += taille;
  }
  return m;
}

std::size_t indiceDecisif128(const i64* p, std::size_t m, u128 n, std::uint64_t racine) {
  for (std::size_t j = 0; j < m; ++j) {
    const auto q = static_cast<u64>(p[j]);
    if (q > racine) return j;
    if (q == 2) {
      if ((n & 1) == 0) return j;
      continue;
    }
    // One more Newton step gives the inverse modulo 2^128.
    const u64 inv64 = inverse64(q);
    const u128 inv = static_cast<u128>(inv64) * (2 - static_cast<u128>(q) * inv64);
    const u128 quotient = n * inv;
    // quotient * q stays below 2^128 exactly when q divides n.
    const u128 haut = (quotient >> 64) * q + ((static_cast<u128>(static_cast<u64>(quotient)) * q) >> 64);
    if ((haut >> 64) == 0) return j;
  }
  return m;
}

}  // namespace premiers
