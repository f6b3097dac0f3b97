// The field's libraries behind src/arith: factorisation against a brute-force factoriser
// and by multiplying back, proven primality against the Miller-Rabin oracle, prime counts
// against a sieve, and the stops of the trial-division walks against a simulated walk.
#include "arith/butee.hpp"
#include "arith/comptage.hpp"
#include "arith/facteurs.hpp"
#include "arith/pari.hpp"
#include "support/oracle.hpp"

#include "support/zz.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace premiers::arith;
using NTL::ZZ;

namespace {

using essai::z;

// The primes up to n by a plain sieve.
std::vector<u64> crible(u64 n) {
  std::vector<bool> compose(n + 1, false);
  std::vector<u64> p;
  for (u64 i = 2; i <= n; ++i) {
    if (compose[i]) continue;
    p.push_back(i);
    for (u64 m = i * i; m <= n; m += i) compose[m] = true;
  }
  return p;
}

const std::vector<u64>& petits() {
  static const std::vector<u64> p = crible(2000000);
  return p;
}

// Brute force: trial division by every prime up to the root.
std::vector<Facteur64> forceBrute(u64 n) {
  std::vector<Facteur64> r;
  for (u64 p : petits()) {
    if (p * p > n) break;
    int e = 0;
    while (n % p == 0) {
      n /= p;
      ++e;
    }
    if (e) r.push_back({p, e});
  }
  if (n > 1) r.push_back({n, 1});
  return r;
}

ZZ produit(const std::vector<Facteur>& f) {
  ZZ x(1);
  for (const Facteur& e : f) x *= NTL::power(e.premier, e.exposant);
  return x;
}

void verifierFactorisation(const ZZ& n, const std::vector<Facteur>& f) {
  EXPECT_EQ(produit(f), n);
  for (std::size_t j = 0; j < f.size(); ++j) {
    EXPECT_GE(f[j].exposant, 1);
    EXPECT_TRUE(NTL::ProbPrime(f[j].premier, 40)) << f[j].premier;
    if (j) {
      EXPECT_LT(f[j - 1].premier, f[j].premier);
    }
  }
}

// The one conversion of ZZ: each value from its decimal text, at the edges of the words.
TEST(Conversion, machine_et_mots_comme_le_texte_decimal) {
  struct { const char* texte; std::vector<u64> mots; } mots[] = {
      {"0", {}},
      {"1", {1}},
      {"18446744073709551615", {UINT64_MAX}},
      {"18446744073709551616", {0, 1}},
      {"340282366920938463463374607431768211455", {UINT64_MAX, UINT64_MAX}},
      {"340282366920938463463374607431768211457", {1, 0, 1}},
  };
  for (const auto& e : mots) {
    SCOPED_TRACE(e.texte);
    EXPECT_EQ(versMots(z(e.texte)), e.mots);
    EXPECT_EQ(depuisMots(e.mots.data(), e.mots.size()), z(e.texte));
    if (e.mots.size() <= 2) {
      const u128 v = e.mots.empty() ? 0 : (e.mots.size() == 1 ? u128{e.mots[0]} : (u128{e.mots[1]} << 64) | e.mots[0]);
      EXPECT_TRUE(versU128(z(e.texte)) == v);
      EXPECT_EQ(depuisU128(v), z(e.texte));
    }
    if (e.mots.size() <= 1) {
      const u64 v = e.mots.empty() ? 0 : e.mots[0];
      EXPECT_EQ(versU64(z(e.texte)), v);
      EXPECT_EQ(depuisU64(v), z(e.texte));
    }
  }
  struct { const char* texte; i64 valeur; } signes[] = {
      {"-9223372036854775808", INT64_MIN}, {"-1", -1}, {"0", 0}, {"9223372036854775807", INT64_MAX}};
  for (const auto& e : signes) {
    SCOPED_TRACE(e.texte);
    EXPECT_EQ(versI64(z(e.texte)), e.valeur);
    EXPECT_EQ(depuisI64(e.valeur), z(e.texte));
  }
}

TEST(Factorisation, petits_nombres_comme_la_force_brute) {
  std::mt19937_64 alea(7);
  std::vector<u64> n;
  for (u64 x = 1; x <= 3000; ++x) n.push_back(x);
  for (int j = 0; j < 3000; ++j) n.push_back(alea() % 1000000000000ULL + 1);
  // Squares, cubes and products of two primes near 10^6, the worst cases of the splitter.
  for (u64 p : {999983ULL, 1000003ULL, 65521ULL, 4294967291ULL}) {
    n.push_back(p * p);
    if (p < 3000000) n.push_back(p * p * p);
    n.push_back(p * 999979ULL);
  }
  for (u64 x : n) {
    if (x > 4000000000000ULL) continue;
    SCOPED_TRACE(x);
    const auto f = factoriser64(x);
    const auto attendu = forceBrute(x);
    ASSERT_EQ(f.size(), attendu.size());
    for (std::size_t j = 0; j < f.size(); ++j) {
      EXPECT_EQ(f[j].premier, attendu[j].premier);
      EXPECT_EQ(f[j].exposant, attendu[j].exposant);
    }
  }
}

TEST(Factorisation, jusqua_2_64_et_au_dela) {
  const char* cas[] = {
      "1", "2", "18446744073709551615",                 // 2^64 - 1 = 3 5 17 257 641 65537 6700417
      "18446744073709551557",                          // the largest 64-bit prime
      "18446744073709551616",                          // 2^64
      "9223372036854775783",                           // the largest prime below 2^63
      "85070591730234615404675050015203263089",        // (2^63 - 25)^2, the square of a prime
      "300000000000000001940000000000000002091",       // two primes of 20 digits
      "1000000070000000000000000000003300000231",      // 100000007 x a 32-digit prime
      "340282366920938463463374607431768211457",       // 2^128 + 1
      "1000000000000000000000000000000000000000000000000000000000007",
  };
  for (const char* texte : cas) {
    SCOPED_TRACE(texte);
    ZZ n = z(texte);
    verifierFactorisation(n, factoriser(n));
  }
  EXPECT_TRUE(factoriser(ZZ(1)).empty());
  auto f = factoriser(z("300000000000000001940000000000000002091"));
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].premier, z("10000000000000000051"));
  auto g = factoriser(z("85070591730234615404675050015203263089"));
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].exposant, 2);
  // Repeated factors beyond 2^64 (PARI's side).
  ZZ q = z("18446744073709551629");  // the first prime above 2^64
  verifierFactorisation(q * q * q * 6, factoriser(q * q * q * 6));
}

