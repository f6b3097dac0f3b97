// The program against its reference twin (trial division for every new prime, one prime
// walk per number in the range listing) on random dialogues over small stores: both must
// print the same bytes, end with the same status and leave the same store.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace essai;

namespace {

using i64 = std::int64_t;

struct Dialogue {
  std::size_t stock;  // the store starts with the first `stock` primes
  std::string saisie;
};

// A random dialogue touching every feature that walks or extends the store. Numbers are
// chosen around the store's reach: walks that stop just past its end (inside the sieve's
// window), ranges near the square of the last stored prime, listings that grow the store
// between two calculations.
Dialogue tirer(std::mt19937_64& alea) {
  auto entre = [&](i64 a, i64 b) { return a + static_cast<i64>(alea() % static_cast<std::uint64_t>(b - a + 1)); };
  const std::size_t tailles[] = {2, 3, 4, 10, 30, 100, 400};
  Dialogue d{tailles[alea() % 7], ""};
  const auto premiers = premiersPremiers(5000);
  i64 dernier = premiers[d.stock - 1];
  auto n = [](i64 x) { return std::to_string(x) + "\n"; };
  for (int etape = entre(3, 6); etape > 0; --etape) {
    switch (entre(0, 3)) {
      case 0: {  // calculation screen
        d.saisie += "2\n";
        for (int c = entre(1, 4); c > 0; --c) {
          switch (entre(0, 3)) {
            case 0: d.saisie += n(entre(1, 400)); break;
            case 1: d.saisie += "=" + n(entre(1, 600)); break;
            case 2: d.saisie += n(-entre(dernier, dernier + 3000)); break;
            default: d.saisie += "=" + n(-entre(dernier, dernier + 3000)); break;
          }
        }
        d.saisie += "0\n";
        break;
      }
      case 1: {  // factorisation: products whose factors lie just beyond the store
        d.saisie += "1\n";
        for (int c = entre(1, 3); c > 0; --c) {
          i64 p = premiers[static_cast<std::size_t>(entre(0, 1500))];
          i64 q = premiers[static_cast<std::size_t>(entre(0, 1500))];
          i64 x = entre(0, 2) == 0 ? entre(1, 2000000) : p * q * entre(1, 30);
          d.saisie += n(x) + (c > 1 ? "1\n" : "0\n");
        }
        break;
      }
      case 2: {  // range listing, often near the square of a prime of the store's reach
        i64 p = premiers[static_cast<std::size_t>(entre(0, 300))];
        i64 bas = entre(0, 1) ? p * p - entre(0, 60) : entre(1, 30000);
        if (bas < 1) bas = 1;
        i64 haut = bas + entre(0, 3000);
        d.saisie += "3\n" + n(bas) + n(haut) + n(entre(0, 1));
        break;
      }
      default: {  // decompositions into prime pieces: each piece a primality test
        d.saisie += "4\n1\n" + n(entre(1, 99999999)) + "0\n0\n";
        break;
      }
    }
  }
  d.saisie += "0\n";
  return d;
}

TEST(Differentiel, dialogues_aleatoires_memes_octets_que_la_reference) {
  std::mt19937_64 alea(20261231);
  for (int essai = 0; essai < 40; ++essai) {
    Dialogue d = tirer(alea);
    SCOPED_TRACE("dialogue " + std::to_string(essai) + ", store of " + std::to_string(d.stock) +
                 " primes: " + visible(d.saisie));
    Resultat obtenus[2];
    std::string listes[2], entetes[2];
    for (int cote = 0; cote < 2; ++cote) {
      RepertoireTemp dir(false);
      ecrireFichier(dir.fichier("liste1.txt"), texteListe(d.stock));
      ecrireFichier(dir.fichier("NN1.txt"), texteEntete(d.stock));
      Options o;
      if (cote == 1) o.programme = REFERENCE_BIN;
      obtenus[cote] = lancer(dir.chemin(), d.saisie, o);
      listes[cote] = lireFichier(dir.fichier("liste1.txt"));
      entetes[cote] = lireFichier(dir.fichier("NN1.txt"));
    }
    ASSERT_EQ(obtenus[0].statut, 1);
    EXPECT_EQ(obtenus[0].statut, obtenus[1].statut);
    EXPECT_TRUE(memesOctets(obtenus[0].sortie, obtenus[1].sortie));
    EXPECT_TRUE(listes[0] == listes[1]) << "lists of " << listes[0].size() << " and " << listes[1].size() << " bytes";
    EXPECT_EQ(entetes[0], entetes[1]);
    // And the store is sound: the first n primes, with their header.
    std::size_t np = static_cast<std::size_t>(std::stoll(entetes[0]));
    EXPECT_TRUE(listes[0] == texteListe(np));
    EXPECT_EQ(entetes[0], texteEntete(np));
    if (HasFailure()) break;
  }
}

}  // namespace
