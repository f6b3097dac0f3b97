// The bounded search for the smallest prime factor: against numbers whose smallest factor
// is known by construction, with limits just below, at and above it, across the sieve's
// windows, and for the numbers whose residue modulo n vanishes.
#include "arith/borne.hpp"
#include "arith/courbes.hpp"
#include "arith/facteurs.hpp"

#include "support/zz.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

using namespace premiers::arith;
using NTL::ZZ;

namespace {

using essai::z;

// Plain trial division: the smallest prime factor of n up to limite, else 0.
u64 parDivision(const ZZ& n, u64 limite) {
  for (u64 d = 2; d <= limite; ++d)
    if (NTL::rem(n, static_cast<long>(d)) == 0) return d;
  return 0;
}

struct Cas {
  const char* nom;
  ZZ n;
  u64 plusPetit;  // its smallest prime factor
};

TEST(PlusPetitFacteurJusqua, JusteAvantAuEtApresLeFacteur) {
  // Two primes of 35 digits: a product whose full factorisation takes very long.
  const ZZ p35 = z("10000000000000000000000000000012423");
  const ZZ q35 = z("30000000000000000000000000000001051");
  const ZZ p31 = z("10000000000000000000000000000033");
  const Cas cas[] = {
      {"trois_fois_un_grand_premier", 3 * q35, 3},
      {"le_carre_d_un_premier_au_dessus_de_2_32", z(4294967311u) * z(4294967311u), 4294967311u},
      {"un_facteur_de_9_chiffres_devant_31_chiffres", 100000007 * p31, 100000007},
      {"un_facteur_de_8_chiffres_devant_70_chiffres", 99999989 * p35 * q35, 99999989},
      {"deux_facteurs_de_7_chiffres_devant_70", 9999991 * z(9999973) * p35 * q35, 9999973},
      {"au_bord_de_la_premiere_fenetre", 32771 * p35 * q35, 32771},
      // Past 2^27 the windows go several at once.
      {"un_facteur_dans_les_fenetres_en_parallele", z(218103811u) * p35 * q35, 218103811u},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(plusPetitFacteurJusqua(c.n, c.plusPetit - 1), 0u);
    EXPECT_EQ(plusPetitFacteurJusqua(c.n, c.plusPetit), c.plusPetit);
    EXPECT_EQ(plusPetitFacteurJusqua(c.n, c.plusPetit + 1000000), c.plusPetit);
  }
}

TEST(PlusPetitFacteurJusqua, SansFacteurSousLaLimite) {
  const ZZ p35 = z("10000000000000000000000000000012423");
  const ZZ q35 = z("30000000000000000000000000000001051");
  EXPECT_EQ(plusPetitFacteurJusqua(p35 * q35, 50000000), 0u);
  EXPECT_EQ(plusPetitFacteurJusqua(p35 * q35, 200000000), 0u);
  EXPECT_EQ(plusPetitFacteurJusqua(p35 * q35, 1), 0u);
  // A 39-digit product of two 20-digit primes, within 128 bits.
  const ZZ n39 = z("300000000000000001940000000000000002091");
  EXPECT_EQ(plusPetitFacteurJusqua(n39, 1000000000), 0u);
  // A prime: no factor below itself.
  EXPECT_EQ(plusPetitFacteurJusqua(q35, 100000000), 0u);
}

TEST(PlusPetitFacteurJusqua, ResiduNulModuloN) {
  // Every prime factor of n lies in the first window: the product of the window is 0
  // modulo n, and the first of them is still found.
  ZZ n(1);
  for (u64 p : {101u, 103u, 107u, 109u, 113u, 127u, 131u, 137u, 139u, 149u, 151u, 157u, 163u, 167u, 173u,
                179u, 181u, 191u, 193u, 197u})
    n *= static_cast<long>(p);
  ASSERT_GT(NTL::NumBits(n), 128);
  EXPECT_EQ(plusPetitFacteurJusqua(n, 1000), 101u);
  EXPECT_EQ(plusPetitFacteurJusqua(n, 100), 0u);
  EXPECT_EQ(plusPetitFacteurJusqua(n * n * 2, 100), 2u);
}

TEST(PlusPetitFacteurJusqua, ContreLaDivision) {
  // Random products of two to four primes, some below 2^20, some of 64 bits or more, with
  // limits around the smallest one; below 2^64 and beyond 128 bits both.
  std::mt19937_64 alea(12);
  for (int k = 0; k < 60; ++k) {
    ZZ n(1);
    const int nombre = 2 + static_cast<int>(alea() % 3);
    for (int j = 0; j < nombre; ++j) {
      const int bits = (alea() % 2) ? 3 + static_cast<int>(alea() % 18) : 40 + static_cast<int>(alea() % 60);
      ZZ p = NTL::NextPrime(NTL::RandomBits_ZZ(bits) + 2);
      n *= p;
    }
    const u64 limite = alea() % 300000;
    SCOPED_TRACE(n);
    EXPECT_EQ(plusPetitFacteurJusqua(n, limite), parDivision(n, limite));
  }
}

TEST(FacteurParCourbes, FacteursDe30A40BitsDevantUnGrandPremier) {
  // p of 30 to 40 bits times a prime of 190 bits, and p q r with q and r of 100 bits: the
  // curves find p (or a product of factors), always a proper divisor.
  const ZZ q100 = NTL::NextPrime(NTL::power2_ZZ(100) + 277);
  const ZZ r100 = NTL::NextPrime(NTL::power2_ZZ(100) * 3 + 1);
  const ZZ q190 = NTL::NextPrime(NTL::power2_ZZ(190) + 12345);
  int trouves = 0;
  for (long bits : {30L, 33L, 36L, 38L, 40L, 40L}) {
    const ZZ p = NTL::NextPrime(NTL::power2_ZZ(bits - 1) + bits * 1000003);
    for (const ZZ& n : {p * q190, p * q100 * r100}) {
      SCOPED_TRACE(n);
      const ZZ f = facteurParCourbes(n);
      if (f == 0) continue;
      EXPECT_TRUE(f > 1 && f < n && n % f == 0) << f;
      trouves += f == p;
    }
  }
  EXPECT_GE(trouves, 10);
  // No factor below 100 bits: none found.
  EXPECT_EQ(facteurParCourbes(q100 * r100), 0);
}

}  // namespace
