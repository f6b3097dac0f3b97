// The machine integers' own factorisation and primality proof against PARI: every
// factorisation multiplies back to n in increasing primes that PARI proves, and the
// verdict on n itself is PARI's; on random numbers of every size, on the families where
// a mistake would hide (Carmichael numbers, strong pseudoprimes to base 2, squares of
// primes, products of two close primes) and at the edge of 2^64.
//
// The random part takes 20,000 numbers; PREMIERS_ESSAI_NOMBRES=1000000 runs a million
// (about 20 s on a Release build).
#include "arith/facteurs.hpp"
#include "arith/pari.hpp"
#include "support/oracle.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace premiers::arith;

namespace {

__extension__ typedef unsigned __int128 u128;

// PARI's proven verdict on n.
bool premierSelonPari(u64 n) {
  std::string erreur;
  const int v = pari::estPremier(n == 0 ? pari::Mots{} : pari::Mots{n}, erreur);
  EXPECT_GE(v, 0) << erreur;
  return v == 1;
}

// n's factorisation and primality against PARI; false (with a message) at the first fault.
::testing::AssertionResult commePari(u64 n) {
  const std::vector<Facteur64> f = factoriser64(n);
  u128 produit = 1;
  for (std::size_t j = 0; j < f.size(); ++j) {
    if (f[j].exposant < 1) return ::testing::AssertionFailure() << n << ": exponent " << f[j].exposant;
    if (j > 0 && f[j - 1].premier >= f[j].premier) return ::testing::AssertionFailure() << n << ": factors not increasing";
    if (!premierSelonPari(f[j].premier)) return ::testing::AssertionFailure() << n << ": " << f[j].premier << " is not prime";
    for (int e = 0; e < f[j].exposant; ++e) {
      produit *= f[j].premier;
      if (produit > n) return ::testing::AssertionFailure() << n << ": the factors multiply past n";
    }
  }
  if (n >= 1 && produit != n) return ::testing::AssertionFailure() << n << ": the factors multiply to " << static_cast<u64>(produit);
  const bool premier = n >= 2 && premierSelonPari(n);
  if (estPremier64(n) != premier) return ::testing::AssertionFailure() << n << ": estPremier64 says " << !premier;
  if (premier != (f.size() == 1 && f[0].exposant == 1)) return ::testing::AssertionFailure() << n << ": a prime is its own factorisation";
  return ::testing::AssertionSuccess();
}

// The strong probable prime test to base 2, plain: to tell that a family does hold the
// pseudoprimes it is meant for.
bool fortBase2(u64 n) {
  u64 d = n - 1;
  int s = 0;
  while (d % 2 == 0) {
    d /= 2;
    ++s;
  }
  u64 x = essai::detail::puissanceMod(2, d, n);
  if (x == 1 || x == n - 1) return true;
  for (int r = 1; r < s; ++r) {
    x = essai::detail::mulMod(x, x, n);
    if (x == n - 1) return true;
  }
  return false;
}

u64 premierSuivant(u64 x) {
  while (!essai::estPremier(x)) ++x;
  return x;
}

TEST(Facteurs64, comme_pari_sur_des_nombres_au_hasard) {
  const char* texte = std::getenv("PREMIERS_ESSAI_NOMBRES");
  const long nombre = texte != nullptr ? std::atol(texte) : 20000;
  std::mt19937_64 alea(2024);
  for (long j = 0; j < nombre; ++j) {
    // Half of full width, the rest of every width from 2 to 63 bits.
    const int bits = j % 2 == 0 ? 64 : 2 + static_cast<int>(alea() % 62);
    const u64 n = bits == 64 ? alea() : (alea() >> (64 - bits)) | (u64{1} << (bits - 1));
    ASSERT_TRUE(commePari(n));
  }
  for (u64 n = 0; n < 3000; ++n) ASSERT_TRUE(commePari(n));
}

TEST(Facteurs64, pseudopremiers_et_carmichael) {
  // Carmichael numbers (6k + 1)(12k + 1)(18k + 1) with three prime factors, up to 2^64.
  int carmichael = 0;
  for (u64 k = 1; k < 240000; ++k) {
    const u64 a = 6 * k + 1, b = 12 * k + 1, c = 18 * k + 1;
    if (!essai::estPremier(a) || !essai::estPremier(b) || !essai::estPremier(c)) continue;
    const u128 n = static_cast<u128>(a) * b * c;
    if (n >> 64 != 0) break;
    ++carmichael;
    ASSERT_TRUE(commePari(static_cast<u64>(n)));
    ASSERT_FALSE(estPremier64(static_cast<u64>(n)));
  }
  EXPECT_GT(carmichael, 1000);
  // p (2p - 1) with both prime is a pseudoprime to base 2 when 2p - 1 is 1 or 7 modulo 8,
  // often a strong one: those pass the first half of the test and must fail the second.
  std::mt19937_64 alea(5);
  int forts = 0;
  for (int j = 0; j < 100000 && forts < 300; ++j) {
    const u64 p = premierSuivant((alea() >> 33) | 3);
    const u64 q = 2 * p - 1;
    if ((q % 8 != 1 && q % 8 != 7) || !essai::estPremier(q)) continue;
    const u64 n = p * q;
    if (!fortBase2(n)) continue;
    ++forts;
    ASSERT_TRUE(commePari(n));
  }
  EXPECT_EQ(forts, 300);
  // Strong pseudoprimes to many bases at once, and the squares of the two primes whose
  // squares pass the base-2 test (1093 and 3511).
  for (u64 n : {2047ULL, 3215031751ULL, 2152302898747ULL, 3474749660383ULL, 341550071728321ULL,
                3825123056546413051ULL, 1093ULL * 1093, 3511ULL * 3511})
    ASSERT_TRUE(commePari(n));
}

TEST(Facteurs64, carres_puissances_et_semipremiers_proches) {
  std::mt19937_64 alea(9);
  std::vector<u64> n;
  // The largest primes below 2^32 and 2^21, squared and cubed; 2^63, 3^40, 2^64 - 1.
  for (u64 p : {4294967291ULL, 4294967279ULL, 65521ULL, 2097143ULL, 2039ULL, 2053ULL}) {
    n.push_back(p * p);
    if (p < 2642245) n.push_back(p * p * p);
  }
  for (u64 x : {u64{1} << 63, u64{12157665459056928801ULL}, ~u64{0}, ~u64{0} - 1}) n.push_back(x);
  auto produit = [&n](u64 a, u64 b) {
    u64 x = 0;
    if (!__builtin_mul_overflow(a, b, &x)) n.push_back(x);
  };
  for (int j = 0; j < 400; ++j) {
    // Two primes of 20 to 32 bits: close ones (p and the next prime), random ones, and
    // a prime squared times another.
    const int bits = 20 + static_cast<int>(alea() % 13);
    const u64 p = premierSuivant((alea() >> (64 - bits)) | (u64{1} << (bits - 1)));
    produit(p, premierSuivant(p + 1));
    produit(p, p);
    produit(p, premierSuivant((alea() >> (64 - bits)) | (u64{1} << (bits - 1))));
    if (bits <= 21) produit(p * p, premierSuivant(alea() >> 44));
  }
  for (u64 x : n) {
    ASSERT_TRUE(commePari(x));
  }
  // Exact answers by construction.
  const std::vector<Facteur64> f = factoriser64(4294967291ULL * 4294967279ULL);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].premier, 4294967279ULL);
  EXPECT_EQ(f[1].premier, 4294967291ULL);
  const std::vector<Facteur64> g = factoriser64(~u64{0});  // 3 5 17 257 641 65537 6700417
  ASSERT_EQ(g.size(), 7u);
  EXPECT_EQ(g.back().premier, 6700417u);
}

