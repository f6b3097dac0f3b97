// The range listing: primes against a plain sieve and Miller-Rabin, store growth against
// one prime walk per number (trial division), limits up to 2^63 - 1.
#include "state/etat.hpp"
#include "store/croissance/intervalle.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/memoire.hpp"
#include "support/fixtures.hpp"
#include "support/temp_dir.hpp"
#include "support/voies.hpp"

#include "support/oracle.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace premiers;
using essai::lireFichier;

namespace {

constexpr i64 maxI64 = std::numeric_limits<i64>::max();

using essai::estPremier;

// Stores of the first m primes, in the test's own directory.
void poserStock(std::size_t m) {
  essai::ecrireFichier("liste1.txt", essai::texteListe(m));
  essai::ecrireFichier("NN1.txt", essai::texteEntete(m));
  lireEntete();
}

struct Fin {
  std::vector<i64> premiers;
  std::string liste, entete;
  i64 np, Npremnp;
};

Fin finir(std::vector<i64> p) {
  return {std::move(p), lireFichier("liste1.txt"), lireFichier("NN1.txt"), np, Npremnp};
}

// The range sieve, primes collected.
Fin parCrible(std::size_t m, i64 debut, i64 fin) {
  essai::nouvelleExecution();
  essai::voiesDeReference(false);
  poserStock(m);
  std::vector<i64> vus;
  i64 compte;
  {
    FluxListe flux;
    compte = premiersEntre(flux, debut, fin, [&](const i64* p, std::size_t n) {
                 vus.insert(vus.end(), p, p + n);
               }).compte;
  }
  EXPECT_EQ(compte, static_cast<i64>(vus.size()));
  return finir(vus);
}

// One prime walk per odd number from 5 on, trial division throughout.
Fin parMarches(std::size_t m, i64 debut, i64 fin) {
  essai::nouvelleExecution();
  essai::voiesDeReference(true);
  poserStock(m);
  std::vector<i64> vus;
  for (i64 n = std::max<i64>(debut, 1); n <= 3 && n <= fin; ++n)
    if (n >= 2) vus.push_back(n);
  i64 s = std::max<i64>(debut, 5);
  if (s % 2 == 0) ++s;
  {
    FluxListe flux;
    for (; s <= fin; s += 2) {
      Marche marche(flux);
      int verdict = 0;
      while (verdict == 0) {
        i64 p = marche.suivant();
        if (s % p == 0) verdict = 2;
        if (racine(s) < p) verdict = 1;
      }
      marche.terminer();
      if (verdict == 1) vus.push_back(s);
      if (s > fin - 2) break;
    }
  }
  essai::voiesDeReference(false);
  return finir(vus);
}

class Crible : public essai::ExecutionNeuve {
 protected:
  essai::RepertoireTemp dir;
};

struct Cas {
  std::size_t stock;  // primes stored before
  i64 debut, fin;
};

// The growth must match one walk per number: ranges on small stores, near the square of
// the last stored prime, across many small windows.
TEST_F(Crible, comme_une_marche_par_nombre) {
  std::vector<Cas> cas = {
      {2, 1, 30},   {2, 1, 10},   {2, 2, 2},     {2, 3, 3},     {2, 1, 1},      {2, 4, 4},
      {2, 24, 28},  {2, 8, 20},   {4, 1, 52},    {4, 1, 53},    {4, 48, 50},    {4, 120, 122},
      {3, 24, 26},  {3, 25, 25},  {3, 26, 36},   {5, 120, 122}, {5, 121, 121},  {5, 119, 170},
      {10, 1, 2000}, {10, 840, 842}, {10, 841, 841}, {25, 9400, 9420}, {2, 1, 5000}, {6, 168, 170},
      {2, 100000, 100400}, {30, 12000, 13000}, {2, 999900, 1000000},
  };
  std::mt19937_64 g(2024);
  for (int x = 0; x < 40; ++x) {
    std::size_t m = 2 + g() % 40;
    i64 P = essai::premiersPremiers(m).back();
    i64 centre = P * P + static_cast<i64>(g() % 200) - 100;
    i64 a = std::max<i64>(1, centre - static_cast<i64>(g() % 300));
    cas.push_back({m, a, a + static_cast<i64>(g() % 600)});
  }
  for (const Cas& c : cas) {
    SCOPED_TRACE(::testing::Message() << "stock " << c.stock << ", [" << c.debut << ", " << c.fin << "]");
    Fin attendu = parMarches(c.stock, c.debut, c.fin);
    Fin obtenu = parCrible(c.stock, c.debut, c.fin);
    EXPECT_EQ(obtenu.premiers, attendu.premiers);
    EXPECT_EQ(obtenu.liste, attendu.liste);
    EXPECT_EQ(obtenu.entete, attendu.entete);
    EXPECT_EQ(obtenu.np, attendu.np);
    EXPECT_EQ(obtenu.Npremnp, attendu.Npremnp);
    EXPECT_EQ(obtenu.premiers, essai::premiersEntre<i64>(c.debut, c.fin));
  }
}

TEST_F(Crible, plusieurs_blocs_comme_un_crible_simple) {
  // 20 million numbers come in many blocks of the library; the store grows to the prime
  // after the root of the last prime below the limit (4481, after 4472 = the root of
  // 19999999).
  essai::nouvelleExecution();
  poserStock(2);
  std::vector<i64> vus;
  BilanIntervalle b;
  {
    FluxListe flux;
    b = premiersEntre(flux, 1, 20000000,
                              [&](const i64* p, std::size_t n) { vus.insert(vus.end(), p, p + n); });
  }
  EXPECT_EQ(b.compte, 1270607);
  ASSERT_EQ(vus.size(), 1270607u);
  std::vector<i64> attendus = essai::premiersPremiers(1270607);
  EXPECT_EQ(vus, attendus);
  EXPECT_EQ(Npremnp, 4481);
  EXPECT_EQ(lireFichier("NN1.txt"), std::to_string(np) + " 4481");
  EXPECT_EQ(lireFichier("liste1.txt"), essai::texteListe(static_cast<std::size_t>(np)));
  EXPECT_EQ(b.ajoutes, np - 2);

  // Counting only gives the same count and the same store.
  essai::nouvelleExecution();
  poserStock(2);
  FluxListe flux;
  EXPECT_EQ(premiersEntre(flux, 1, 20000000, {}).compte, 1270607);
  EXPECT_EQ(Npremnp, 4481);
}

TEST_F(Crible, bornes_jusqu_a_2_puissance_63_moins_1) {
  // The odd numbers of [2^63 - 23, 2^63 - 1] are all composite, with smallest factors up
  // to 157: a fresh store grows to 157, as the walks would grow it, and no step overflows.
  Fin attendu = parMarches(2, maxI64 - 23, maxI64);
  Fin obtenu = parCrible(2, maxI64 - 23, maxI64);
  EXPECT_TRUE(obtenu.premiers.empty());
  EXPECT_EQ(obtenu.liste, attendu.liste);
  EXPECT_EQ(obtenu.entete, attendu.entete);
  EXPECT_EQ(obtenu.Npremnp, 157);
  Fin seul = parCrible(2, maxI64, maxI64);
  EXPECT_TRUE(seul.premiers.empty());
  EXPECT_EQ(seul.Npremnp, 7);  // 2^63 - 1 = 7 * 7 * 73 * ...
}

TEST_F(Crible, grands_nombres_avec_un_stock_suffisant) {
  // Around 10^12 with the primes up to 10^6 stored: nothing to add, primes as Miller-Rabin.
  essai::nouvelleExecution();
  poserStock(78499);  // the last stored prime is the first above 10^6
  std::string avant = lireFichier("liste1.txt");
  std::vector<i64> vus;
  {
    FluxListe flux;
    premiersEntre(flux, 999999990000, 1000000010000,
                          [&](const i64* p, std::size_t n) { vus.insert(vus.end(), p, p + n); });
  }
  EXPECT_EQ(vus, essai::premiersEntre<i64>(999999990000, 1000000010000));
  EXPECT_EQ(lireFichier("liste1.txt"), avant);
  EXPECT_EQ(np, 78499);
}

TEST_F(Crible, plus_haut_avec_un_grand_stock) {
  // Around 7.8 * 10^13 with the first 600000 primes stored, past the root (8.8 million):
  // nothing is added, and the primes are those of Miller-Rabin.
  essai::nouvelleExecution();
  poserStock(600000);  // last stored prime 8960453
  const i64 a = 78000000000000;
  std::vector<i64> vus;
  {
    FluxListe flux;
    premiersEntre(flux, a, a + 3000, [&](const i64* p, std::size_t n) { vus.insert(vus.end(), p, p + n); });
  }
  EXPECT_EQ(vus, essai::premiersEntre<i64>(a, a + 3000));
  EXPECT_EQ(np, 600000);
}

TEST_F(Crible, taille_de_la_liste) {
  // Sizes of the first n primes' lists, up to the first prime above 10^7.
  std::vector<i64> p = essai::premiersPremiers(664580);
  i64 taille = 0;
  for (std::size_t n = 1; n <= p.size(); ++n) {
    taille += static_cast<i64>(std::to_string(p[n - 1]).size()) + 1;
    if (n >= 2 && (n < 2000 || n % 9973 == 0 || n + 2 >= p.size())) {
      ASSERT_EQ(tailleListe(static_cast<i64>(n), p[n - 1]), taille) << n;
    }
  }
  EXPECT_EQ(tailleListe(5, 11), 11);
  EXPECT_EQ(tailleListe(2, 3), 4);
  EXPECT_EQ(tailleListe(3, 11), -1);   // 11 cannot be the third prime
  EXPECT_EQ(tailleListe(30, 7), -1);
  EXPECT_EQ(tailleListe(1, 2), -1);
}

}  // namespace
