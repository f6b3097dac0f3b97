// The one choice between the sieve and primecount: ranges narrow beside their end go to
// the sieve, wider ones to two counts, and either way the count is the number of primes
// (known values of pi, and the sieve against primecount on both sides of the rule); the
// listing gives the primes in order, a block at a time.
#include "arith/choix.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace premiers::arith;

namespace {

TEST(Choix, crible_pour_les_intervalles_etroits) {
  struct Cas {
    i64 a, b;
    bool crible;
  };
  const i64 m26 = i64{1} << 26;
  const Cas cas[] = {
      {1, 1000, false},  // from the start: pi(b) is one count
      {2, 1000, false},
      {3, 1000, true},
      {3, m26 + 3, true},
      {3, m26 + 4, false},
      // Half of b^(2/3): 5 * 10^9 at 10^15.
      {1000000000000000, 1000004000000000, true},
      {1000000000000000, 1000010000000000, false},
  };
  for (const Cas& c : cas) EXPECT_EQ(parLeCrible(c.a, c.b), c.crible) << c.a << " " << c.b;
}

TEST(Choix, compte_des_deux_cotes_de_la_regle) {
  // pi(10^8) = 5761455, pi(10^9) = 50847534, pi(10^10) = 455052511.
  EXPECT_EQ(compterEntre(1, 100000000), 5761455);
  EXPECT_EQ(compterEntre(0, 1000000000), 50847534);
  EXPECT_EQ(compterEntre(1000000001, 10000000000), 455052511 - 50847534);
  EXPECT_EQ(compterEntre(100000001, 1000000000), 50847534 - 5761455);
  EXPECT_EQ(compterEntre(5, 4), 0);
  EXPECT_EQ(compterEntre(0, 1), 0);
  EXPECT_EQ(compterEntre(2, 2), 1);
  // Just narrow enough for the sieve, and just too wide, at 10^13: the same counts as
  // two counts of primecount.
  const i64 b = 10000000000000;
  for (const i64 largeur : {i64{1} << 26, (i64{1} << 26) + 1, i64{23000000}}) {
    const i64 a = b - largeur;
    EXPECT_EQ(compterEntre(a, b), pi(b) - pi(a - 1)) << largeur;
  }
}

TEST(Choix, liste_en_ordre_par_blocs) {
  std::vector<std::uint64_t> vus;
  listerEntre(0, 100, [&](std::span<const std::uint64_t> bloc) { vus.insert(vus.end(), bloc.begin(), bloc.end()); });
  const std::vector<std::uint64_t> attendus = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 41,
                                               43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97};
  EXPECT_EQ(vus, attendus);
  std::size_t n = 0;
  listerEntre(1000000, 2000000, [&](std::span<const std::uint64_t> bloc) { n += bloc.size(); });
  EXPECT_EQ(static_cast<i64>(n), compterEntre(1000000, 2000000));
  listerEntre(10, 5, [&](std::span<const std::uint64_t>) { ADD_FAILURE() << "an empty range gives nothing"; });
}

}  // namespace
