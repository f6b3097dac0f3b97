// The runs of a fixed difference and the gaps' histogram over a range cut into pieces
// (at least 2^24 numbers each): the pieces joined give what one pass of a sieve gives.
#include "commandes/histogramme.hpp"
#include "commandes/suites.hpp"
#include "support/oracle.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace premiers;

namespace {

TEST(Suites, en_morceaux_comme_d_un_seul_tenant) {
  constexpr std::uint64_t borne = 100000000;
  const std::vector<std::uint64_t> p = essai::crible(borne);
  for (std::uint64_t a : {std::uint64_t{0}, std::uint64_t{12345678}}) {
    // Runs of 2 (twins inside triplets joined), of 6 with 3 primes or more, of 30.
    for (auto [d, l] : {std::pair<std::uint64_t, std::uint64_t>{2, 2}, {6, 3}, {6, 2}, {30, 2}}) {
      std::uint64_t attendu = 0, longueur = 0, avant = 0;
      for (std::uint64_t q : p) {
        if (q < a) continue;
        if (longueur > 0 && q - avant == d) {
          ++longueur;
        } else {
          attendu += longueur >= l;
          longueur = 1;
        }
        avant = q;
      }
      attendu += longueur >= l;
      EXPECT_EQ(commandes::compterSuites(static_cast<std::int64_t>(d), static_cast<std::int64_t>(l), a, borne),
                attendu)
          << a << " " << d << " " << l;
    }
    std::vector<std::uint64_t> compte;
    std::uint64_t plusGrand = 0, apres = 0, avant = 0;
    for (std::uint64_t q : p) {
      if (q < a) continue;
      if (avant != 0) {
        const std::uint64_t g = q - avant;
        if (compte.size() <= g) compte.resize(g + 1);
        ++compte[g];
        if (g > plusGrand) {
          plusGrand = g;
          apres = avant;
        }
      }
      avant = q;
    }
    for (unsigned fils : {1u, 4u}) {
      const commandes::Ecarts e = commandes::ecartsEntre(a, borne, fils);
      EXPECT_EQ(e.compte, compte);
      EXPECT_EQ(e.plusGrand, plusGrand);
      EXPECT_EQ(e.apres, apres);
    }
  }
}

}  // namespace
