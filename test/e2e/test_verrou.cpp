// One program per store: a second program started on a store in use ends with status 2,
// says so in one line on standard error and touches nothing; the lock goes with the first.
#include "support/robustesse.hpp"
#include "textes.hpp"
#include "textes_robustesse.hpp"

#include <gtest/gtest.h>

#include <signal.h>

using namespace essai;

namespace {

TEST(UnProgrammeParStock, le_second_s_arrete_sans_rien_toucher) {
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  Processus premier(dir.chemin());
  ASSERT_TRUE(premier.attendre(textes::menuComplet, 20));

  Resultat second = lancer(dir.chemin(), "0\n");
  EXPECT_EQ(second.statut, statutOccupe);
  EXPECT_EQ(second.sortie, "");
  EXPECT_TRUE(uneLigne(second.erreurs));
  EXPECT_TRUE(stockExact(dir, 30));

  premier.ecrire("0\n");
  Resultat r = premier.finir();
  EXPECT_EQ(r.statut, 1);
  // The lock goes with the program.
  EXPECT_EQ(lancer(dir.chemin(), "0\n").statut, 1);
  EXPECT_TRUE(stockExact(dir, 30));
}

TEST(UnProgrammeParStock, pendant_un_long_calcul) {
  RepertoireTemp dir(false);
  Conduite c{Pilote::Pilote};
  Processus premier(dir.chemin(), c.options());
  premier.ecrire(c.commande(100000000));
  ASSERT_TRUE(premier.attendre(textes::entree(15000), 60));

  Resultat second = lancer(dir.chemin(), "0\n");
  EXPECT_EQ(second.statut, statutOccupe);
  EXPECT_EQ(second.sortie, "");
  EXPECT_TRUE(uneLigne(second.erreurs));

  premier.signaler(SIGTERM);
  EXPECT_EQ(premier.finir().statut, 128 + SIGTERM);
  EXPECT_GE(stockCoherent(dir), 15000);
}

}  // namespace
