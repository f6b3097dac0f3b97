// The input reader: every mode, the refusals and the decisions on its open points.
#include "input/controle.hpp"
#include "state/etat.hpp"
#include "support/tube.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

using namespace premiers;

namespace {

const char* const invite = "<?>";

// Counts how many times the prompt was printed.
int questions(const std::string& sortie) {
  int n = 0;
  for (std::size_t p = sortie.find(invite); p != std::string::npos; p = sortie.find(invite, p + 1)) ++n;
  return n;
}

struct Cas {
  int mode;
  int xnAvant;
  const char* saisie;
  int questions;  // prompts printed before the answer was accepted
  long long attendu;
};

class Controle : public ::testing::Test {
 protected:
  void SetUp() override { remiseAZero(); }
};

const Cas casChoix[] = {
    {6, 0, "5", 1, 5},       {6, 0, "6 12 a 05 0", 5, 0}, {6, 0, "+1 3", 2, 3},
    {8, 0, "5", 1, 5},       {8, 0, "9 0", 2, 0},         {1, 0, "2 1", 2, 1},
    {1, 0, "0", 1, 0},       {10, 0, "4 3", 2, 3},        {10, 0, "-1 10 2", 3, 2},
};

TEST_F(Controle, modes_de_choix_un_seul_chiffre_permis) {
  for (const Cas& c : casChoix) {
    SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + " : " + c.saisie);
    essai::Console console(c.saisie);
    controle(c.mode, invite);
    EXPECT_EQ(valeur2, c.attendu);
    EXPECT_EQ(questions(console.sortie()), c.questions);
  }
}

const Cas casNaturels[] = {
    {4, 1, "0 10", 2, 10},
    {4, 1, "+7", 1, 7},
    {4, 1, "007 -3 7+ 1e3 + ++7 +0 +05 10", 9, 10},
    {11, 1, "0 x 7", 3, 7},
    {4, 0, "0", 1, 0},  // 0 is refused only with xn at 1
    {11, 1, "9223372036854775807", 1, std::numeric_limits<long long>::max()},
    {11, 1, "9223372036854775808 5", 2, 5},  // beyond 2^63 - 1: refused, never wrapped
    {4, 1, "99999999999999999999 6", 2, 6},
};

TEST_F(Controle, modes_naturels_64_bits) {
  for (const Cas& c : casNaturels) {
    SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + " : " + c.saisie);
    essai::Console console(c.saisie);
    xn = c.xnAvant;
    controle(c.mode, invite);
    EXPECT_EQ(valeur, c.attendu);
    EXPECT_EQ(questions(console.sortie()), c.questions);
  }
}

TEST_F(Controle, mode9_grand_entier_exact) {
  const std::string soixante = "123456789012345678901234567890123456789012345678901234567890";
  essai::Console console("0 -5 " + soixante);
  xn = 1;
  controle(9, invite);
  EXPECT_EQ(valeur0, NTL::conv<NTL::ZZ>(soixante.c_str()));
  EXPECT_EQ(questions(console.sortie()), 3);
}

struct CasCommande {
  const char* saisie;
  i64 npAvant;
  int questions;
  long long valeurAttendue;
  int unAttendu;
  int voirAttendu;
};

const CasCommande casCommande[] = {
    {"=-20", 10, 1, -20, 1, 0},
    {"= 5", 10, 2, 5, 1, 0},   // a lone "=" carries over to the next token
    {"0", 10, 1, 0, 0, 0},
    {"+5", 10, 1, 5, 0, 0},
    {"-7", 10, 1, -7, 0, 0},
    {"-0 --5 5- ==5 =* +0 -05 4", 10, 8, 4, 0, 0},
    {"* 3", 2, 2, 3, 0, 0},     // "*" needs more than two stored primes
    {"*", 3, 1, 99, 0, 1},      // valeur left untouched
    {"=x 4", 10, 2, 4, 0, 0},   // a refused "=" token leaves no marker behind
    {"-9223372036854775807", 10, 1, -std::numeric_limits<long long>::max(), 0, 0},
    {"-9223372036854775808 9223372036854775808 1", 10, 3, 1, 0, 0},
};

