// Decompositions into prime pieces: concatN and Nconcat against a brute-force
// enumeration with its own primality check, and the concatenation menu's dispatch.
#include "concat/Nconcat.hpp"
#include "concat/concat.hpp"
#include "concat/concatN.hpp"
#include "state/etat.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/memoire.hpp"
#include "support/comparer.hpp"
#include "support/fixtures.hpp"
#include "support/temp_dir.hpp"
#include "support/tube.hpp"
#include "textes_concat.hpp"

#include "support/oracle.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace premiers;

namespace {

using Decompositions = std::vector<std::vector<std::string>>;

using essai::estPremier;

// Every decomposition of the digits from debut on, shortest first piece first.
void enumerer(const std::string& chiffres, std::size_t debut, std::vector<std::string>& courant,
              Decompositions& toutes) {
  if (debut == chiffres.size()) {
    toutes.push_back(courant);
    return;
  }
  for (std::size_t lg = 1; debut + lg <= chiffres.size() && lg <= 19; ++lg) {
    std::string morceau = chiffres.substr(debut, lg);
    if (!estPremier(std::stoull(morceau))) continue;
    courant.push_back(morceau);
    enumerer(chiffres, debut + lg, courant, toutes);
    courant.pop_back();
  }
}

Decompositions decompositions(const std::string& n) {
  Decompositions toutes;
  std::vector<std::string> courant;
  enumerer(n, 0, courant, toutes);
  return toutes;
}

class Concat : public essai::ExecutionNeuve {
 protected:
  void SetUp() override {
    essai::ExecutionNeuve::SetUp();
    initialiserStock();
    lireEntete();
  }
  // concatN on each number in turn, answering 1 between them and 0 after the last.
  void verifierConcatN(const std::vector<std::string>& nombres) {
    std::string entree, attendu;
    for (std::size_t j = 0; j < nombres.size(); ++j) {
      entree += nombres[j] + (j + 1 < nombres.size() ? "\n1\n" : "\n0\n");
      attendu += textes::questionN + textes::analyse(nombres[j], decompositions(nombres[j]));
    }
    essai::Console console(entree);
    EXPECT_EQ(concatN(), 1);
    EXPECT_TRUE(essai::memesOctets(console.sortie(), attendu));
    // The tests grew the store soundly.
    EXPECT_EQ(essai::lireFichier("liste1.txt"), essai::texteListe(static_cast<std::size_t>(np)));
    EXPECT_EQ(essai::lireFichier("NN1.txt"), essai::texteEntete(static_cast<std::size_t>(np)));
  }
  essai::RepertoireTemp dir_;
};

TEST_F(Concat, concatN_de_1_a_3000_comme_la_force_brute) {
  std::vector<std::string> nombres;
  for (int n = 1; n <= 3000; ++n) nombres.push_back(std::to_string(n));
  verifierConcatN(nombres);
}

TEST_F(Concat, concatN_nombres_longs_comme_la_force_brute) {
  // Many prime pieces, zeros inside, and beyond 64 bits (the last four), all with pieces
  // whose tests end below about 2 * 10^5.
  verifierConcatN({"2357111317192329", "7337373313731373", "2357235723572357", "3137337373",
                   "37373737", "200300700", "30307", "1000000007", "1113171923", "73939133",
                   "3733799", "2323232323232323232323", "23023023023023023023",
                   "203203203203203203203", "222222222222222222225"});
}

// Nconcat on [debut, fin] with the full list, against the brute force.
void verifierRecherche(int variante, std::int64_t debut, std::int64_t fin) {
  SCOPED_TRACE(variante);
  std::string liste;
  long long total = 0;
  for (std::int64_t n = debut; n <= fin; ++n) {
    if (variante == 3 && !estPremier(static_cast<std::uint64_t>(n))) continue;
    std::size_t c = decompositions(std::to_string(n)).size();
    if (c >= (variante == 3 ? 2u : 1u)) {
      ++total;
      liste += std::to_string(n) + "[" + std::to_string(c) + "]  ";
    }
  }
  const std::string d = std::to_string(debut), f = std::to_string(fin);
  {
    choix0 = variante;
    essai::Console console(d + "\n" + f + "\n0\n");
    EXPECT_EQ(Nconcat(), 1);
    EXPECT_TRUE(essai::memesOctets(console.sortie(),
                                   textes::questionsBornes +
                                       textes::resultat(variante == 3, d, f, liste, total)));
    EXPECT_EQ(debu, fin + 1);
  }
  {
    // The count-only display stops each enumeration early and must find the same total.
    essai::Console console(d + "\n" + f + "\n1\n");
    EXPECT_EQ(Nconcat(), 1);
    EXPECT_TRUE(essai::memesOctets(console.sortie(), textes::questionsBornes +
                                                         textes::resultat(variante == 3, "", "", "", total)));
    EXPECT_EQ(w2, total);
  }
}

TEST_F(Concat, Nconcat_de_1_a_3000_comme_la_force_brute) {
  verifierRecherche(2, 1, 3000);
  verifierRecherche(3, 1, 3000);
}

TEST_F(Concat, Nconcat_fenetres_de_grands_nombres) {
  verifierRecherche(2, 2357111317192320, 2357111317192339);
  verifierRecherche(3, 37373700, 37373799);
}

TEST_F(Concat, Nconcat_bornes_au_dela_de_64_bits) {
  // Every prefix is even and the whole numbers have small divisors: nothing qualifies.
  choix0 = 2;
  essai::Console console("100000000000000000000\n100000000000000000002\n0\n");
  EXPECT_EQ(Nconcat(), 1);
  EXPECT_TRUE(essai::memesOctets(
      console.sortie(), textes::questionsBornes + textes::resultat(false, "100000000000000000000",
                                                                   "100000000000000000002", "", 0)));
}

TEST_F(Concat, Nconcat_table_vide_apres_un_nombre_qui_convient) {
  // 123 comes right after 122 (which has decompositions): nothing of 122's table remains.
  choix0 = 2;
  essai::Console console("122\n123\n0\n");
  Nconcat();
  EXPECT_TRUE(essai::memesOctets(console.sortie(),
                                 textes::questionsBornes + textes::resultat(false, "122", "123", "", 0)));
}

TEST_F(Concat, menu_affiche_a_nouveau_apres_chaque_analyse) {
  struct Cas { const char* entree; std::string sortie; };
  const Cas table[] = {
      {"0\n", textes::menuConcat},
      {"1\n7\n0\n0\n",
       textes::menuConcat + textes::questionN + textes::analyse("7", {{"7"}}) + textes::menuConcat},
      {"2\n7\n7\n1\n0\n",
       textes::menuConcat + textes::questionsBornes + textes::resultat(false, "", "", "", 1) +
           textes::menuConcat},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.entree);
    essai::Console console(c.entree);
    EXPECT_EQ(concat(), 1);
    EXPECT_TRUE(essai::memesOctets(console.sortie(), c.sortie));
    EXPECT_EQ(choix0, 0);
    EXPECT_EQ(re, 0);
  }
}

}  // namespace