// Factors above 2^768, which PARI proves by ECPP: each proven within PARI's stack, not
// its error. The numbers are built here: the first primes above 2^768 and 10^299 (NTL's
// NextPrime), and the first of them times 2^5 x 1000003.
TEST(Factorisation, facteurs_prouves_au_dela_de_2_768) {
  const ZZ p768 = NTL::NextPrime(NTL::power2_ZZ(768));
  const ZZ p299 = NTL::NextPrime(NTL::power(ZZ(10), 299));
  const struct { ZZ n; std::vector<Facteur> attendus; } cas[] = {
      {p768, {{p768, 1}}},
      {p768 * 32 * 1000003, {{ZZ(2), 5}, {ZZ(1000003), 1}, {p768, 1}}},
      {p299, {{p299, 1}}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.n);
    std::vector<Facteur> f;
    ASSERT_NO_THROW(f = factoriser(c.n));
    verifierFactorisation(c.n, f);
    ASSERT_EQ(f.size(), c.attendus.size());
    for (std::size_t j = 0; j < f.size(); ++j) {
      EXPECT_EQ(f[j].premier, c.attendus[j].premier);
      EXPECT_EQ(f[j].exposant, c.attendus[j].exposant);
    }
  }
}

TEST(Primalite, comme_l_oracle_et_prouvee_au_dela_de_2_64) {
  std::mt19937_64 alea(11);
  for (u64 x = 0; x < 5000; ++x) EXPECT_EQ(estPremier64(x), essai::estPremier(x)) << x;
  for (int j = 0; j < 20000; ++j) {
    u64 x = alea();
    ASSERT_EQ(estPremier64(x), essai::estPremier(x)) << x;
    ASSERT_EQ(estPremier(z(x)), essai::estPremier(x)) << x;
  }
  EXPECT_TRUE(estPremier(z("18446744073709551629")));
  EXPECT_FALSE(estPremier(z("18446744073709551629") * z("18446744073709551629")));
  EXPECT_TRUE(estPremier(z("10000000000000000000000000000033")));
  EXPECT_FALSE(estPremier(z("340282366920938463463374607431768211457")));  // 2^128 + 1
  EXPECT_FALSE(estPremier(ZZ(0)));
  EXPECT_FALSE(estPremier(ZZ(1)));
  EXPECT_TRUE(pari::demarree());
}

