// Start-up check, main menu, explanations, end of the program.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/scenario.hpp"
#include "support/temp_dir.hpp"
#include "textes.hpp"

#include <gtest/gtest.h>

using namespace essai;

namespace {

struct Scenario {
  const char* nom;
  const char* liste;    // nullptr: no list file before the run
  const char* entete;   // nullptr: no header file before the run
  std::string entree;
  std::string sortie;
  const char* listeApres;
  const char* enteteApres;
};

std::string menus(int n) {
  std::string s;
  for (int j = 0; j < n; ++j) s += textes::menuComplet;
  return s;
}

const std::string longueListe = texteListe(50);

const Scenario scenarios[] = {
    {"repertoire_vide", nullptr, nullptr, "0\n", menus(1), "2 3 ", "2 3"},
    {"entete_seul_supprime", longueListe.c_str(), nullptr, "0\n", menus(1), "2 3 ", "2 3"},
    {"liste_seule_supprimee", nullptr, "5 11", "0\n", menus(1), "2 3 ", "2 3"},
    {"deux_fichiers_presents", "2 3 5 7 11 ", "5 11", "0\n", menus(1), "2 3 5 7 11 ", "5 11"},
    {"reponses_refusees_au_menu", nullptr, nullptr, "6\n12\na\n05\n-1\n0\n",
     textes::menuComplet + textes::choix + textes::choix + textes::choix + textes::choix +
         textes::choix,
     "2 3 ", "2 3"},
    {"fin_de_l_entree", nullptr, nullptr, "", menus(1), "2 3 ", "2 3"},
    {"fin_de_l_entree_apres_refus", nullptr, nullptr, "7 ", textes::menuComplet + textes::choix,
     "2 3 ", "2 3"},
    {"ligne_vide_sans_nouvelle_question", nullptr, nullptr, "\n\n   \n0\n", menus(1), "2 3 ",
     "2 3"},
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.nom; }

class Demarrage : public ::testing::TestWithParam<Scenario> {};

TEST_P(Demarrage, sortie_statut_et_fichiers) {
  const Scenario& s = GetParam();
  Stock avant;
  if (s.liste) avant.liste = s.liste;
  if (s.entete) avant.entete = s.entete;
  jouer(avant, s.entree, {s.sortie, 1, s.listeApres, s.enteteApres});
}

INSTANTIATE_TEST_SUITE_P(Menu, Demarrage, ::testing::ValuesIn(scenarios),
                         NomDuCas{});

TEST(Explications, texte_puis_ligne_de_credit_puis_menu) {
  RepertoireTemp dir(false);
  Resultat r = lancer(dir.chemin(), "5\n0\n");
  EXPECT_EQ(r.statut, 1);
  const std::string debut = textes::menuComplet + textes::explicationsDebut;
  ASSERT_TRUE(memesOctets(r.sortie.substr(0, debut.size()), debut));
  // One bracketed credit line, ended twice, then the whole menu again.
  std::string reste = r.sortie.substr(debut.size());
  std::size_t finLigne = reste.find('\n');
  ASSERT_NE(finLigne, std::string::npos);
  std::string credit = reste.substr(0, finLigne);
  ASSERT_GE(credit.size(), 2u);
  EXPECT_EQ(credit.front(), '[');
  EXPECT_EQ(credit.back(), ']');
  EXPECT_TRUE(memesOctets(reste.substr(finLigne), "\n\n" + textes::menuComplet));
}

TEST(Entree, fichier_ordinaire_abandonne_entierement) {
  // A regular file as standard input can be repositioned: the first question drops it
  // whole and meets the end of input.
  RepertoireTemp dir(false);
  Options o;
  o.entreeFichier = true;
  Resultat r = lancer(dir.chemin(), "5\n0\n", o);
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet));
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), "2 3 ");
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), "2 3");
}

TEST(Entree, mots_en_attente_sur_un_tube_restent_lus) {
  // "5 0" on one line: the explanations, then the menu reads the pending 0.
  RepertoireTemp dir(false);
  Resultat r = lancer(dir.chemin(), "5 0\n");
  EXPECT_EQ(r.statut, 1);
  EXPECT_NE(r.sortie.find(textes::explicationsDebut), std::string::npos);
  EXPECT_EQ(r.sortie.size() - r.sortie.rfind(textes::menuComplet), textes::menuComplet.size());
}

}  // namespace