TEST_F(Controle, mode7_commandes) {
  for (const CasCommande& c : casCommande) {
    SCOPED_TRACE(c.saisie);
    remiseAZero();
    np = c.npAvant;
    valeur = 99;
    essai::Console console(c.saisie);
    controle(7, invite);
    EXPECT_EQ(valeur, c.valeurAttendue);
    EXPECT_EQ(un, c.unAttendu);
    EXPECT_EQ(voir, c.voirAttendu);
    EXPECT_EQ(questions(console.sortie()), c.questions);
  }
}

TEST_F(Controle, voir_remis_a_zero_a_chaque_question_un_jamais) {
  np = 5;
  essai::Console console("* =3 4");
  controle(7, invite);
  EXPECT_EQ(voir, 1);
  controle(7, invite);
  EXPECT_EQ(voir, 0);
  EXPECT_EQ(un, 1);
  controle(7, invite);  // the reader never clears un; the caller does
  EXPECT_EQ(un, 1);
  EXPECT_EQ(valeur, 4);
}

TEST_F(Controle, jeton_de_200_caracteres_refuse_entier) {
  essai::Console console(std::string(200, '7') + " 8 " + std::string(199, '1') + " ");
  xn = 1;
  controle(4, invite);
  EXPECT_EQ(valeur, 8);
  EXPECT_EQ(questions(console.sortie()), 2);
  EXPECT_EQ(std::string(entree), "8");
  // 199 digits fit in entree and are a valid big number.
  controle(9, invite);
  EXPECT_EQ(valeur0, NTL::conv<NTL::ZZ>(std::string(199, '1').c_str()));
}

TEST_F(Controle, fin_de_l_entree_leve_fin_entree) {
  essai::Console console("a b");
  EXPECT_THROW(controle(6, invite), fin_entree);
  EXPECT_EQ(questions(console.sortie()), 3);
}

TEST_F(Controle, fichier_ordinaire_abandonne_a_chaque_question) {
  // An istringstream can seek: the entry step drops all pending input.
  std::istringstream fichier("1 360");
  std::ostringstream sortie;
  fluxEntree = &fichier;
  fluxSortie = &sortie;
  EXPECT_THROW(controle(6, invite), fin_entree);
  fluxEntree = &std::cin;
  fluxSortie = &std::cout;
}

TEST_F(Controle, abandon_d_un_fichier_dit_une_fois_sur_les_erreurs) {
  // The first drop is said on the error stream, with the cure; a later drop is not, and
  // the prompt alone goes to the output.
  std::ostringstream sortie, erreurs;
  fluxSortie = &sortie;
  fluxErreurs = &erreurs;
  abandonSignale = false;
  for (int fois = 0; fois < 2; ++fois) {
    std::istringstream fichier("1 360");
    fluxEntree = &fichier;
    EXPECT_THROW(controle(6, invite), fin_entree);
  }
  EXPECT_EQ(sortie.str(), std::string(invite) + invite);
  const std::string e = erreurs.str();
  EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
  EXPECT_NE(e.find("cat questions.txt | premiers"), std::string::npos) << e;
  // Nothing left to drop, or an input that cannot seek: nothing said.
  abandonSignale = false;
  erreurs.str("");
  std::istringstream vide("");
  fluxEntree = &vide;
  EXPECT_THROW(controle(6, invite), fin_entree);
  {
    essai::Console console("1");
    controle(6, invite);
  }
  EXPECT_EQ(erreurs.str(), "");
  fluxEntree = &std::cin;
  fluxSortie = &std::cout;
  fluxErreurs = &std::cerr;
}

TEST_F(Controle, tube_garde_les_mots_en_attente) {
  essai::Console console("1 360");
  controle(6, invite);
  EXPECT_EQ(valeur2, 1);
  xn = 1;
  controle(9, invite);
  EXPECT_EQ(valeur0, 360);
  EXPECT_EQ(questions(console.sortie()), 2);
}

TEST_F(Controle, valtest_classes_de_caracteres) {
  struct { char c; int retour; long long val; } table[] = {
      {'0', 1, 0}, {'9', 1, 9}, {'+', 1, 1}, {'-', 1, -1}, {'=', 0, 0}, {'a', 0, 0}, {' ', 0, 0}};
  for (auto& e : table) {
    SCOPED_TRACE(e.c);
    EXPECT_EQ(valtest(e.c), e.retour);
    EXPECT_EQ(valtest1, e.val);
    EXPECT_EQ(valtest2, e.val);
  }
}

}  // namespace
