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

namespace {

TEST_F(Controle, chaque_refus_dit_pourquoi_sur_les_erreurs) {
  // One line on the error stream for each refused answer, by mode; the output holds the
  // prompts alone. The natural number modes with 0 allowed (xn = 0) say so.
  struct Refus {
    int mode;
    int xn;
    const char* saisie;  // refused answers, then one taken
    const char* ligne;   // said for each refused answer
    int refus;
  };
  const Refus cas[] = {
      {4, 0, "-5 x 0", "premiers : reponse refusee : tapez un entier de 0 a 9223372036854775807, sans signe.", 2},
      {11, 0, "9223372036854775808 0", "premiers : reponse refusee : tapez un entier de 0 a 9223372036854775807, sans signe.", 1},
      {4, 1, "0 7", "premiers : reponse refusee : tapez un entier de 1 a 9223372036854775807, sans signe.", 1},
      {9, 1, "0 +-3 3", "premiers : reponse refusee : tapez un entier positif, en chiffres, sans signe.", 2},
      {1, 0, "2 01 1", "premiers : reponse refusee : tapez 0 ou 1.", 2},
      {6, 0, "6 0", "premiers : reponse refusee : tapez un chiffre de 0 a 5.", 1},
      {8, 0, "55 5", "premiers : reponse refusee : tapez un chiffre de 0 a 5.", 1},
      {10, 0, "4 3", "premiers : reponse refusee : tapez un chiffre de 0 a 3.", 1},
      {7, 0, "x =3= -0 =5", "premiers : reponse refusee : tapez K, =K, -K, =-K, * ou 0 (K entier positif).", 3},
  };
  std::ostringstream erreurs;
  fluxErreurs = &erreurs;
  for (const Refus& c : cas) {
    SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + " : " + c.saisie);
    erreurs.str("");
    xn = c.xn;
    np = 10;
    essai::Console console(c.saisie);
    controle(c.mode, invite);
    std::string attendu;
    for (int i = 0; i < c.refus; ++i) attendu += std::string(c.ligne) + "\n";
    EXPECT_EQ(erreurs.str(), attendu);
    EXPECT_EQ(questions(console.sortie()), c.refus + 1);
    EXPECT_EQ(console.sortie().find("premiers"), std::string::npos);
  }
  xn = 0;
  fluxErreurs = &std::cerr;
}

TEST_F(Controle, un_nombre_trop_long_dit_sa_longueur) {
  // 199 characters fit; a big number of more digits is refused for its length, the sign
  // counted among the characters.
  std::ostringstream erreurs;
  fluxErreurs = &erreurs;
  essai::Console console(std::string(250, '9') + " +" + std::string(199, '9') + " " + std::string(199, '8'));
  xn = 1;
  controle(9, invite);
  xn = 0;
  EXPECT_EQ(erreurs.str(),
            "premiers : reponse refusee : un nombre de 250 chiffres est trop long : tapez-en au plus 199.\n"
            "premiers : reponse refusee : un nombre de 199 chiffres est trop long : tapez-en au plus 198.\n");
  EXPECT_EQ(valeur0, NTL::conv<NTL::ZZ>(std::string(199, '8').c_str()));
  fluxErreurs = &std::cerr;
}

}  // namespace
