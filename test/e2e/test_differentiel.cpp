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
          i64 x = 0;
          switch (entre(0, 5)) {
            case 0: x = entre(1, 2000000); break;
            case 1: x = 1; break;
            case 2: x = premiers[static_cast<std::size_t>(entre(0, 4999))]; break;  // a prime
            case 3: x = p * p * entre(1, 30); break;                                // a repeated factor
            default: x = p * q * entre(1, 30); break;
          }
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

// One feature run at a time over a small store, with a size limit that some of the runs'
// growth passes (PREMIERS_TAILLE_MAX or a file-size limit). Where the reference's store fits
// the limit, the program matches it byte for byte and says nothing; where it does not, the
// program prints the same answer, says one line on standard error and leaves the store as
// it was (a concatenation analysis, whose pieces grow the store one after the other, may
// keep the growth of the pieces that fit).
struct Course {
  std::size_t stock;
  std::string saisie;
  bool analyse;  // a concatenation analysis
  bool calcul;   // the calculation screen, whose status line shows the store
};

// The answer line of [=K] or [=-K]: " \n \n \t R eme nombre premier :    [ R : P ] ".
std::string reponseCalcul(const std::string& sortie) {
  const std::size_t milieu = sortie.find(" eme nombre premier : ");
  if (milieu == std::string::npos) return "";
  const std::size_t debut = sortie.rfind(" \n \n \t ", milieu);
  const std::size_t fin = sortie.find(" ] ", milieu);
  return sortie.substr(debut, fin + 3 - debut);
}

Course tirerCourse(std::mt19937_64& alea, const std::vector<i64>& premiers) {
  auto entre = [&](i64 a, i64 b) { return a + static_cast<i64>(alea() % static_cast<std::uint64_t>(b - a + 1)); };
  const std::size_t tailles[] = {2, 10, 30, 100, 400};
  Course c{tailles[alea() % 5], "", false, false};
  auto n = [](i64 x) { return std::to_string(x) + "\n"; };
  auto premier = [&](i64 a, i64 b) { return premiers[static_cast<std::size_t>(entre(a, b))]; };
  switch (entre(0, 4)) {
    case 0: {  // a factor inside or beyond the store, repeated or not, a prime, or 1
      i64 x = 1;
      switch (entre(0, 4)) {
        case 0: x = premier(0, 9999) * premier(0, 9999); break;
        case 1: x = premier(0, 400) * premier(0, 3000) * premier(0, 3000); break;
        case 2: x = premier(0, 9999); x *= x; break;
        case 3: x = premier(0, 9999); break;
        default: x = entre(0, 3) ? entre(1, 100000000) : 1; break;
      }
      c.saisie = "1\n" + n(x) + "0\n0\n";
      break;
    }
    case 1: {  // range listing, count only or listed
      i64 bas = entre(1, 20000000);
      c.saisie = "3\n" + n(bas) + n(bas + entre(0, 2000)) + n(entre(0, 1)) + "0\n";
      break;
    }
    case 2: {  // the prime of a rank, or the largest prime up to a value
      c.saisie = entre(0, 1) ? "2\n=" + n(entre(400, 20000)) + "0\n0\n"
                             : "2\n=-" + n(entre(3000, 200000)) + "0\n0\n";
      c.calcul = true;
      break;
    }
    default: {  // decompositions of one number into prime pieces
      c.saisie = "4\n1\n" + n(entre(1, 999999999) * 1000 + entre(0, 999)) + "0\n0\n0\n";
      c.analyse = true;
      break;
    }
  }
  return c;
}

TEST(Differentiel, croissance_dans_les_moyens_ou_stock_inchange) {
  std::mt19937_64 alea(20261229);
  const auto premiers = premiersPremiers(10000);
  int refusees = 0, permises = 0;
  for (int essai = 0; essai < 60; ++essai) {
    Course c = tirerCourse(alea, premiers);
    const std::string listeAvant = texteListe(c.stock), enteteAvant = texteEntete(c.stock);
    // The limit: a little above the store, or well above it.
    const long limite = static_cast<long>(listeAvant.size()) + (essai % 3 == 0 ? 5000 : 200);
    const bool parEnvironnement = essai % 2 == 0;
    SCOPED_TRACE("run " + std::to_string(essai) + ", store of " + std::to_string(c.stock) + " primes, limit " +
                 std::to_string(limite) + (parEnvironnement ? " (PREMIERS_TAILLE_MAX)" : " (RLIMIT_FSIZE)") +
                 ": " + visible(c.saisie));
    Resultat obtenus[2];
    std::string listes[2], entetes[2];
    for (int cote = 0; cote < 2; ++cote) {
      RepertoireTemp dir(false);
      ecrireFichier(dir.fichier("liste1.txt"), listeAvant);
      ecrireFichier(dir.fichier("NN1.txt"), enteteAvant);
      Options o;
      if (cote == 1) {
        o.programme = REFERENCE_BIN;
      } else if (parEnvironnement) {
        o.tailleMax = std::to_string(limite);
      } else {
        o.limiteFichier = limite;
      }
      obtenus[cote] = lancer(dir.chemin(), c.saisie, o);
      listes[cote] = lireFichier(dir.fichier("liste1.txt"));
      entetes[cote] = lireFichier(dir.fichier("NN1.txt"));
    }
    ASSERT_EQ(obtenus[0].statut, 1);
    const bool tient = static_cast<long>(listes[1].size()) <= limite;
    if (tient || !c.calcul) {
      EXPECT_TRUE(memesOctets(obtenus[0].sortie, obtenus[1].sortie));
    } else {
      // The same answer; the status lines after it show the store as it stayed.
      const std::string reponse = reponseCalcul(obtenus[1].sortie);
      ASSERT_FALSE(reponse.empty());
      EXPECT_NE(obtenus[0].sortie.find(reponse), std::string::npos) << visible(reponse);
    }
    if (tient) {
      ++permises;
      EXPECT_EQ(obtenus[0].erreurs, "");
      EXPECT_TRUE(listes[0] == listes[1]) << "lists of " << listes[0].size() << " and " << listes[1].size() << " bytes";
      EXPECT_EQ(entetes[0], entetes[1]);
    } else {
      ++refusees;
      // The line never says that the list was not extended when the question extended it.
      const bool prolongee = listes[0] != listeAvant;
      EXPECT_NE(obtenus[0].erreurs.find(prolongee ? ", pas au-dela : " : "n'a pas ete prolongee"), std::string::npos)
          << obtenus[0].erreurs;
      EXPECT_EQ(obtenus[0].erreurs.find('\n'), obtenus[0].erreurs.size() - 1) << obtenus[0].erreurs;
      if (!c.analyse) {
        EXPECT_TRUE(listes[0] == listeAvant);
        EXPECT_EQ(entetes[0], enteteAvant);
      }
      EXPECT_LE(static_cast<long>(listes[0].size()), limite);
      const auto np = static_cast<std::size_t>(std::stoll(entetes[0]));
      EXPECT_TRUE(listes[0] == texteListe(np));
      EXPECT_EQ(entetes[0], texteEntete(np));
    }
    if (HasFailure()) break;
  }
  // Both kinds of run were met.
  EXPECT_GT(refusees, 5);
  EXPECT_GT(permises, 5);
}

}  // namespace
