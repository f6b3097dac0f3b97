// The calculation screen (main-menu choice [2]): its command language, the silent
// re-prompts, the listings and their block breaks, and the store after each run.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/scenario.hpp"
#include "support/temp_dir.hpp"
#include "textes.hpp"
#include "textes_calcul.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace essai;

namespace {

const std::vector<std::int64_t> premiers = premiersPremiers(300);

std::int64_t P(std::int64_t rang) { return premiers[static_cast<std::size_t>(rang - 1)]; }

// The entries of ranks a to b, as a listing prints them.
std::string entrees(std::int64_t a, std::int64_t b) {
  std::string s;
  for (std::int64_t n = a; n <= b; ++n) s += textes::entreeListe(n, P(n));
  return s;
}

std::string invite(std::int64_t np) { return textes::invite(np, P(np)); }

struct Scenario {
  const char* nom;
  std::size_t stock;      // primes stored before the run (2: the fresh store)
  std::string commandes;  // typed at the screen; the main menu gets "2" before and "0" after
  std::string ecran;      // everything the screen prints after its banner
  std::size_t stockApres;
};

using textes::inviteDebut;
using textes::ligneRang;
using textes::titreListe;
using textes::titreSuivants;

const Scenario scenarios[] = {
    {"frais_3_puis_0", 2, "3\n0\n",
     inviteDebut + titreListe + entrees(3, 5) + invite(5) + titreSuivants, 5},
    {"frais_0", 2, "0\n", inviteDebut + titreListe, 2},
    {"frais_etoile_refusee", 2, "*\n=0\n", inviteDebut + inviteDebut, 2},
    {"frais_99_coupure_avant_101", 2, "99\n=0\n",
     inviteDebut + titreListe + entrees(3, 101) + invite(101), 101},
    {"coupures_avant_101_et_201", 95, "110\n=0\n",
     invite(95) + titreSuivants + entrees(96, 205) + invite(205), 205},
    {"egal_5_refuse_puis_egal_10", 10, "=5\n=10\n0\n",
     invite(10) + invite(10) + ligneRang(10, 29) + invite(10) + titreSuivants, 10},
    {"egal_12", 10, "=12\n=0\n", invite(10) + ligneRang(12, 37) + invite(12), 12},
    {"moins_40_puis_couverts", 10, "-40\n=-40\n-40\n0\n",
     invite(10) + titreSuivants + entrees(11, 12) + invite(13) + invite(13) + invite(13) +
         titreSuivants,
     13},
    {"egal_moins_40", 10, "=-40\n=0\n", invite(10) + ligneRang(12, 37) + invite(13), 13},
    {"moins_29", 10, "-29\n=0\n", invite(10) + titreSuivants + invite(11), 11},
    {"egal_moins_29", 10, "=-29\n=0\n", invite(10) + ligneRang(10, 29) + invite(11), 11},
    {"deja_couverts_sans_message", 10, "=-5\n-28\n=1\n=9\n=0\n",
     invite(10) + invite(10) + invite(10) + invite(10) + invite(10), 10},
    {"zero_d_abord", 10, "0\n", invite(10) + titreSuivants, 10},
    {"egal_zero_sans_rien", 10, "=0\n", invite(10), 10},
    {"cible_au_dela_de_2_63", 10, "9223372036854775798\n+9223372036854775807\n=0\n",
     invite(10) + invite(10) + invite(10), 10},
    {"commandes_successives", 10, "2\n+3\n0\n",
     invite(10) + titreSuivants + entrees(11, 12) + invite(12) + titreSuivants + entrees(13, 15) +
         invite(15) + titreSuivants,
     15},
    {"etoile_puis_zero", 10, "*\n0\n0\n",
     invite(10) + textes::menuSelections(10, 29) + invite(10) + titreSuivants, 10},
    {"etoile_voit_les_nouveaux", 10, "3\n*\n1\n13\n0\n2\n=0\n",
     invite(10) + titreSuivants + entrees(11, 13) + invite(13) + textes::menuSelections(13, 41) +
         textes::questionRang + textes::resultat(13, 41) + textes::menuSelections(13, 41) +
         invite(13) + titreSuivants + entrees(14, 15) + invite(15),
     15},
    {"reponses_refusees", 10, "x\n-0\n=\n=-\n=3=\n=0\n",
     invite(10) + textes::inviteComplete + textes::inviteComplete + textes::inviteComplete +
         textes::inviteComplete + textes::inviteComplete,
     10},
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.nom; }

class Calcul : public ::testing::TestWithParam<Scenario> {};

TEST_P(Calcul, sortie_statut_et_fichiers) {
  const Scenario& s = GetParam();
  jouer(stockDe(s.stock), "2\n" + s.commandes + "0\n",
        {textes::menuComplet +
             textes::banniere(static_cast<std::int64_t>(s.stock), P(static_cast<std::int64_t>(s.stock))) + s.ecran +
             textes::menuComplet,
         1, texteListe(s.stockApres), texteEntete(s.stockApres)});
}

INSTANTIATE_TEST_SUITE_P(Ecran, Calcul, ::testing::ValuesIn(scenarios),
                         NomDuCas{});

TEST(CalculFinEntree, au_milieu_des_commandes_le_stock_reste_coherent) {
  // Input ends at the prompt after a command: status 1, the primes found stay counted.
  RepertoireTemp dir(false);
  ecrireFichier(dir.fichier("liste1.txt"), texteListe(10));
  ecrireFichier(dir.fichier("NN1.txt"), texteEntete(10));
  Resultat r = lancer(dir.chemin(), "2\n5\n");
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet + textes::banniere(10, 29) + invite(10) +
                                        titreSuivants + entrees(11, 15) + invite(15)));
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), texteListe(15));
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), texteEntete(15));
}

