// The factorisation screen (main-menu entry [1]), driven through the real program.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/scenario.hpp"
#include "support/tailles.hpp"
#include "support/temp_dir.hpp"
#include "textes.hpp"
#include "textes_factor.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace essai;
namespace tf = textes_factor;

namespace {

struct Nombre {
  std::string n;         // as typed
  std::string resultat;  // what follows N on the result line
};

// The result line of a composite (or of 1): " =  " and the product.
std::string produit(const std::string& facteurs) { return tf::egal + facteurs; }

struct Scenario {
  const char* nom;
  std::string liste, entete;  // the store before the run
  std::vector<Nombre> nombres;
  std::string listeApres, enteteApres;
};

// One screen: the numbers in a row, "1" to go on after each but the last.
std::string entreeDe(const std::vector<Nombre>& nombres) {
  std::string s = "1\n";
  for (std::size_t j = 0; j < nombres.size(); ++j)
    s += nombres[j].n + "\n" + (j + 1 < nombres.size() ? "1\n" : "0\n");
  return s + "0\n";
}

std::string sortieDe(const std::vector<Nombre>& nombres) {
  std::string s = textes::menuComplet + tf::banniere;
  for (const Nombre& x : nombres)
    s += tf::questionN + tf::debutResultat + x.n + x.resultat + tf::nouvelleValeur;
  return s + textes::menuComplet;
}

// 100! as a product: the exponent of p is the sum of 100 / p^j (Legendre).
std::string produitFactorielle100() {
  std::string s;
  for (auto p : premiersPremiers(25)) {
    long e = 0;
    for (long q = p; q <= 100; q *= p) e += 100 / q;
    if (!s.empty()) s += tf::fois;
    s += "(";
    s += std::to_string(p);
    s += ")";
    if (e != 1) {
      s += "^";
      s += std::to_string(e);
    }
  }
  return s;
}

const std::string frais = "2 3 ";
const std::string enteteFrais = "2 3";

const std::string factorielle100 =
    "93326215443944152681699238856266700490715968264381621468592963895217599993229915608941463976"
    "156518286253697920827223758251185210916864000000000000000000000000";

const Scenario scenarios[] = {
    {"n_1", frais, enteteFrais, {{"1", produit("")}}, frais, enteteFrais},
    {"n_2", frais, enteteFrais, {{"2", tf::estPremier}}, frais, enteteFrais},
    {"n_3", frais, enteteFrais, {{"3", tf::estPremier}}, frais, enteteFrais},
    {"n_8", frais, enteteFrais, {{"8", produit("(2)^3")}}, frais, enteteFrais},
    {"n_12", frais, enteteFrais, {{"12", produit("(2)^2 X (3)")}}, frais, enteteFrais},
    {"n_18", frais, enteteFrais, {{"18", produit("(2) X (3)^2")}}, frais, enteteFrais},
    {"n_25_etend_le_stock", frais, enteteFrais, {{"25", produit("(5)^2")}}, "2 3 5 ", "3 5"},
    // Factors 2 and 3 only, on a store of five primes: nothing is read beyond 3.
    {"facteurs_2_et_3_seulement", "2 3 5 7 11 ", "5 11",
     {{"2239488", produit("(2)^10 X (3)^7")}}, "2 3 5 7 11 ", "5 11"},
    // 35 reads the stored 5 and 7 without extending; the last stored prime must be back
    // in memory for the extension that 169 needs (from 11, not from 7).
    {"lecture_du_stock_puis_extension", "2 3 5 7 11 ", "5 11",
     {{"35", produit("(5) X (7)")}, {"169", produit("(13)^2")}}, "2 3 5 7 11 13 ", "6 13"},
    // The first extends, the second does not, the third extends from the new last prime.
    {"trois_nombres_de_suite", frais, enteteFrais,
     {{"25", produit("(5)^2")}, {"7", tf::estPremier}, {"49", produit("(7)^2")}}, "2 3 5 7 ",
     "4 7"},
    {"puissance_99991_au_dela_de_2_64", frais, enteteFrais,
     {{"99964004859708406561", produit("(99991)^4")}}, texteListe(9592), "9592 99991"},
    {"premier_au_dela_de_2_32_stock_suffisant", texteListe(7000), texteEntete(7000),
     {{"4294967311", tf::estPremier}}, texteListe(7000), texteEntete(7000)},
    // 65521 is the last prime below the root 65536: the walk appends 65537 and stops.
    {"premier_au_dela_de_2_32_stock_juste_court", texteListe(6542), texteEntete(6542),
     {{"4294967311", tf::estPremier}}, texteListe(6543), "6543 65537"},
    {"puissance_2_200", frais, enteteFrais,
     {{"1606938044258990275541962092341162602522202993782792835301376", produit("(2)^200")}},
     frais, enteteFrais},
    {"factorielle_100", frais, enteteFrais, {{factorielle100, produit(produitFactorielle100())}},
     texteListe(25), "25 97"},
    // 60 digits; the last factor 10007 is recognised by its root once the walk reaches it.
    {"soixante_chiffres_petits_facteurs", frais, enteteFrais,
     {{"484784293527017473157027054111072677678344764279473261510656",
       produit("(2)^40 X (3)^25 X (7)^12 X (13)^5 X (101)^2 X (9973)^3 X (10007)")}},
     texteListe(1230), "1230 10007"},
    // After 92737 the cofactor 649657 is prime: the walk stops at the next prime, 92753.
    {"deux_puissance_63_moins_1", frais, enteteFrais,
     {{"9223372036854775807", produit("(7)^2 X (73) X (127) X (337) X (92737) X (649657)")}},
     texteListe(8960), "8960 92753"},
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.nom; }

class Factorisation : public ::testing::TestWithParam<Scenario> {};

TEST_P(Factorisation, sortie_statut_et_fichiers) {
  const Scenario& s = GetParam();
  jouer({s.liste, s.entete}, entreeDe(s.nombres), {sortieDe(s.nombres), 1, s.listeApres, s.enteteApres});
}

INSTANTIATE_TEST_SUITE_P(Decomp, Factorisation, ::testing::ValuesIn(scenarios),
                         NomDuCas{});

TEST(FactorisationQuestions, reponses_refusees_redemandees) {
  // 0, a sign and letters are refused for N; 2 is refused at the yes/no question.
  RepertoireTemp dir(false);
  Resultat r = lancer(dir.chemin(), "1\n0\n-4\n1e3\n+10\n2\n0\n0\n");
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet + tf::banniere + tf::questionN +
                                        tf::questionN + tf::questionN + tf::questionN +
                                        tf::debutResultat + "10" + produit("(2) X (5)") +
                                        tf::nouvelleValeur + tf::nouvelleValeur +
                                        textes::menuComplet));
  EXPECT_EQ(r.statut, 1);
  // The cofactor 5 is recognised at the trial prime 3, whose square passes it.
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), "2 3 ");
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), "2 3");
}