TEST(Facteurs64, au_bord_de_2_64) {
  // The primes just below 2^64, and the next prime, which must fit in 64 bits.
  const u64 plusGrand = ~u64{0} - 58;  // 2^64 - 59
  EXPECT_TRUE(estPremier64(plusGrand));
  EXPECT_TRUE(estPremier64(~u64{0} - 82));  // 2^64 - 83
  for (u64 x = plusGrand + 1; x != 0; ++x) EXPECT_FALSE(estPremier64(x)) << x;
  EXPECT_EQ(premierApres(~u64{0} - 83), ~u64{0} - 82);
  EXPECT_EQ(premierApres(~u64{0} - 82), plusGrand);
  EXPECT_EQ(premierApres(plusGrand), 0u);
  EXPECT_EQ(premierApres(~u64{0}), 0u);
  for (u64 x = ~u64{0} - 300; x != 0; ++x) ASSERT_TRUE(commePari(x));
  // The next prime: the first that PARI proves above n.
  std::mt19937_64 alea(13);
  for (int j = 0; j < 3000; ++j) {
    const u64 n = j < 10 ? static_cast<u64>(j) : alea() >> (alea() % 60);
    if (n >= plusGrand) continue;
    const u64 p = premierApres(n);
    ASSERT_GT(p, n);
    ASSERT_TRUE(premierSelonPari(p)) << n;
    for (u64 x = n + 1; x < p; ++x) ASSERT_FALSE(premierSelonPari(x)) << n;
  }
  EXPECT_EQ(plusPetitFacteur64(91), 7u);
  EXPECT_EQ(plusPetitFacteur64(4294967291ULL * 4294967279ULL), 4294967279ULL);
}

}  // namespace
