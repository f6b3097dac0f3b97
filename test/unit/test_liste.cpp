// The range listing against the test's own sieve, and how far it grows the store.
#include "range/liste.hpp"
#include "state/etat.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/memoire.hpp"
#include "support/fixtures.hpp"
#include "support/temp_dir.hpp"
#include "support/tube.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace premiers;
using essai::ecrireFichier;
using essai::lireFichier;

namespace {

// Each test starts from a store of just 2 and 3, feeds liste() its limits through a Console, then
// checks the captured text, w1 and both store files against values obtained without it.
class Liste : public essai::ExecutionNeuve {
 protected:
  void SetUp() override {
    essai::ExecutionNeuve::SetUp();
    ecrireFichier("liste1.txt", "2 3 ");
    ecrireFichier("NN1.txt", "2 3");
    lireEntete();
  }
  essai::RepertoireTemp dir_;
};

TEST_F(Liste, plages_comme_le_crible_et_stock_borne_par_la_racine) {
  // No upper limit in the table may pass 27449, the 3000th prime, or the expected primes would be
  // cut short.
  const auto crible = essai::premiersPremiers(3000);  // up to 27449
  struct { std::int64_t a, b; } plages[] = {
      {1, 2}, {1, 3}, {2, 3}, {3, 5}, {4, 6}, {5, 5}, {9, 9}, {25, 25}, {1, 1000},
      {1000, 1009}, {1010, 1012}, {7919, 7919}, {20000, 27449}, {1, 27449},
  };
  // The store is kept from one range to the next, so the bound below holds only because the root
  // of the upper limit never falls along the table.
  for (auto& pl : plages) {
    SCOPED_TRACE(std::to_string(pl.a) + ".." + std::to_string(pl.b));
    std::vector<std::int64_t> dedans;
    for (auto p : crible)
      if (p >= pl.a && p <= pl.b) dedans.push_back(p);
    std::string premiersTexte;
    for (auto p : dedans) {
      premiersTexte += ' ';
      premiersTexte += std::to_string(p);
      premiersTexte += " , ";
    }
    essai::Console console(std::to_string(pl.a) + " " + std::to_string(pl.b) + " 0 ");
    EXPECT_EQ(liste(), 1);
    std::string sortie = console.sortie();
    const std::string entete = " \n \n \t  Entre ces limites, les nombres premiers sont : ";
    const std::string compte = " \n \n \t  Il y a  " + std::to_string(dedans.size()) +
                               "  nombres premiers entre ces limites. \n \n \n ";
    // What comes before the heading is ignored; from there to the end, the output must match
    // exactly.
    auto debut = sortie.find(entete);
    ASSERT_NE(debut, std::string::npos);
    EXPECT_EQ(sortie.substr(debut + entete.size()), premiersTexte + compte);
    EXPECT_EQ(w1, static_cast<std::int64_t>(dedans.size()));
    // Never beyond the first prime above the root of the upper limit.
    std::int64_t rb = racine(pl.b), borne = 0;
    // borne is a rank counted from 1: for 1000 the root is 31, the next prime 37 has index 11, so
    // borne is 12.
    for (std::size_t j = 0; j < crible.size(); ++j)
      if (crible[j] > rb) {
        borne = static_cast<std::int64_t>(j + 1);
        break;
      }
    // The floor of 2 is the starting store: an upper limit of 2 gives borne 1, yet two entries are
    // already there.
    EXPECT_LE(np, std::max<std::int64_t>(borne, 2));
    EXPECT_EQ(lireFichier("NN1.txt"), std::to_string(np) + " " + std::to_string(Npremnp));
    EXPECT_EQ(lireFichier("liste1.txt"), essai::texteListe(static_cast<std::size_t>(np)));
  }
}

TEST_F(Liste, effectif_seul_sans_liste) {
  // The last input, 1 here and 0 above, leaves out the primes and keeps the count.
  essai::Console console("1 100000 1 ");
  EXPECT_EQ(liste(), 1);
  EXPECT_EQ(console.sortie().find("Entre ces limites"), std::string::npos);
  EXPECT_EQ(w1, 9592);
  // The store reaches 317, the first prime above 316 (the root of 100000), or stops short.
  EXPECT_LE(Npremnp, 317);
  EXPECT_EQ(lireFichier("NN1.txt"), std::to_string(np) + " " + std::to_string(Npremnp));
}

}  // namespace