TEST(CalculBibliotheque, grands_rangs_et_valeurs_stockes_en_silence) {
  // [=100000]: the 100000th prime, 1299709; [=-2000000]: the largest prime up to 2000000,
  // 1999993, of rank 148933, and the store up to the next prime, 2000003 (rank 148934); a
  // rank whose prime would pass 2^63 - 1: one line on standard error and the prompt again.
  RepertoireTemp dir(false);
  ecrireFichier(dir.fichier("liste1.txt"), texteListe(10));
  ecrireFichier(dir.fichier("NN1.txt"), texteEntete(10));
  Resultat r = lancer(dir.chemin(), "2\n=100000\n=-2000000\n=216289611853439385\n=0\n0\n");
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet + textes::banniere(10, 29) + invite(10) +
                                        ligneRang(100000, 1299709) + textes::invite(100000, 1299709) +
                                        ligneRang(148933, 1999993) + textes::invite(148934, 2000003) +
                                        textes::invite(148934, 2000003) + textes::menuComplet));
  EXPECT_EQ(r.statut, 1);
  EXPECT_NE(r.erreurs.find("216289611853439385"), std::string::npos);
  EXPECT_EQ(r.erreurs.find('\n'), r.erreurs.size() - 1);
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), texteEntete(148934));
  EXPECT_TRUE(lireFichier(dir.fichier("liste1.txt")) == texteListe(148934));
}

TEST(CalculBibliotheque, reponse_sans_stockage_quand_le_disque_ne_suffit_pas) {
  // The same answers with a list limited to 100 KiB: the store stays at 10 primes.
  RepertoireTemp dir(false);
  ecrireFichier(dir.fichier("liste1.txt"), texteListe(10));
  ecrireFichier(dir.fichier("NN1.txt"), texteEntete(10));
  Options o;
  o.tailleMax = "100K";
  Resultat r = lancer(dir.chemin(), "2\n=100000\n=-2000000\n=0\n0\n", o);
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet + textes::banniere(10, 29) + invite(10) +
                                        ligneRang(100000, 1299709) + invite(10) +
                                        ligneRang(148933, 1999993) + invite(10) + textes::menuComplet));
  EXPECT_EQ(r.statut, 1);
  EXPECT_NE(r.erreurs.find("n'a pas ete prolongee"), std::string::npos);
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), texteEntete(10));
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), texteListe(10));
}

// A store left damaged by an interrupted run: the start-up check repairs it from the
// list, and the screen then goes on from the repaired store without a duplicate or a gap.
struct Endommage {
  const char* nom;
  std::string liste;
  std::string entete;
  std::int64_t n;  // the primes the list holds whole
};

const Endommage endommages[] = {
    {"liste_plus_courte_que_l_entete", texteListe(4), texteEntete(10), 4},
    {"liste_plus_longue_calcul_interrompu", texteListe(12), texteEntete(10), 12},
    {"liste_tronquee_au_milieu_d_un_nombre", texteListe(10).substr(0, 25), texteEntete(10), 9},
    {"entete_absurde", "2 3 5 ", "1 2", 3},
};

void PrintTo(const Endommage& s, std::ostream* os) { *os << s.nom; }

class CalculStockEndommage : public ::testing::TestWithParam<Endommage> {};

TEST_P(CalculStockEndommage, repare_au_demarrage_puis_calcul_sans_doublon) {
  const Endommage& s = GetParam();
  RepertoireTemp dir(false);
  ecrireFichier(dir.fichier("liste1.txt"), s.liste);
  ecrireFichier(dir.fichier("NN1.txt"), s.entete);
  Resultat r = lancer(dir.chemin(), "2\n2\n0\n0\n");
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet + textes::banniere(s.n, P(s.n)) + invite(s.n) +
                                        titreSuivants + entrees(s.n + 1, s.n + 2) + invite(s.n + 2) +
                                        titreSuivants + textes::menuComplet));
  EXPECT_FALSE(r.erreurs.empty());  // one line says what was repaired
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), texteListe(static_cast<std::size_t>(s.n + 2)));
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), texteEntete(static_cast<std::size_t>(s.n + 2)));
}

INSTANTIATE_TEST_SUITE_P(Ecran, CalculStockEndommage, ::testing::ValuesIn(endommages),
                         NomDuCas{});

}  // namespace
