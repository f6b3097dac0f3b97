// The progress line's text: what is done, how far, the rate and the time left where they
// are known, within the terminal's width.
#include "terminal/avancement.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using premiers::detail::ligneAvancement;

namespace {

struct Cas {
  const char* nom;
  double fait, total, secondes;
  std::size_t largeur;
  std::vector<std::string> contient;
  std::vector<std::string> absent;
};

const Cas cas[] = {
    {"total_connu", 500, 1000, 10, 200, {"premiers : travail : ", "500 / 1000 nombres", "50 %", "50 /s", "reste 10 s"}, {}},
    {"debit_en_millions", 3e7, 1.5e8, 10, 200, {"20 %", "3,0 M/s", "reste 40 s"}, {}},
    {"reste_en_minutes", 1e6, 1e7, 100, 200, {"10 %", "reste 15 min 00 s"}, {}},
    {"total_inconnu", 1234, 0, 2, 200, {"1234 nombres", "617 /s", "2 s"}, {"%", "reste"}},
    {"fini", 1000, 1000, 4, 200, {"100 %"}, {"reste"}},
    {"rien_encore", 0, 1000, 0, 200, {"0 / 1000 nombres", "0 %"}, {"/s", "reste"}},
};

TEST(Avancement, texte_de_la_ligne) {
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    std::string l = ligneAvancement("premiers", "travail", c.fait, c.total, "nombres", c.secondes, c.largeur);
    for (const std::string& m : c.contient) EXPECT_NE(l.find(m), std::string::npos) << l << " | " << m;
    for (const std::string& m : c.absent) EXPECT_EQ(l.find(m), std::string::npos) << l << " | " << m;
    EXPECT_EQ(l.find('\n'), std::string::npos);
  }
}

TEST(Avancement, jamais_plus_large_que_le_terminal_moins_trois_colonnes) {
  // The terminal's echo of Ctrl-C must fit behind the line without wrapping.
  // A single long library call: nothing measured, the time spent only.
  EXPECT_EQ(ligneAvancement("premiers", "comptage par primecount", 0, 0, nullptr, 75.2, 80),
            "premiers : comptage par primecount : 1 min 15 s");
  for (std::size_t largeur : {0u, 1u, 3u, 4u, 20u, 40u, 80u}) {
    SCOPED_TRACE(largeur);
    std::string l = ligneAvancement("premiers-remplir", "remplissage du stock", 123456789, 150000000,
                                    "nombres premiers", 3.5, largeur);
    EXPECT_LE(l.size() + 3, std::max<std::size_t>(largeur, 3));
  }
}

}  // namespace

namespace {

TEST(Avancement, coupee_entre_deux_morceaux) {
  // A narrow terminal drops the last pieces whole: never a number without its unit
  // ("reste 6" of "reste 6 min 00 s", "(2888090" of the counts).
  struct Ligne {
    double fait, total, secondes;
  };
  for (const Ligne& l : {Ligne{1e6, 1e12, 10}, Ligne{2.888e8, 4e8, 1.1}, Ligne{1234, 0, 2}}) {
    const std::string entiere =
        ligneAvancement("premiers", "recherche des concatenations", l.fait, l.total, "nombres", l.secondes, 500);
    for (std::size_t largeur = 60; largeur < entiere.size() + 3; ++largeur) {
      SCOPED_TRACE(std::to_string(largeur) + " | " + entiere);
      const std::string c =
          ligneAvancement("premiers", "recherche des concatenations", l.fait, l.total, "nombres", l.secondes, largeur);
      ASSERT_LE(c.size() + 3, largeur);
      ASSERT_EQ(entiere.compare(0, c.size(), c), 0) << c;
      const std::string suite = entiere.substr(c.size(), 2);
      EXPECT_TRUE(suite == ", " || suite == " (") << c;
    }
  }
}

}  // namespace
