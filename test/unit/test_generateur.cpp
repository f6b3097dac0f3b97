// The generator over libprimesieve: every prime of a range and nothing else, against
// Miller-Rabin, one by one and in blocks; started again elsewhere, or with no end in view;
// nothing past 2^63 - 1.
#include "arith/generateur.hpp"

#include "support/oracle.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using premiers::arith::entierMax;
using premiers::arith::Generateur;
using premiers::arith::premierMax;
using u64 = std::uint64_t;

namespace {

std::vector<u64> unParUn(Generateur& g) {
  std::vector<u64> v;
  for (u64 p = g.suivant(); p != 0; p = g.suivant()) v.push_back(p);
  EXPECT_EQ(g.suivant(), 0u);  // once ended, it stays ended
  return v;
}

std::vector<u64> parBlocs(Generateur& g) {
  std::vector<u64> v;
  for (auto b = g.bloc(); !b.empty(); b = g.bloc()) v.insert(v.end(), b.begin(), b.end());
  EXPECT_TRUE(g.bloc().empty());
  return v;
}

struct Plage {
  u64 debut, fin;
};

TEST(Generateur, chaque_premier_de_la_plage_et_rien_d_autre) {
  const Plage plages[] = {
      {0, 100},  {2, 2},  {3, 3},  {4, 4},  {14, 16}, {0, 1}, {10, 9},  // small, empty, reversed
      {1000000, 1010000},                        // many of the library's blocks
      {4294966000, 4294968500},                  // across 2^32
      {999999999000, 1000000001000},             // across 10^12
      {premierMax - 200, entierMax},             // the top: the last prime below 2^63 ends it
      {premierMax + 1, entierMax},               // no prime left below 2^63
  };
  for (const Plage& p : plages) {
    SCOPED_TRACE(::testing::Message() << "[" << p.debut << ", " << p.fin << "]");
    const std::vector<u64> attendus = p.fin < p.debut ? std::vector<u64>{} : essai::premiersEntre<u64>(p.debut, p.fin);
    Generateur g(p.debut, p.fin);
    EXPECT_EQ(unParUn(g), attendus);
    if (p.debut < premierMax - 1000) {  // the top costs the library a second each start
      g.partir(p.debut, p.fin);
      EXPECT_EQ(parBlocs(g), attendus);
    }
  }
}

TEST(Generateur, repart_d_ailleurs_en_cours_de_route) {
  // A thread's generator goes from slice to slice, started again before its end.
  Generateur g(1000, 2000000);
  for (int x = 0; x < 100; ++x) g.suivant();
  g.partir(5000000000, 5000001000);
  EXPECT_EQ(unParUn(g), essai::premiersEntre<u64>(5000000000, 5000001000));
  g.partir(10, 30);
  EXPECT_EQ(parBlocs(g), (std::vector<u64>{11, 13, 17, 19, 23, 29}));
}

TEST(Generateur, sans_fin_en_vue_comme_miller_rabin) {
  // The extension step's way: primes from a start on, as many as asked for.
  Generateur g;
  for (const u64 debut : {u64{0}, u64{15485864}, u64{1000000000000}}) {
    SCOPED_TRACE(debut);
    g.partirSansFin(debut);
    std::vector<u64> vus;
    for (int x = 0; x < 3000; ++x) vus.push_back(g.suivant());
    EXPECT_EQ(vus, essai::premiersEntre<u64>(debut, vus.back()));
  }
  g.partirSansFin(premierMax + 1);  // nothing left below 2^63: the library is not asked
  EXPECT_EQ(g.suivant(), 0u);
}

TEST(Generateur, sans_depart_rien) {
  Generateur g;
  EXPECT_FALSE(g.parti());
  EXPECT_EQ(g.suivant(), 0u);
  EXPECT_TRUE(g.bloc().empty());
}

}  // namespace