TEST(FactorisationQuestions, fin_de_l_entree_apres_un_nombre) {
  // The input ends at the yes/no question: the store is already consistent.
  RepertoireTemp dir(false);
  Resultat r = lancer(dir.chemin(), "1\n121\n");
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet + tf::banniere + tf::questionN +
                                        tf::debutResultat + "121" + produit("(11)^2") +
                                        tf::nouvelleValeur));
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), "2 3 5 7 11 ");
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), "5 11");
}

// Numbers whose trial division would need primes beyond 2^63 - 1 or beyond the disk: the
// answer all the same (factors beyond 2^63 - 1 in decimal, in increasing order), the store
// as it was, and one line on standard error for each such number.
struct SansCroissance {
  const char* nom;
  Nombre nombre;
};

const SansCroissance sansCroissance[] = {
    {"deux_premiers_de_20_chiffres",
     {"300000000000000001940000000000000002091", produit("(10000000000000000051) X (30000000000000000041)")}},
    {"facteur_au_dela_de_2_63_repete",
     {"2041694201525630783657939720089299321846", produit("(2) X (3) X (18446744073709551629)^2")}},
    {"premier_de_32_chiffres_au_dela_du_disque",
     {"1000000070000000000000000000003300000231", produit("(100000007) X (10000000000000000000000000000033)")}},
    {"premier_de_40_chiffres", {"1000000000000000000000000000000000000003", tf::estPremier}},
};

void PrintTo(const SansCroissance& s, std::ostream* os) { *os << s.nom; }

class FactorisationSansCroissance : public ::testing::TestWithParam<SansCroissance> {};

