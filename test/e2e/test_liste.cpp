// The range listing (main-menu entry [3]), driven through the real program.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/scenario.hpp"
#include "support/oracle.hpp"
#include "support/temp_dir.hpp"
#include "textes.hpp"
#include "textes_factor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace essai;
namespace tf = textes_factor;

namespace {

struct Scenario {
  const char* nom;
  std::string liste, entete;  // the store before the run
  std::string limites;        // the answers to the limit questions, in order
  int questionsLimites;       // how many times the pair of limit questions is asked
  int compter;                // 1: count only, 0: whole list
  std::vector<std::int64_t> premiers;  // the primes expected between the limits
  std::string listeApres, enteteApres;
  std::int64_t effectif = -1;  // the count shown, when not premiers.size()
};

std::string sortieDe(const Scenario& s) {
  std::string o = textes::menuComplet + tf::debutListe;
  for (int j = 0; j < s.questionsLimites; ++j)
    o += tf::limiteInferieure + tf::entreLimites + tf::limiteSuperieure;
  o += tf::affichage;
  if (s.compter == 0) {
    o += tf::entete;
    for (auto p : s.premiers) o += tf::unPremier(p);
  }
  const auto compte = s.effectif >= 0 ? s.effectif : static_cast<std::int64_t>(s.premiers.size());
  return o + tf::ligneCompte(static_cast<long long>(compte)) + textes::menuComplet;
}

const std::string frais = "2 3 ";
const std::string enteteFrais = "2 3";
const std::string quatre = "2 3 5 7 ";

const Scenario scenarios[] = {
    // The walk for 11 appends 5, the one for 29 appends 7.
    {"de_1_a_30_stock_frais", frais, enteteFrais, "1\n30\n", 1, 0,
     {2, 3, 5, 7, 11, 13, 17, 19, 23, 29}, quatre, "4 7"},
    {"de_1_a_10_stock_inchange", frais, enteteFrais, "1\n10\n", 1, 0, {2, 3, 5, 7}, frais,
     enteteFrais},
    {"de_2_a_2", frais, enteteFrais, "2\n2\n", 1, 0, {2}, frais, enteteFrais},
    {"de_3_a_3", frais, enteteFrais, "3\n3\n", 1, 0, {3}, frais, enteteFrais},
    {"de_1_a_1", frais, enteteFrais, "1\n1\n", 1, 0, {}, frais, enteteFrais},
    {"de_4_a_4", frais, enteteFrais, "4\n4\n", 1, 0, {}, frais, enteteFrais},
    // 25 needs the trial prime 5, which the walk appends.
    {"de_24_a_28_sans_premier", frais, enteteFrais, "24\n28\n", 1, 0, {}, "2 3 5 ", "3 5"},
    // 9 is divided by 3; 11 needs 5.
    {"de_8_a_20_depart_a_9", frais, enteteFrais, "8\n20\n", 1, 0, {11, 13, 17, 19}, "2 3 5 ",
     "3 5"},
    {"effectif_seulement", frais, enteteFrais, "1\n30\n", 1, 1,
     {2, 3, 5, 7, 11, 13, 17, 19, 23, 29}, quatre, "4 7"},
    // 5 is below 10: both limits are asked again, from the lower one.
    {"superieure_sous_inferieure_redemandee", frais, enteteFrais, "10\n5\n2\n7\n", 2, 0,
     {2, 3, 5, 7}, frais, enteteFrais},
    // 49 is divided by the stored 7: nothing is appended.
    {"de_1_a_52_stock_quatre", quatre, "4 7", "1\n52\n", 1, 0, essai::premiersEntre<std::int64_t>(1, 52), quatre,
     "4 7"},
    // The walk for 53 needs 11, above 7 (the root of 53 is 7).
    {"de_1_a_53_ajoute_11", quatre, "4 7", "1\n53\n", 1, 0, essai::premiersEntre<std::int64_t>(1, 53),
     "2 3 5 7 11 ", "5 11"},
    // Below 10^4 no root passes 100: the store grows to 101 and no further.
    {"de_1_a_10000_effectif", frais, enteteFrais, "1\n10000\n", 1, 1, essai::premiersEntre<std::int64_t>(1, 10000),
     texteListe(26), "26 101"},
    // Wider than the sieve's range: pi(10^8) = 5761455 from the library, and the store
    // grows to 10007, the first prime above the root of the largest prime tested.
    {"effectif_large_par_la_bibliotheque", frais, enteteFrais, "1\n100000000\n", 1, 1, {},
     texteListe(1230), texteEntete(1230), 5761455},
    {"de_9000_a_10000_liste", texteListe(30), texteEntete(30), "9000\n10000\n", 1, 0,
     essai::premiersEntre<std::int64_t>(9000, 10000), texteListe(30), texteEntete(30)},
    // The largest 64-bit value: tested once (7 divides it), and the listing ends.
    {"limite_2_63_moins_1_seule", frais, enteteFrais,
     "9223372036854775807\n9223372036854775807\n", 1, 0, {}, quatre, "4 7"},
    // ...801, 803, 805, 807 are divided by 157, 3, 5 and 7.
    {"fin_de_plage_a_2_63_moins_1", frais, enteteFrais,
     "9223372036854775800\n9223372036854775807\n", 1, 0, {}, texteListe(37), "37 157"},
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.nom; }

class Liste : public ::testing::TestWithParam<Scenario> {};

TEST_P(Liste, sortie_statut_et_fichiers) {
  const Scenario& s = GetParam();
  Options o;
  o.delaiSecondes = 10;
  jouer({s.liste, s.entete}, "3\n" + s.limites + std::to_string(s.compter) + "\n0\n",
        {sortieDe(s), 1, s.listeApres, s.enteteApres}, o);
}

INSTANTIATE_TEST_SUITE_P(Plages, Liste, ::testing::ValuesIn(scenarios),
                         NomDuCas{});

// A prime S just below a square p^2 above 2^53, where S converted to a double and its root
// truncated give p, one above the integer root p - 1: the walk tries p (no divisor) and
// stops at the next prime, so the store grows to it, byte for byte as the reference walk
// grows it; S is listed as prime. p = 94906379 is the first such p (the 5484602nd prime).
TEST(ListeRacine, premier_sous_un_carre_comme_la_marche) {
  const std::int64_t p = 94906379, S = p * p - 2;
  ASSERT_TRUE(estPremier(static_cast<std::uint64_t>(p)));
  ASSERT_TRUE(estPremier(static_cast<std::uint64_t>(S)));
  ASSERT_EQ(static_cast<std::int64_t>(std::sqrt(static_cast<double>(S))), p);
  std::int64_t suivant = p + 2;
  while (!estPremier(static_cast<std::uint64_t>(suivant))) suivant += 2;

  // Two equal stores a few primes short of p, one for the program, one for the walk.
  const std::size_t rempli = 5484590;
  RepertoireTemp dir(false), reference(false);
  for (const RepertoireTemp* d : {&dir, &reference}) {
    Options o;
    o.programme = REMPLIR_BIN;
    o.arguments = {"-q", std::to_string(rempli)};
    ASSERT_EQ(lancer(d->chemin(), "", o).statut, 0);
  }
  const std::string avant = lireFichier(dir.fichier("liste1.txt"));
  const std::string entete = lireFichier(dir.fichier("NN1.txt"));
  const std::int64_t dernier = std::stoll(entete.substr(entete.find(' ') + 1));
  ASSERT_LT(dernier, p);

  // What trial division appends: every prime after the last stored one, up to suivant.
  std::string attendue = avant;
  std::size_t compte = rempli;
  for (std::int64_t q = dernier + 2; q <= suivant; q += 2) {
    if (!estPremier(static_cast<std::uint64_t>(q))) continue;
    attendue += std::to_string(q) + " ";
    ++compte;
  }

  const std::string saisie = "3\n" + std::to_string(S) + "\n" + std::to_string(S) + "\n1\n0\n";
  Scenario s{"", "", "", "", 1, 1, {S}, "", ""};
  for (const RepertoireTemp* d : {&dir, &reference}) {
    SCOPED_TRACE(d == &dir ? "programme" : "marche");
    Options o;
    if (d == &reference) o.programme = REFERENCE_BIN;
    Resultat r = lancer(d->chemin(), saisie, o);
    EXPECT_TRUE(memesOctets(r.sortie, sortieDe(s)));
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(lireFichier(d->fichier("NN1.txt")), std::to_string(compte) + " " + std::to_string(suivant));
    EXPECT_TRUE(memesOctets(lireFichier(d->fichier("liste1.txt")), attendue));
  }
}

TEST(ListeQuestions, reponses_refusees_redemandees) {
  // 0 is refused as a limit, 2 and x as the display choice; 5 to 9 holds 5 and 7.
  RepertoireTemp dir(false);
  Resultat r = lancer(dir.chemin(), "3\n0\n5\n-9\n9\n2\nx\n1\n0\n");
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet + tf::debutListe + tf::limiteInferieure +
                                        tf::limiteInferieure + tf::entreLimites +
                                        tf::limiteSuperieure + tf::limiteSuperieure +
                                        tf::affichage + tf::affichage + tf::affichage +
                                        tf::ligneCompte(2) +
                                        textes::menuComplet));
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), frais);
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), enteteFrais);
}

}  // namespace