TEST(Comptage, pi_et_nieme_comme_le_crible) {
  const auto& p = petits();
  for (u64 x : {0ULL, 1ULL, 2ULL, 3ULL, 4ULL, 100ULL, 7919ULL, 7920ULL, 1999993ULL, 2000000ULL}) {
    i64 attendu = static_cast<i64>(std::upper_bound(p.begin(), p.end(), x) - p.begin());
    EXPECT_EQ(pi(static_cast<i64>(x)), attendu) << x;
  }
  for (std::size_t n : {1u, 2u, 3u, 1000u, 148933u}) EXPECT_EQ(nieme(static_cast<i64>(n)), static_cast<i64>(p[n - 1]));
  EXPECT_EQ(pi(1000000000000), 37607912018);
  EXPECT_EQ(nieme(1000000000), 22801763489);
  EXPECT_THROW(nieme(rangMax + 1), erreur_calcul);
}

TEST(Comptage, encadrement_de_pi) {
  for (i64 x : {1000LL, 999999LL, 1000000LL, 1234567LL, 100000000LL, 10000000000LL, 1000000000000LL}) {
    i64 bas = 0, haut = 0;
    encadrerPi(x, bas, haut);
    const i64 exact = pi(x);
    EXPECT_LE(bas, exact) << x;
    EXPECT_GE(haut, exact) << x;
    EXPECT_LT(haut - bas, exact / 50 + 1) << x;
  }
}

// The walks themselves, simulated with the sieve's primes.
u64 marcheFactorisation(u64 n) {
  for (u64 p : petits()) {
    if (n == 1) return p;  // unused: the loop ends on the division below
    const u64 r = static_cast<u64>(std::sqrt(static_cast<long double>(n)));
    if (r < p) return p;
    while (n % p == 0) n /= p;
    if (n == 1) return p;
  }
  return 0;
}

u64 marchePrimalite(u64 n) {
  for (u64 p : petits()) {
    const u64 r = static_cast<u64>(std::sqrt(static_cast<long double>(n)));
    if (n % p == 0 || r < p) return p;
  }
  return 0;
}

TEST(DernierEssai, factorisation_et_primalite_comme_la_marche) {
  std::mt19937_64 alea(3);
  std::vector<u64> n;
  for (u64 x = 2; x <= 5000; ++x) n.push_back(x);
  for (int j = 0; j < 5000; ++j) n.push_back(alea() % 1000000000ULL + 2);
  for (u64 p : {u64{1009}, u64{7919}, u64{104729}})  // repeated last factors, and p x q with q near p^2
    for (u64 m : {u64{1}, u64{2}, u64{6}, p, u64{104723}}) n.push_back(p * p * m);
  for (u64 x : n) {
    SCOPED_TRACE(x);
    EXPECT_EQ(dernierEssaiFactorisation(factoriser(z(x))), DernierEssai::de(static_cast<i64>(marcheFactorisation(x))));
    if (x >= 3) {
      const bool premier = estPremier64(x);
      EXPECT_EQ(dernierEssaiPrimalite(z(x), premier, z(plusPetitFacteur64(x))),
                DernierEssai::de(static_cast<i64>(marchePrimalite(x))));
    }
  }
  EXPECT_EQ(dernierEssaiFactorisation(factoriser(ZZ(1))), DernierEssai::aucun());
}

