// A disk that fills up during a long [K], as a file-size limit on the program: it ends
// with status 3, says that the list cannot be written, and leaves a consistent store
// whose list reaches the limit with a whole entry; without the limit [K] goes on.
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
  Resultat r = lancer(dir.chemin(), c.commande(100000000), o);
  EXPECT_FALSE(r.delaiDepasse);
  EXPECT_EQ(r.statut, statutInutilisable);
  EXPECT_NE(r.sortie.find(textes::ecritureListeImpossible), std::string::npos);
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

INSTANTIATE_TEST_SUITE_P(Robustesse, DisquePlein, ::testing::Values(Pilote::Programme, Pilote::Pilote),
                         [](const auto& p) { return nomPilote(p.param); });

}  // namespace
