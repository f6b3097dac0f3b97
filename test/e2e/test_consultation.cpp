// The consultation ([*] on the calculation screen) on a store of the first 1000 primes:
// the five selections, their questions asked again, and the store left as it was.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/scenario.hpp"
#include "support/temp_dir.hpp"
#include "textes.hpp"
#include "textes_calcul.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace essai;

namespace {

constexpr std::int64_t N = 1000;  // the store: the primes up to 7919
const std::vector<std::int64_t> premiers = premiersPremiers(N);

std::int64_t P(std::int64_t rang) { return premiers[static_cast<std::size_t>(rang - 1)]; }

std::int64_t rang(std::int64_t p) {
  auto it = std::lower_bound(premiers.begin(), premiers.end(), p);
  return static_cast<std::int64_t>(it - premiers.begin()) + 1;
}

const std::string menu = textes::menuSelections(N, 7919);

std::string entrees(std::int64_t a, std::int64_t b) {
  std::string s;
  for (std::int64_t n = a; n <= b; ++n) s += textes::entreeListe(n, P(n));
  return s;
}

// A run of the fixed-difference search: its header and the entries of its primes.
std::string serie(std::int64_t numero, std::int64_t premierRang, std::int64_t longueur) {
  std::string s = textes::enTeteSerie(numero);
  for (std::int64_t n = premierRang; n < premierRang + longueur; ++n) s += textes::entree(n, P(n));
  return s;
}

using namespace textes;

// The questions of a rank range, of bounds, and of the search, as printed when each is
// answered at once.
const std::string rangs = questionPlusPetitRang + entreDeuxQuestions + questionPlusGrandRang;
const std::string bornes = questionMinorant + entreDeuxQuestions + questionMajorant;
const std::string recherche = bornes + questionDifference + questionMinimum + avantListe + avantListe;

struct Scenario {
  const char* nom;
  std::string selections;  // typed at the selection menu, before the closing "0"
  std::string ecran;       // printed after the first selection menu, up to the closing "0"
};

const Scenario scenarios[] = {
    {"rang_1_np_et_au_dela", "1\n1\n1\n1000\n1\n1001\n0\n7\n",
     questionRang + resultat(1, 2) + menu + questionRang + resultat(1000, 7919) + menu +
         questionRang + questionRang + questionRang + resultat(7, 17) + menu},
    {"majorants", "2\n10\n2\n11\n2\n2\n2\n7919\n2\n7918\n",
     questionMajorantDuNombre + resultat(4, 7) + menu + questionMajorantDuNombre + resultat(5, 11) +
         menu + questionMajorantDuNombre + resultat(1, 2) + menu + questionMajorantDuNombre +
         resultat(1000, 7919) + menu + questionMajorantDuNombre + resultat(999, 7907) + menu},
    {"majorant_1_ou_trop_grand_redemande", "2\n1\n7920\n10\n",
     questionMajorantDuNombre + questionMajorantDuNombre + questionMajorantDuNombre +
         resultat(4, 7) + menu},
    {"rangs_95_a_205", "3\n95\n205\n", rangs + avantListe + entrees(95, 205) + menu},
    {"rangs_depuis_1_et_egaux", "3\n1\n3\n3\n7\n7\n",
     rangs + avantListe + coupure + entree(1, 2) + entree(2, 3) + entree(3, 5) + menu + rangs + avantListe + entree(7, 17) + menu},
    {"rangs_jusqu_a_np", "3\n1001\n999\n1001\n1000\n",
     questionPlusPetitRang + rangs + questionPlusGrandRang + avantListe + entrees(999, 1000) + menu},
    {"rangs_inverses_redemandes", "3\n10\n5\n3\n4\n",
     rangs + rangs + avantListe + entrees(3, 4) + menu},
    {"valeurs_24_28_10_30_29_29", "4\n24\n28\n4\n10\n30\n4\n29\n29\n",
     bornes + avantListe + menu + bornes + avantListe + entrees(5, 10) + menu + bornes + avantListe +
         entree(10, 29) + menu},
    {"valeurs_inversees_ou_trop_grandes", "4\n30\n10\n7920\n7900\n7920\n7919\n",
     bornes + questionMinorant + questionMinorant + entreDeuxQuestions + questionMajorant +
         questionMajorant + avantListe + entrees(rang(7901), 1000) + menu},
    {"valeurs_a_travers_101", "4\n540\n560\n",
     bornes + avantListe + entrees(rang(540), rang(560) - 1) + menu},
    {"ecarts_1_20_d2_m2", "5\n1\n20\n2\n2\n",
     recherche + serie(1, 2, 3) + serie(3, 5, 2) + serie(4, 7, 2) + menu},
    {"ecarts_1_300_d6_m3", "5\n1\n300\n6\n3\n",
     recherche + serie(3, 15, 3) + serie(9, rang(151), 3) + serie(11, rang(167), 3) +
         serie(14, 54, 4) + menu},
    {"ecarts_240_300_d6_m2", "5\n240\n300\n6\n2\n", recherche + serie(1, 54, 4) + serie(4, 58, 2) + menu},
    {"ecarts_d1", "5\n1\n7919\n1\n2\n5\n3\n7919\n1\n2\n",
     recherche + serie(1, 1, 2) + menu + recherche + menu},
    {"ecarts_difference_impaire", "5\n1\n7919\n3\n2\n", recherche + menu},
    {"ecarts_minimum_redemande", "5\n1\n20\n2\n1\n0\n2\n",
     bornes + questionDifference + questionMinimum + questionMinimum + questionMinimum + avantListe +
         avantListe + serie(1, 2, 3) + serie(3, 5, 2) + serie(4, 7, 2) + menu},
    {"ecarts_minimum_trop_long", "5\n1\n7919\n2\n1000000000000\n", recherche + menu},
    {"ecarts_majorant_dans_une_serie", "5\n1\n5\n2\n2\n5\n1\n7\n2\n2\n",
     recherche + serie(1, 2, 2) + menu + recherche + serie(1, 2, 3) + menu},
    {"ecarts_premier_est_le_dernier_stocke", "5\n7908\n7919\n2\n2\n5\n7919\n7919\n12\n2\n",
     recherche + menu + recherche + menu},
    {"ecarts_au_dessus_du_majorant", "5\n24\n28\n4\n2\n", recherche + menu},
    {"enchainement_des_selections", "5\n1\n300\n6\n3\n1\n4\n5\n240\n300\n6\n2\n",
     recherche + serie(3, 15, 3) + serie(9, rang(151), 3) + serie(11, rang(167), 3) +
         serie(14, 54, 4) + menu + questionRang + resultat(4, 7) + menu + recherche +
         serie(1, 54, 4) + serie(4, 58, 2) + menu},
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.nom; }

class Consultation : public ::testing::TestWithParam<Scenario> {};

TEST_P(Consultation, sortie_statut_et_fichiers) {
  const Scenario& s = GetParam();
  // [*], the selections, [0] back to the calculation screen, [0] to the menu, [0] to leave.
  const std::string invite = textes::invite(N, 7919);
  jouer(stockDe(N), "2\n*\n" + s.selections + "0\n0\n0\n",
        {textes::menuComplet + banniere(N, 7919) + invite + menu + s.ecran + invite + titreSuivants +
             textes::menuComplet,
         1, texteListe(N), texteEntete(N)});
}

INSTANTIATE_TEST_SUITE_P(Selections, Consultation, ::testing::ValuesIn(scenarios),
                         NomDuCas{});

// The entry "5 " of the list becomes "x " while the program runs (after its start-up
// check): the list keeps its size and its last prime, and only the selection that reads
// that record finds the damage. It says so on standard error, the store is repaired (cut
// just before the unreadable entry, then written again up to the header's count), and the
// main menu comes back.
struct Endommage {
  const char* nom;
  std::string selections;  // up to the last answer before the scan fails
  std::string ecran;       // printed after the first selection menu, before the message
};

const Endommage endommages[] = {
    {"rang_3", "1\n3\n", questionRang},
    {"rangs_1_a_5", "3\n1\n5\n", rangs + avantListe + entreeListe(1, 2) + entreeListe(2, 3)},
    {"valeurs_2_a_7", "4\n2\n7\n", bornes},
};

void PrintTo(const Endommage& s, std::ostream* os) { *os << s.nom; }

class ConsultationStockEndommage : public ::testing::TestWithParam<Endommage> {};

TEST_P(ConsultationStockEndommage, message_puis_menu_principal) {
  const Endommage& s = GetParam();
  RepertoireTemp dir(false);
  ecrireFichier(dir.fichier("liste1.txt"), texteListe(N));
  ecrireFichier(dir.fichier("NN1.txt"), texteEntete(N));
  Processus p(dir.chemin());
  ASSERT_TRUE(p.attendre(textes::menuComplet));
  {
    // "2 3 x 7 11 ...", in place, by someone else.
    std::fstream f(dir.fichier("liste1.txt"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4);
    f.put('x');
  }
  p.ecrire("2\n*\n" + s.selections + "0\n");
  Resultat r = p.finir();
  EXPECT_EQ(r.statut, 1);
  const std::string debut =
      textes::menuComplet + banniere(N, 7919) + textes::invite(N, 7919) + menu + s.ecran;
  // Standard output: the dialogue alone, the main menu right after what the selection
  // printed; the message is on standard error.
  EXPECT_TRUE(memesOctets(r.sortie, debut + textes::menuComplet));
  EXPECT_NE(r.erreurs.find("endommage"), std::string::npos) << r.erreurs;
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), texteListe(N));
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), texteEntete(N));
}

INSTANTIATE_TEST_SUITE_P(Selections, ConsultationStockEndommage, ::testing::ValuesIn(endommages),
                         NomDuCas{});

}  // namespace
