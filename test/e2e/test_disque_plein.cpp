// A disk that fills up during a long [K], as a file-size limit on the program. The program
// judges the room before it grows the store; the variant blind to the means stands for a
// disk that someone else fills during the work. Either way the store stays consistent,
// its list reaching the limit with a whole entry, the failed write is said on standard
// error with its cause, and without the limit [K] goes on.
#include "support/robustesse.hpp"
#include "textes_robustesse.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace essai;

namespace {

class DisquePlein : public ::testing::TestWithParam<Pilote> {};

TEST_P(DisquePlein, fin_propre_et_stock_coherent) {
  Conduite c{GetParam()};
  RepertoireTemp dir(false);
  const long limite = 150000;
  Options o = c.options();
  o.limiteFichier = limite;
  if (c.pilote == Pilote::Programme) o.programme = SANS_MOYENS_BIN;
  Resultat r = lancer(dir.chemin(), c.commande(100000000), o);
  EXPECT_FALSE(r.delaiDepasse);
  // Said on standard error, with the cause: here the file-size limit.
  EXPECT_EQ(r.sortie.find(textes::ecritureListeImpossible), std::string::npos);
  EXPECT_NE(r.erreurs.find(textes::ecritureListeImpossible + " (" + textes::limiteDeTaille + ")"),
            std::string::npos)
      << r.erreurs;
  if (c.pilote == Pilote::Programme) {
    // The calculation screen stops the command, says why, and asks for the next one; the
    // end of input then ends the program.
    EXPECT_EQ(r.statut, 1);
    EXPECT_TRUE(uneLigne(r.erreurs));
    const std::size_t dernierStatut = r.sortie.rfind(textes::calculStatut);
    ASSERT_NE(dernierStatut, std::string::npos);
    EXPECT_EQ(r.sortie.substr(r.sortie.size() - textes::calculInvite.size()), textes::calculInvite);
  } else {
    EXPECT_EQ(r.statut, statutInutilisable);
  }
  const long long n = stockCoherent(dir);
  // The list went up to the limit, ending with a whole entry.
  const auto taille = static_cast<long>(lireFichier(dir.fichier("liste1.txt")).size());
  EXPECT_LE(taille, limite);
  EXPECT_GT(taille, limite - 20);

  // Without the limit the store is sound and [K] goes on.
  Resultat r2 = lancer(dir.chemin(), c.suite(1000), c.options());
  EXPECT_EQ(r2.statut, 1);
  EXPECT_EQ(r2.erreurs, "");
  EXPECT_TRUE(stockExact(dir, n + 1000));
}

TEST(DisquePlein, K_qui_ne_tient_pas_refuse_d_emblee) {
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  Options o;
  o.limiteFichier = 150000;
  // 10^8 primes cannot fit in 150000 bytes: nothing is computed, one line says so, and the
  // prompt comes again; 100 primes fit.
  Resultat r = lancer(dir.chemin(), "2\n100000000\n100\n0\n0\n", o);
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(uneLigne(r.erreurs));
  EXPECT_NE(r.erreurs.find("n'a pas ete prolongee"), std::string::npos);
  // The status line and the prompt twice for the store of 30 primes (last 113), before
  // the 100 entries of ranks 31 to 130.
  const std::string statut30 = textes::calculStatut + "30 : 113 ] ." + textes::calculInvite;
  const std::size_t premier = r.sortie.find(statut30);
  ASSERT_NE(premier, std::string::npos);
  EXPECT_EQ(r.sortie.find(statut30, premier + statut30.size()), premier + statut30.size());
  EXPECT_NE(r.sortie.find(textes::entree(130)), std::string::npos);
  EXPECT_EQ(r.sortie.find(textes::entree(131)), std::string::npos);
  EXPECT_TRUE(stockExact(dir, 130));
}

INSTANTIATE_TEST_SUITE_P(Robustesse, DisquePlein, ::testing::Values(Pilote::Programme, Pilote::Pilote),
                         [](const auto& p) { return nomPilote(p.param); });

}  // namespace
