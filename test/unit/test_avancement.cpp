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

TEST(Avancement, etroite_le_libelle_raccourci_avant_les_chiffres) {
  // A narrow terminal shortens the label first (a prefix and "."), down to its first
  // word; only then are the figures' last pieces dropped, whole: never a number without
  // its unit ("reste 6" of "reste 6 min 00 s", "(2888090" of the counts). The first
  // piece (how far) stays down to the narrowest terminals.
  const std::string libelle = "recherche des concatenations";
  const std::string tete = "premiers : ";
  struct Ligne {
    double fait, total, secondes;
  };
  for (const Ligne& l : {Ligne{1e6, 1e12, 10}, Ligne{2.888e8, 4e8, 1.1}, Ligne{1234, 0, 2}}) {
    const std::string entiere = ligneAvancement("premiers", libelle, l.fait, l.total, "nombres", l.secondes, 500);
    ASSERT_EQ(entiere.rfind(tete + libelle + " : ", 0), 0u) << entiere;
    const std::string chiffres = entiere.substr(tete.size() + libelle.size() + 3);
    const std::string premier = chiffres.substr(0, chiffres.find_first_of(",("));
    // Down to the width where the name and the first piece alone just fit.
    for (std::size_t largeur = entiere.size() + 2; largeur >= tete.size() + premier.size() + 3; --largeur) {
      SCOPED_TRACE(std::to_string(largeur) + " | " + entiere);
      const std::string c = ligneAvancement("premiers", libelle, l.fait, l.total, "nombres", l.secondes, largeur);
      ASSERT_LE(c.size() + 3, largeur);
      ASSERT_EQ(c.rfind(tete, 0), 0u) << c;
      // What follows the name: "label : figures", or the figures alone.
      const std::string reste = c.substr(tete.size());
      const std::size_t separe = reste.find(" : ");
      const std::string label = separe == std::string::npos ? "" : reste.substr(0, separe);
      const std::string vus = separe == std::string::npos ? reste : reste.substr(separe + 3);
      // The figures: a prefix of all of them, cut between two pieces.
      ASSERT_EQ(chiffres.compare(0, vus.size(), vus), 0) << c;
      const std::string suite = chiffres.substr(vus.size(), 2);
      EXPECT_TRUE(suite.empty() || suite == ", " || suite == " (") << c;
      EXPECT_GE(vus.size(), premier.size()) << c;  // "72 %" and the like, whole
      // The label: whole, or a prefix marked by ".".
      if (label != libelle && !label.empty()) {
        ASSERT_EQ(label.back(), '.') << c;
        EXPECT_EQ(libelle.compare(0, label.size() - 1, label, 0, label.size() - 1), 0) << c;
      }
      // Figures dropped only when the next piece would not fit even with the label down
      // to its first word; a label shortened only as far as the figures need.
      if (vus.size() < chiffres.size()) {
        const std::size_t fin = std::min(chiffres.find(", ", vus.size() + 1), chiffres.find(" (", vus.size() + 1));
        const std::size_t suivant = std::min(fin, chiffres.size());
        EXPECT_GT(tete.size() + std::string("recherche. : ").size() + suivant + 3, largeur) << c;
      }
      if (!label.empty() && label != libelle) {
        EXPECT_GE(c.size() + 3 + 1, largeur) << c;
      }
      if (largeur >= tete.size() + std::string("recherche. : ").size() + premier.size() + 3) {
        EXPECT_EQ(label.rfind("recherche", 0), 0u) << c;
      }
    }
  }
}

TEST(Avancement, quarante_colonnes_gardent_les_chiffres) {
  // The line of the concatenations' search at 40 columns: the label shortened, the
  // percentage kept; at 50, the time left too.
  const std::string c = ligneAvancement("premiers", "recherche des concatenations", 1e6, 1e9, "nombres", 10, 40);
  EXPECT_LE(c.size(), 37u);
  EXPECT_EQ(c.rfind("premiers : recherche", 0), 0u) << c;
  EXPECT_NE(c.find(" : 0 %"), std::string::npos) << c;
  const std::string d = ligneAvancement("premiers", "recherche des concatenations", 1e6, 1e9, "nombres", 10, 50);
  EXPECT_LE(d.size(), 47u);
  EXPECT_EQ(d.rfind("premiers : recherche", 0), 0u) << d;
  EXPECT_NE(d.find(" : 0 %, reste 2 h 46 min"), std::string::npos) << d;
}

}  // namespace
