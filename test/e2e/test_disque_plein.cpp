// A disk that fills up during a long [K], as a file-size limit on the program. The program
// judges the room before it grows the store; the variant blind to the means stands for a
// disk that someone else fills during the work. Either way the store stays consistent,
// its list reaching the limit with a whole entry, the failed write is said on standard
// error with its cause, and without the limit [K] goes on.
#include "support/petit_disque.hpp"
#include "support/robustesse.hpp"
#include "support/tailles.hpp"
#include "textes.hpp"
#include "textes_robustesse.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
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
  // It showed nothing: the line says that nothing was computed, and names the file-size
  // limit that binds.
  EXPECT_EQ(r.erreurs.find("premiers : rien n'a ete calcule : liste1.txt aurait atteint "), 0u) << r.erreurs;
  EXPECT_NE(r.erreurs.find(", et la taille de fichier permise au programme est de " + essai::enUnites(150000) + "."), std::string::npos)
      << r.erreurs;
  EXPECT_EQ(r.erreurs.find("n'a pas ete prolongee"), std::string::npos) << r.erreurs;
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

TEST(DisquePlein, rempli_par_un_autre_pendant_un_K_meme_l_entete) {
  // Someone else fills the disk while [K] runs: no room for the list's next write, nor
  // for the header's replacement. The command stops, the line says so, and the screen
  // asks for the next command; the header never counts a prime the list lacks, and the
  // next start, with room again, makes it follow the list.
  RepertoireTemp dir(false);
  PetitDisque disque(dir.chemin());
  if (!disque.monte()) GTEST_SKIP() << "no tmpfs can be mounted here";
  stockDe(dir, 30);
  Options o;
  o.programme = SANS_MOYENS_BIN;
  {
    Processus p(dir.chemin(), o);
    // Standard output is not read meanwhile: the program soon waits on its pipe, with
    // part of the primes written to the list.
    p.ecrire("2\n100000\n");
    for (int j = 0; j < 200 && lireFichier(dir.fichier("liste1.txt")).size() < 70000; ++j) ::usleep(10000);
    ASSERT_TRUE(disque.remplir());
    p.ecrire("0\n0\n");
    p.fermerEntree();
    const Resultat r = p.finir();
    EXPECT_EQ(r.statut, 1);
    EXPECT_TRUE(uneLigne(r.erreurs)) << r.erreurs;
    EXPECT_NE(r.erreurs.find(textes::ecritureListeImpossible + " (disque plein)"), std::string::npos) << r.erreurs;
    EXPECT_EQ(r.sortie.substr(r.sortie.size() - textes::menuComplet.size()), textes::menuComplet);
  }
  const std::string liste = lireFichier(dir.fichier("liste1.txt"));
  const std::size_t n = static_cast<std::size_t>(std::count(liste.begin(), liste.end(), ' '));
  EXPECT_TRUE(memesOctets(liste, texteListe(n)));
  EXPECT_LE(compteEntete(dir), static_cast<long long>(n));
  disque.vider();
  Resultat r2 = lancer(dir.chemin(), "0\n");
  EXPECT_EQ(r2.statut, 1);
  EXPECT_TRUE(stockExact(dir, static_cast<long long>(n)));
}

INSTANTIATE_TEST_SUITE_P(Robustesse, DisquePlein, ::testing::Values(Pilote::Programme, Pilote::Pilote),
                         [](const auto& p) { return nomPilote(p.param); });

}  // namespace
