// Why an answer is refused: one line on standard error for each refused answer (the
// reader's modes, the features' conditions, the calculation screen's queries that the
// store already covers), standard output the dialogue alone.
#include "support/lancer.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

using namespace essai;

namespace {

struct Refus {
  const char* nom;
  std::size_t stock;    // primes stored before the run
  std::string entree;   // standard input, "{}" where the refused answer goes
  std::string reponse;  // the refused answer (a pair of bounds and what goes with it)
  std::string ligne;    // what standard error says of it
};

const std::string lettres(250, '7');

const Refus reader[] = {
    {"menu_principal_7", 10, "{}\n0\n", "7", "premiers : reponse refusee : tapez un chiffre de 0 a 5."},
    {"menu_principal_lettres", 10, "{}\n0\n", "abc", "premiers : reponse refusee : tapez un chiffre de 0 a 5."},
    {"oui_non_2", 10, "1\n12\n{}\n0\n0\n", "2", "premiers : reponse refusee : tapez 0 ou 1."},
    {"menu_concat_4", 10, "4\n{}\n0\n0\n", "4", "premiers : reponse refusee : tapez un chiffre de 0 a 3."},
    {"menu_selections_6", 10, "2\n*\n{}\n0\n0\n0\n", "6", "premiers : reponse refusee : tapez un chiffre de 0 a 5."},
    {"grand_entier_negatif", 10, "1\n{}\n12\n0\n0\n", "-5",
     "premiers : reponse refusee : tapez un entier positif, en chiffres, sans signe."},
    {"grand_entier_decimal", 10, "1\n{}\n12\n0\n0\n", "12.5",
     "premiers : reponse refusee : tapez un entier positif, en chiffres, sans signe."},
    {"grand_entier_zero", 10, "1\n{}\n12\n0\n0\n", "0",
     "premiers : reponse refusee : tapez un entier positif, en chiffres, sans signe."},
    {"grand_entier_trop_long", 10, "1\n{}\n12\n0\n0\n", lettres,
     "premiers : reponse refusee : un nombre de 250 chiffres est trop long : tapez-en au plus 199."},
    {"limite_zero", 10, "3\n{}\n1\n10\n1\n0\n", "0",
     "premiers : reponse refusee : tapez un entier de 1 a 9223372036854775807, sans signe."},
    {"limite_au_dela_de_2_63", 10, "3\n{}\n1\n10\n1\n0\n", "9223372036854775808",
     "premiers : reponse refusee : tapez un entier de 1 a 9223372036854775807, sans signe."},
    {"rang_lettres", 10, "2\n*\n1\n{}\n3\n0\n0\n0\n", "abc",
     "premiers : reponse refusee : tapez un entier de 1 a 9223372036854775807, sans signe."},
    {"commande_lettres", 10, "2\n{}\n0\n0\n", "abc",
     "premiers : reponse refusee : tapez K, =K, -K, =-K, * ou 0 (K entier positif)."},
    {"commande_decimale", 10, "2\n{}\n0\n0\n", "=12.5",
     "premiers : reponse refusee : tapez K, =K, -K, =-K, * ou 0 (K entier positif)."},
};

const Refus conditions[] = {
    {"etoile_sur_le_stock_frais", 2, "2\n{}\n0\n0\n", "*",
     "premiers : reponse refusee : la consultation [*] s'ouvre quand la liste compte plus de 2 nombres premiers."},
    {"rang_au_dela_de_np", 10, "2\n*\n1\n{}\n3\n0\n0\n0\n", "11",
     "premiers : reponse refusee : le rang 11 depasse celui du dernier nombre premier de la liste, 10."},
    {"majorant_1", 10, "2\n*\n2\n{}\n10\n0\n0\n0\n", "1",
     "premiers : reponse refusee : aucun nombre premier n'est au plus 1 : tapez au moins 2."},
    {"majorant_au_dela_du_dernier", 10, "2\n*\n2\n{}\n10\n0\n0\n0\n", "30",
     "premiers : reponse refusee : la valeur 30 depasse le dernier nombre premier de la liste, 29."},
    {"rangs_inverses", 10, "2\n*\n3\n{}\n2\n5\n0\n0\n0\n", "5\n2",
     "premiers : reponse refusee : le plus grand rang 2 est plus petit que le plus petit rang 5."},
    {"bornes_inversees", 10, "2\n*\n4\n{}\n10\n20\n0\n0\n0\n", "20\n10",
     "premiers : reponse refusee : le majorant 10 est plus petit que le minorant 20."},
    {"suite_d_un_seul", 10, "2\n*\n5\n2\n29\n2\n{}\n2\n0\n0\n0\n", "1",
     "premiers : reponse refusee : une suite compte au moins 2 nombres premiers : tapez au moins 2."},
    {"limites_inversees", 10, "3\n{}\n10\n20\n1\n0\n", "20\n10",
     "premiers : reponse refusee : la limite superieure 10 est plus petite que la limite inferieure 20."},
    {"limites_inversees_concatenations", 10, "4\n2\n{}\n10\n20\n1\n0\n0\n", "20\n10\n1",
     "premiers : reponse refusee : la limite superieure 10 est plus petite que la limite inferieure 20."},
    {"rang_au_dela_de_2_63", 10, "2\n{}\n0\n0\n", "9223372036854775798",
     "premiers : reponse refusee : 9223372036854775798 nombres premiers de plus depasseraient le rang "
     "9223372036854775807 : tapez K au plus 9223372036854775797."},
    {"rang_deja_dans_la_liste", 100000, "2\n{}\n0\n0\n", "=5",
     "premiers : le rang 5 est deja dans la liste, qui en compte 100000 : la consultation [*] le montre."},
    {"rang_deja_dans_la_liste_de_10", 10, "2\n{}\n0\n0\n", "=9",
     "premiers : le rang 9 est deja dans la liste, qui en compte 10 : la consultation [*] le montre."},
    {"valeur_deja_couverte", 10, "2\n{}\n0\n0\n", "-28",
     "premiers : la valeur 28 est deja couverte par la liste, qui va jusqu'a 29 : la consultation [*] "
     "montre les nombres premiers jusqu'a elle."},
    {"plus_grand_premier_deja_couvert", 10, "2\n{}\n0\n0\n", "=-5",
     "premiers : la valeur 5 est deja couverte par la liste, qui va jusqu'a 29 : la consultation [*] "
     "montre les nombres premiers jusqu'a elle."},
    {"rang_du_stock_frais", 2, "2\n{}\n0\n0\n", "=1",
     "premiers : le rang 1 est deja dans la liste, qui en compte 2 : ce sont 2 et 3."},
    {"valeur_du_stock_frais", 2, "2\n{}\n0\n0\n", "=-2",
     "premiers : la valeur 2 est deja couverte par la liste, qui va jusqu'a 3 : ce sont 2 et 3."},
};

void PrintTo(const Refus& r, std::ostream* os) { *os << r.nom; }

class RefusDit : public ::testing::TestWithParam<Refus> {};

TEST_P(RefusDit, une_ligne_sur_les_erreurs_rien_de_plus_sur_la_sortie) {
  // The same run without the refused answer writes the same store and nothing on
  // standard error; with it, exactly one line more there, and standard output only the
  // question again.
  const Refus& c = GetParam();
  Resultat sans, avecRefus;
  std::string liste, entete;
  for (bool refuse : {false, true}) {
    RepertoireTemp dir(false);
    ecrireFichier(dir.fichier("liste1.txt"), texteListe(c.stock));
    ecrireFichier(dir.fichier("NN1.txt"), texteEntete(c.stock));
    std::string e = c.entree;
    e.replace(e.find("{}\n"), 3, refuse ? c.reponse + "\n" : "");
    Resultat r = lancer(dir.chemin(), e);
    EXPECT_EQ(r.statut, 1);
    if (refuse) {
      avecRefus = r;
      EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), liste);
      EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), entete);
    } else {
      sans = r;
      liste = lireFichier(dir.fichier("liste1.txt"));
      entete = lireFichier(dir.fichier("NN1.txt"));
    }
  }
  EXPECT_EQ(sans.erreurs, "");
  EXPECT_EQ(avecRefus.erreurs, c.ligne + "\n");
  EXPECT_GT(avecRefus.sortie.size(), sans.sortie.size());
  EXPECT_EQ(avecRefus.sortie.find("refusee"), std::string::npos);
  EXPECT_EQ(avecRefus.sortie.find(c.ligne), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Lecteur, RefusDit, ::testing::ValuesIn(reader),
                         [](const ::testing::TestParamInfo<Refus>& p) { return std::string(p.param.nom); });
INSTANTIATE_TEST_SUITE_P(Conditions, RefusDit, ::testing::ValuesIn(conditions),
                         [](const ::testing::TestParamInfo<Refus>& p) { return std::string(p.param.nom); });

TEST(RefusDit, chaque_refus_sa_ligne) {
  // Three refusals in a row at the main menu: three lines, in order.
  RepertoireTemp dir(false);
  Resultat r = lancer(dir.chemin(), "9\nx\n12\n0\n");
  const std::string l = "premiers : reponse refusee : tapez un chiffre de 0 a 5.\n";
  EXPECT_EQ(r.erreurs, l + l + l);
  EXPECT_EQ(r.statut, 1);
}

}  // namespace