TEST_P(FactorisationSansCroissance, reponse_stock_inchange_une_ligne) {
  const SansCroissance& s = GetParam();
  RepertoireTemp dir(false);
  ecrireFichier(dir.fichier("liste1.txt"), texteListe(30));
  ecrireFichier(dir.fichier("NN1.txt"), texteEntete(30));
  Options o;
  o.tailleMax = "1M";
  Resultat r = lancer(dir.chemin(), entreeDe({s.nombre, s.nombre}), o);
  EXPECT_TRUE(memesOctets(r.sortie, sortieDe({s.nombre, s.nombre})));
  EXPECT_EQ(r.statut, 1);
  // One line for each of the two factorisations.
  std::size_t lignes = 0;
  for (std::size_t j = r.erreurs.find("n'a pas ete prolongee"); j != std::string::npos;
       j = r.erreurs.find("n'a pas ete prolongee", j + 1))
    ++lignes;
  EXPECT_EQ(lignes, 2u) << r.erreurs;
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), texteListe(30));
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), texteEntete(30));
}

INSTANTIATE_TEST_SUITE_P(Decomp, FactorisationSansCroissance, ::testing::ValuesIn(sansCroissance),
                         NomDuCas{});

TEST(FactorisationMoyens, taille_max_mal_ecrite_dite_et_aucune_croissance) {
  // A typo in the limit the user meant to set allows no growth: the answer comes all the
  // same, the start-up says so once, and the factorisation's refusal names it.
  RepertoireTemp dir(false);
  Options o;
  o.tailleMax = "12 octets";
  const std::vector<Nombre> n = {{"25", produit("(5)^2")}};
  Resultat r = lancer(dir.chemin(), entreeDe(n), o);
  EXPECT_TRUE(memesOctets(r.sortie, sortieDe(n)));
  EXPECT_EQ(r.erreurs,
            "premiers : PREMIERS_TAILLE_MAX=\"12 octets\" n'est pas une taille (des octets, suivis ou non de K, M, G "
            "ou T) ; liste1.txt ne sera pas prolongee pendant cette execution.\n"
            "premiers : liste1.txt n'a pas ete prolongee : elle aurait atteint 6 octets, et PREMIERS_TAILLE_MAX, qui "
            "n'est pas une taille, ne permet aucune croissance.\n");
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), "2 3 ");
}

// A question grows the list on its own only up to the store's planned size, the first
// 150000000 primes: the walk of the prime below 2^64, which needs some 203 million primes,
// leaves a fresh store as it was; the answer comes all the same and one line names the
// planned size.
TEST(FactorisationMoyens, croissance_bornee_par_la_taille_prevue) {
  RepertoireTemp dir(false);
  const std::vector<Nombre> n = {{"18446744073709551557", tf::estPremier}};
  Resultat r = lancer(dir.chemin(), entreeDe(n));
  EXPECT_TRUE(memesOctets(r.sortie, sortieDe(n)));
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.erreurs.rfind("premiers : liste1.txt n'a pas ete prolongee : elle aurait atteint ", 0), 0u) << r.erreurs;
  EXPECT_NE(r.erreurs.find(", et une question la fait grandir au plus jusqu'a la taille prevue du stock, " +
                           enUnites(1592636916) + " (150000000 nombres premiers"),
            std::string::npos)
      << r.erreurs;
  EXPECT_EQ(r.erreurs.find('\n'), r.erreurs.size() - 1) << r.erreurs;
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), "2 3 ");
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), "2 3");
}

// A growth of more than 64 MiB in one question is said once on standard error, from and to,
// in primes and in sizes, after the answer: p^2 with p above 1.4 * 10^8 takes the walk to p,
// some 7.9 million primes.
TEST(FactorisationMoyens, grande_croissance_dite_une_fois) {
  const std::int64_t p = static_cast<std::int64_t>(essai::premierAuMoins(140000000));
  const std::string carre = std::to_string(p * p);
  RepertoireTemp dir(false);
  const std::vector<Nombre> n = {{carre, produit("(" + std::to_string(p) + ")^2")}};
  Resultat r = lancer(dir.chemin(), entreeDe(n));
  EXPECT_TRUE(memesOctets(r.sortie, sortieDe(n)));
  EXPECT_EQ(r.statut, 1);
  const std::string entete = lireFichier(dir.fichier("NN1.txt"));
  const std::string liste = lireFichier(dir.fichier("liste1.txt"));
  const std::string compte = entete.substr(0, entete.find(' '));
  EXPECT_EQ(entete.substr(entete.find(' ') + 1), std::to_string(p));
  EXPECT_EQ(liste.substr(liste.size() - std::to_string(p).size() - 2), " " + std::to_string(p) + " ");
  EXPECT_GT(liste.size(), std::size_t{64} << 20);
  EXPECT_EQ(r.erreurs, "premiers : liste1.txt est passee de 2 nombres premiers (4 octets) a " + compte +
                           " nombres premiers (" + enUnites(static_cast<std::int64_t>(liste.size())) + ").\n");
}

}  // namespace