TEST(DernierEssai, aux_confins_de_2_63) {
  // A prime above 2^63: its walk would need the primes up to its root, ~3 * 10^9.
  ZZ grand = z("9223372036854775837");
  auto a = dernierEssaiFactorisation(factoriser(grand));
  EXPECT_EQ(a, DernierEssai::de(3037000507));  // the first prime above isqrt = 3037000499
  // A factor beyond 2^63 that divides twice: the walk would have to reach it.
  EXPECT_EQ(dernierEssaiFactorisation(factoriser(grand * grand)), DernierEssai::auDela());
  // The 40-digit number: the first prime above the root of its 32-digit factor.
  auto b = dernierEssaiFactorisation(factoriser(z("1000000070000000000000000000003300000231")));
  ASSERT_EQ(b.genre, DernierEssai::Genre::Premier);
  EXPECT_EQ(b, dernierEssaiAuDessus(NTL::SqrRoot(z("10000000000000000000000000000033"))));
  // Two primes of 20 digits: the smaller one is beyond 2^63 and is the walk's stop.
  EXPECT_EQ(dernierEssaiFactorisation(factoriser(z("300000000000000001940000000000000002091"))), DernierEssai::auDela());
  EXPECT_EQ(dernierEssaiAuDessus(z("9223372036854775783")), DernierEssai::auDela());
  EXPECT_EQ(dernierEssaiAuDessus(z("9223372036854775782")), DernierEssai::de(9223372036854775783));
}

TEST(DernierEssai, intervalle_comme_une_marche_par_nombre) {
  std::mt19937_64 alea(5);
  for (int j = 0; j < 400; ++j) {
    i64 a = static_cast<i64>(alea() % 2000000) + 1;
    if (j % 3 == 0) {
      i64 p = static_cast<i64>(petits()[alea() % 300]);
      a = std::max<i64>(1, p * p - static_cast<i64>(alea() % 60));
    }
    i64 b = a + static_cast<i64>(alea() % 300);
    u64 attendu = 0;
    for (i64 s = std::max<i64>(a, 5) | 1; s <= b; s += 2)
      attendu = std::max(attendu, marchePrimalite(static_cast<u64>(s)));
    SCOPED_TRACE(std::to_string(a) + ".." + std::to_string(b));
    EXPECT_EQ(dernierEssaiIntervalle(a, b), attendu ? DernierEssai::de(static_cast<i64>(attendu)) : DernierEssai::aucun());
  }
  EXPECT_EQ(dernierEssaiIntervalle(1, 4), DernierEssai::aucun());
  EXPECT_EQ(dernierEssaiIntervalle(1, 5), DernierEssai::de(3));
  EXPECT_EQ(dernierEssaiIntervalle(24, 24), DernierEssai::aucun());
  EXPECT_EQ(dernierEssaiIntervalle(9223372036854775000, 9223372036854775807), DernierEssai::de(3037000507));
}

// Primes just below a square p^2 above 2^53 whose double root, truncated, is p (one above
// the integer root): the walk tries p and stops at the next prime. A square itself stops
// at its root, a factor.
TEST(DernierEssai, intervalle_sous_un_carre_a_la_racine_en_double) {
  const struct { i64 p, ecart, suivant; } cas[] = {
      {94906379, 2, 94906381},    // the first such p
      {179424797, 6, 179424799},  // on a store of 10^7 primes, the 10000009th prime
  };
  for (const auto& c : cas) {
    const i64 s = c.p * c.p - c.ecart;
    SCOPED_TRACE(s);
    ASSERT_TRUE(essai::estPremier(static_cast<u64>(s)));
    ASSERT_TRUE(essai::estPremier(static_cast<u64>(c.p)) && essai::estPremier(static_cast<u64>(c.suivant)));
    ASSERT_EQ(static_cast<i64>(std::sqrt(static_cast<double>(s))), c.p);
    EXPECT_EQ(dernierEssaiIntervalle(s, s), DernierEssai::de(c.suivant));
    EXPECT_EQ(dernierEssaiIntervalle(s - 10, s), DernierEssai::de(c.suivant));
    EXPECT_EQ(dernierEssaiIntervalle(c.p * c.p, c.p * c.p), DernierEssai::de(c.p));
    // The factorisation and the primality test keep the integer root.
    EXPECT_EQ(dernierEssaiPrimalite(z(static_cast<u64>(s)), true, z(static_cast<u64>(s))), DernierEssai::de(c.p));
  }
}

}  // namespace
