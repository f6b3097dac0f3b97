// The primality test: verdicts, S left unchanged, and what it does to the store.
#include "concat/prem.hpp"
#include "state/etat.hpp"
#include "store/croissance/croissance.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/memoire.hpp"
#include "support/fixtures.hpp"
#include "support/temp_dir.hpp"
#include "support/voies.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace premiers;
using essai::lireFichier;

namespace {

class Prem : public essai::StockTemporaire {
 protected:
  int tester(const NTL::ZZ& valeurS) {
    S = valeurS;
    int res = prem();
    EXPECT_EQ(S, valeurS);
    return res;
  }
  void stockAttendu(std::size_t n) {
    EXPECT_EQ(lireFichier("liste1.txt"), essai::texteListe(n));
    EXPECT_EQ(lireFichier("NN1.txt"), essai::texteEntete(n));
    EXPECT_EQ(np, static_cast<i64>(n));
    EXPECT_EQ(Npremnp, essai::premiersPremiers(n).back());
  }
};

NTL::ZZ zz(const char* texte) { return NTL::conv<NTL::ZZ>(texte); }

TEST_F(Prem, zero_un_deux_sans_ouvrir_de_fichier) {
  // No store at all: opening the list would throw.
  for (auto [valeurS, attendu] : {std::pair{0, 0}, {1, 0}, {2, 1}}) {
    SCOPED_TRACE(valeurS);
    int res = -1;
    EXPECT_NO_THROW(res = tester(NTL::ZZ(valeurS)));
    EXPECT_EQ(res, attendu);
  }
  EXPECT_FALSE(essai::existe("liste1.txt"));
  EXPECT_FALSE(essai::existe("NN1.txt"));
}

TEST_F(Prem, cas_limites_sur_un_stock_neuf) {
  struct Cas { long valeurS; int attendu; std::size_t premiersApres; };
  const Cas table[] = {
      {3, 1, 2},   // floor(sqrt 3) = 1 is below the first trial prime 2
      {4, 0, 2},   // 2 divides and floor(sqrt 4) = 2 is not below 2
      {9, 0, 2},   // 3 divides, root 3
      {25, 0, 3},  // 5 appended, then it divides
      {49, 0, 4},  // 5 and 7 appended
      {97, 1, 5},  // 5, 7, 11 appended; 11 is above floor(sqrt 97) = 9
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.valeurS);
    essai::nouvelleExecution();
    initialiserStock();
    lireEntete();
    EXPECT_EQ(tester(NTL::ZZ(c.valeurS)), c.attendu);
    stockAttendu(c.premiersApres);
  }
  EXPECT_EQ(lireFichier("liste1.txt"), "2 3 5 7 11 ");
  EXPECT_EQ(lireFichier("NN1.txt"), "5 11");
}

TEST_F(Prem, test_fini_dans_la_liste_ne_touche_a_rien) {
  stockDe(50);  // up to 229
  for (long valeurS : {97L, 221L, 229L, 227L * 229L, 5L * 229L * 229L}) {
    SCOPED_TRACE(valeurS);
    tester(NTL::ZZ(valeurS));
    stockAttendu(50);
  }
}

TEST_F(Prem, comme_la_division_naive_jusqu_a_30000) {
  initialiserStock();
  lireEntete();
  const std::vector<std::int64_t> p = essai::premiersPremiers(50);  // up to 229, beyond the first prime above sqrt(30000)
  std::int64_t dernierEssai = 3;  // the largest trial prime a test reached
  for (std::int64_t n = 0; n <= 30000; ++n) {
    bool premier = n >= 2;
    for (std::int64_t q : p) {
      if (q * q > n) {
        if (n >= 3) dernierEssai = std::max(dernierEssai, q);
        break;
      }
      if (n % q == 0) {
        premier = (n == q);
        dernierEssai = std::max(dernierEssai, q);
        break;
      }
    }
    ASSERT_EQ(tester(NTL::ZZ(n)), premier ? 1 : 0) << n;
  }
  auto rang = std::find(p.begin(), p.end(), dernierEssai) - p.begin() + 1;
  stockAttendu(static_cast<std::size_t>(rang));
}

TEST_F(Prem, grands_nombres) {
  struct Cas { const char* valeurS; int attendu; std::int64_t dernierPremier; };
  const Cas table[] = {
      {"999999999989", 1, 1000003},                  // prime; the walk goes past 999999
      {"9223372036854775809", 0, 3},                 // 2^63 + 1, divisible by 3
      {"10007000000000370259", 0, 10007},            // 10007 * 1000000000000037, above 2^63
      {"18446744073709551617", 0, 274177},           // 2^64 + 1 = 274177 * 67280421310721
      {"55340232221128654848", 0, 3},                // 3 * 2^64, the walk stops at 2
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.valeurS);
    essai::nouvelleExecution();
    initialiserStock();
    lireEntete();
    EXPECT_EQ(tester(zz(c.valeurS)), c.attendu);
    EXPECT_EQ(Npremnp, c.dernierPremier);
    EXPECT_EQ(lireFichier("NN1.txt"), std::to_string(np) + " " + std::to_string(Npremnp));
    EXPECT_EQ(lireFichier("liste1.txt"), essai::texteListe(static_cast<std::size_t>(np)));
  }
}

// Composites beyond 170 bits, where the smallest factor is looked for only as far as the
// list may grow: the store ends exactly where the walk would stop when it fits, and stays
// as it was (the verdict unchanged) when it does not.
TEST_F(Prem, grands_composes_facteur_cherche_jusqu_ou_la_liste_peut_aller) {
  const NTL::ZZ p35 = zz("10000000000000000000000000000012423");
  const NTL::ZZ q35 = zz("30000000000000000000000000000001051");
  struct Cas { const char* nom; NTL::ZZ valeurS; std::int64_t dernierPremier; };
  const Cas table[] = {
      {"facteur_de_5_chiffres", 10007 * p35 * q35, 10007},
      {"facteur_au_dela_de_2_20", 1000003 * p35 * q35, 1000003},
      {"deux_petits_facteurs", 1000003 * NTL::ZZ(1009) * p35 * q35, 1009},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.nom);
    essai::nouvelleExecution();
    stockDe(100);  // up to 541
    EXPECT_EQ(tester(c.valeurS), 0);
    EXPECT_EQ(Npremnp, c.dernierPremier);
    EXPECT_EQ(lireFichier("NN1.txt"), std::to_string(np) + " " + std::to_string(Npremnp));
    EXPECT_EQ(lireFichier("liste1.txt"), essai::texteListe(static_cast<std::size_t>(np)));
  }
  // A list allowed 2000 bytes reaches about 400 primes (up to 2741): 10007 is beyond, and
  // so is any factor of the product of the two 35-digit primes.
  essai::imposerMoyens([] {
    Moyens m;
    m.tailleMax = 2000;
    return m;
  });
  for (const NTL::ZZ& valeurS : {10007 * p35 * q35, p35 * q35}) {
    SCOPED_TRACE(valeurS);
    essai::nouvelleExecution();
    stockDe(100);
    EXPECT_EQ(tester(valeurS), 0);
    stockAttendu(100);
  }
  essai::imposerMoyens(nullptr);
}

}  // namespace
