// Concatenation menu, decompositions of one number, search between bounds: the dialogue,
// the exit status and the store each run leaves behind.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/scenario.hpp"
#include "support/temp_dir.hpp"
#include "textes.hpp"
#include "textes_concat.hpp"

#include <gtest/gtest.h>

using namespace essai;
using textes::analyse;
using textes::menuComplet;
using textes::menuConcat;
using textes::questionN;
using textes::questionsBornes;
using textes::resultat;

namespace {

struct Scenario {
  const char* nom;
  std::string entree;
  std::string sortie;
  std::size_t premiersApres;  // the store, fresh before the run, then holds this many primes
};

// Main menu, [4], the given dialogue inside the concatenation menu, [0], [0].
std::string visite(const std::string& dedans) {
  return menuComplet + menuConcat + dedans + menuConcat + menuComplet;
}

// [1] for one N, declined afterwards.
Scenario unNombre(const char* nom, const std::string& n,
                  const std::vector<std::vector<std::string>>& groupes, std::size_t premiers) {
  return {nom, "4\n1\n" + n + "\n0\n0\n0\n", visite(questionN + analyse(n, groupes)), premiers};
}

// [2] or [3] with the given bounds, full list.
Scenario recherche(const char* nom, int variante, const std::string& debut, const std::string& fin,
                   const std::string& liste, long long total, std::size_t premiers) {
  return {nom, "4\n" + std::to_string(variante) + "\n" + debut + "\n" + fin + "\n0\n0\n0\n",
          visite(questionsBornes + resultat(variante == 3, debut, fin, liste, total)), premiers};
}

// [2] or [3] with the count-only display.
Scenario effectif(const char* nom, int variante, const std::string& debut, const std::string& fin,
                  long long total, std::size_t premiers) {
  return {nom, "4\n" + std::to_string(variante) + "\n" + debut + "\n" + fin + "\n1\n0\n0\n",
          visite(questionsBornes + resultat(variante == 3, "", "", "", total)), premiers};
}

// The stopping trial prime of the largest test sets the store: 23 ends at 5 (root 4),
// 2357 at 53 (root 48), 3737 at its divisor 37, 203 at its divisor 7, 2003 at 47,
// 97 at 11 (root 9); 7 and the tests of 123, 1, 10 end within 2 and 3.
const Scenario scenarios[] = {
    {"menu_zero_aussitot", "4\n0\n0\n", menuComplet + menuConcat + menuComplet, 2},
    {"choix_refuses_au_menu", "4\n4\n9\nx\n12\n0\n0\n",
     menuComplet + menuConcat + textes::choix + textes::choix + textes::choix + textes::choix +
         menuComplet,
     2},
    unNombre("n23", "23", {{"2", "3"}, {"23"}}, 3),
    unNombre("n7", "7", {{"7"}}, 2),
    unNombre("n2357", "2357", {{"2", "3", "5", "7"}, {"23", "5", "7"}, {"2357"}}, 16),
    unNombre("n3737", "3737",
             {{"3", "7", "3", "7"}, {"3", "7", "37"}, {"3", "73", "7"}, {"37", "3", "7"},
              {"37", "37"}, {"373", "7"}},
             12),
    unNombre("n203_zero_de_tete", "203", {{"2", "03"}}, 4),
    unNombre("n2003_zeros_de_tete", "2003", {{"2", "003"}, {"2003"}}, 15),
    unNombre("n123_premier_chiffre_sans_morceau", "123", {}, 2),  // 23 never tested
    unNombre("n1", "1", {}, 2),
    unNombre("n10", "10", {}, 2),
    unNombre("n97_etend_le_stock", "97", {{"97"}}, 5),
    {"n_refuse_zero_et_texte_puis_deux_nombres", "4\n1\n0\nabc\n23\n1\n7\n0\n0\n0\n",
     visite(questionN + questionN + questionN + analyse("23", {{"2", "3"}, {"23"}}) + questionN +
            analyse("7", {{"7"}})),
     3},
    recherche("quelconques_20_40", 2, "20", "40",
              "22[1]  23[2]  25[1]  27[1]  29[1]  31[1]  32[1]  33[1]  35[1]  37[2]  ", 10, 4),
    recherche("quelconques_1_30", 2, "1", "30",
              "2[1]  3[1]  5[1]  7[1]  11[1]  13[1]  17[1]  19[1]  22[1]  23[2]  25[1]  27[1]  29[1]  ",
              13, 4),
    recherche("premiers_1_100", 3, "1", "100", "23[2]  37[2]  53[2]  73[2]  ", 4, 5),
    recherche("bornes_egales", 2, "23", "23", "23[2]  ", 1, 3),
    recherche("bornes_egales_sans_resultat", 3, "123", "123", "", 0, 2),
    effectif("effectif_quelconques_1_30", 2, "1", "30", 13, 4),
    effectif("effectif_premiers_1_100", 3, "1", "100", 4, 5),
    {"bornes_inversees_redemandees", "4\n2\n40\n20\n0\n20\n40\n0\n0\n0\n",
     visite(questionsBornes + questionsBornes +
            resultat(false, "20", "40",
                     "22[1]  23[2]  25[1]  27[1]  29[1]  31[1]  32[1]  33[1]  35[1]  37[2]  ", 10)),
     4},
    {"bornes_refusees_par_le_lecteur", "4\n2\n0\n20\n-3\n20\n2\n0\n0\n0\n",
     visite(textes::limiteInf + textes::limiteInf + textes::entreLimites + textes::limiteSup +
            textes::limiteSup + textes::afficher + textes::afficher +
            resultat(false, "20", "20", "", 0)),
     2},
    {"premiers_puis_quelconques_a_la_visite_suivante", "4\n3\n1\n100\n1\n0\n4\n2\n1\n30\n1\n0\n0\n",
     menuComplet + menuConcat + questionsBornes + resultat(true, "", "", "", 4) + menuConcat +
         menuComplet + menuConcat + questionsBornes + resultat(false, "", "", "", 13) + menuConcat +
         menuComplet,
     5},
    {"fin_de_l_entree_pendant_l_analyse", "4\n1\n23\n",
     menuComplet + menuConcat + questionN + analyse("23", {{"2", "3"}, {"23"}}), 3},
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.nom; }

class Concat : public ::testing::TestWithParam<Scenario> {};

TEST_P(Concat, sortie_statut_et_fichiers) {
  const Scenario& s = GetParam();
  jouer({}, s.entree, {s.sortie, 1, texteListe(s.premiersApres), texteEntete(s.premiersApres)});
}

INSTANTIATE_TEST_SUITE_P(Concatenations, Concat, ::testing::ValuesIn(scenarios),
                         NomDuCas{});

TEST(ConcatStock, stock_deja_long_reste_intact) {
  // Every test of 2357 ends within a store of 50 primes: both files keep their bytes.
  RepertoireTemp dir(false);
  ecrireFichier(dir.fichier("liste1.txt"), texteListe(50));
  ecrireFichier(dir.fichier("NN1.txt"), texteEntete(50));
  Resultat r = lancer(dir.chemin(), "4\n1\n2357\n0\n0\n0\n");
  EXPECT_TRUE(memesOctets(
      r.sortie, visite(questionN + analyse("2357", {{"2", "3", "5", "7"}, {"23", "5", "7"}, {"2357"}}))));
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), texteListe(50));
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), texteEntete(50));
}

TEST(ConcatStock, stock_repare_au_demarrage_puis_analyse) {
  // The header counts more primes than the list holds: the start-up check repairs it from
  // the list, and the test of 97 then extends the repaired store.
  RepertoireTemp dir(false);
  ecrireFichier(dir.fichier("liste1.txt"), "2 3 5 ");
  ecrireFichier(dir.fichier("NN1.txt"), "9 23");
  Resultat r = lancer(dir.chemin(), "4\n1\n97\n0\n0\n0\n");
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(memesOctets(r.sortie, visite(questionN + analyse("97", {{"97"}}))));
  EXPECT_FALSE(r.erreurs.empty());
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), "2 3 5 7 11 ");
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), "5 11");
}

}  // namespace
