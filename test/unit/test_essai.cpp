// Trial division by blocks without division instructions: the first prime that passes
// the root or divides, as plain remainders find it, for numbers over the whole 64-bit
// range.
#include "arith/facteurs.hpp"
#include "factor/essai.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace premiers;

namespace {

using u64 = std::uint64_t;
using premiers::u128;

// Floor of the square root of n: the double gives a first guess, which rounding can put on either
// side, and the two loops then settle it in exact integers.
u64 racine(u64 n) {
  auto q = static_cast<u64>(std::sqrt(static_cast<double>(n)));
  // For UINT64_MAX the double rounds to 2^64 and its root to 2^32, whose square wraps to 0 in 64
  // bits and would pass as not greater than n. The cap also keeps both loops free of overflow.
  if (q > 0xFFFFFFFFu) q = 0xFFFFFFFFu;
  while (q * q > n) --q;
  while (q < 0xFFFFFFFFu && (q + 1) * (q + 1) <= n) ++q;
  return q;
}

// The index returned counts from the start of p, not from debut, and p.size() means that nothing
// passed rac or divided n. For n = 0 the remainder is always 0, so the answer is debut itself.
std::size_t naif(const std::vector<i64>& p, std::size_t debut, u64 n, u64 rac) {
  for (std::size_t j = debut; j < p.size(); ++j)
    if (static_cast<u64>(p[j]) > rac || n % static_cast<u64>(p[j]) == 0) return j;
  return p.size();
}

TEST(Essai, indice_decisif_comme_les_restes) {
  const std::vector<i64> premiers = essai::premiersPremiers(3000);  // up to 27449
  // Odd numbers near 2^32 too: the test does not need primes, only odd increasing ones.
  std::vector<i64> grands;
  // These values straddle 2^32. The roots tried below never exceed 2^32 - 1, so the search ends at
  // index 151 (2^32 + 1) at the latest.
  for (i64 q = (i64{1} << 32) - 301; q < (i64{1} << 32) + 301; q += 2) grands.push_back(q);
  std::mt19937_64 alea(42);
  auto p = [&](std::size_t j) { return static_cast<u64>(premiers[j]); };
  std::vector<u64> nombres = {0, 1, 2, 3, 4, 9, 25, 49, UINT64_MAX, UINT64_MAX - 1, UINT64_MAX - 58,
                              u64{1} << 63, (u64{1} << 62) + 1, 4294967291ULL * 4294967279ULL,
                              4294967291ULL * 4294967291ULL, 18446744073709551557ULL};
  for (int j = 0; j < 150; ++j) {
    nombres.push_back(alea());                                   // random
    nombres.push_back(alea() >> (alea() % 64));                  // of every size
    nombres.push_back(p(alea() % 3000) * p(alea() % 3000));     // two stored factors
    // The cofactor is odd and below 2^44, the stored prime below 2^15, so the product cannot
    // overflow.
    nombres.push_back(p(alea() % 3000) * (alea() >> 20 | 1));    // one stored factor
    u64 q = p(alea() % 3000);
    nombres.push_back(q * q * q);                                 // a cube
  }
  for (u64 n : nombres) {
    SCOPED_TRACE(n);
    // A third of the root makes the bound decide earlier, often before a divisor is met;
    // 0xFFFFFFFF exceeds every stored prime, leaving only a divisor or the end of the list.
    for (u64 rac : {racine(n), racine(n) / 3, u64{0xFFFFFFFF}}) {
      for (std::size_t debut : {std::size_t{0}, std::size_t{1}, std::size_t{1000}}) {
        const std::size_t attendu = naif(premiers, debut, n, rac);
        // The function sees only the suffix and answers relative to it; adding debut gives naif's
        // index, and its "none" (size - debut) becomes size.
        ASSERT_EQ(indiceDecisif(premiers.data() + debut, premiers.size() - debut, n, rac) + debut, attendu)
            << "root " << rac << ", from " << debut;
      }
      ASSERT_EQ(indiceDecisif(grands.data(), grands.size(), n, rac), naif(grands, 0, n, rac));
      // Short blocks: every length from 0 to 70.
      for (std::size_t m = 0; m <= 70; ++m)
        ASSERT_EQ(indiceDecisif(premiers.data() + 1, m, n, rac),
                  std::min(naif(premiers, 1, n, rac) - 1, m));
    }
  }
}

TEST(Essai, cent_vingt_huit_bits_comme_les_restes) {
  const std::vector<i64> premiers = essai::premiersPremiers(2000);
  std::mt19937_64 alea(9);
  auto u = [&] { return static_cast<u128>(alea()) << 64 | alea(); };
  auto p = [&](std::size_t j) { return static_cast<u128>(premiers[j]); };
  std::vector<u128> nombres = {0, 1, 2, 4, ~u128{0}, ~u128{0} - 1, u128{1} << 127, (u128{1} << 64) + 1,
                               u128{18446744073709551557ULL} * 18446744073709551557ULL};
  for (int j = 0; j < 100; ++j) {
    nombres.push_back(u());
    nombres.push_back(u() >> (alea() % 128));
    nombres.push_back(p(alea() % 2000) * p(alea() % 2000) * p(alea() % 2000) * (alea() | 1));
  }
  for (u128 n : nombres) {
    const u64 hi = static_cast<u64>(n >> 64), lo = static_cast<u64>(n);
    SCOPED_TRACE(std::to_string(hi) + " * 2^64 + " + std::to_string(lo));
    // The root, exact up to 2^128 - 1.
    const u64 rac = racine128(n);
    ASSERT_LE(static_cast<u128>(rac) * rac, n);
    // At rac = 2^64 - 1 the sum rac + 1 would wrap to 0, so the upper check is left out there.
    if (rac < UINT64_MAX) {
      ASSERT_GT(static_cast<u128>(rac + 1) * (rac + 1), n);
    }
    EXPECT_EQ(arith::versU128(arith::depuisU128(n)), n);
    // The last two bounds exceed all 2000 primes, so only a divisor can stop the search before the
    // end.
    for (u64 borne : {rac, u64{100000}, UINT64_MAX}) {
      std::size_t attendu = premiers.size();
      for (std::size_t j = 0; j < premiers.size(); ++j)
        if (static_cast<u64>(premiers[j]) > borne || n % static_cast<u64>(premiers[j]) == 0) {
          attendu = j;
          break;
        }
      ASSERT_EQ(indiceDecisif128(premiers.data(), premiers.size(), n, borne), attendu) << "root " << borne;
    }
  }
  // Primes above 2^32 divide exactly their multiples.
  const u64 q = 4294967311ULL, q2 = 9223372036854775783ULL;  // primes
  // The first number is a multiple of q and gives index 0; the other three are multiples of q2
  // alone and give 1. The term 2 * q2 is computed in 64 bits and still fits, at 2^64 - 50.
  for (u128 n : {u128{q} * q * 3, u128{q2} * 5, u128{q2} * q2, u128{q2} * q2 + 2 * q2}) {
    const i64 diviseurs[] = {static_cast<i64>(q), static_cast<i64>(q2)};
    const std::size_t attendu = n % q == 0 ? 0 : n % q2 == 0 ? 1 : 2;
    EXPECT_EQ(indiceDecisif128(diviseurs, 2, n, UINT64_MAX), attendu);
  }
}

}  // namespace
