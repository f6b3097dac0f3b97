// Damage met while a feature runs: an entry made unreadable by someone else after the
// start-up check. The feature says so on standard error, the list is cut before the entry
// and written again up to the header's count, and the computation goes on from there.
#include "support/robustesse.hpp"
#include "textes.hpp"
#include "textes_robustesse.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

using namespace essai;

namespace {

class Dommage : public ::testing::TestWithParam<Pilote> {};

TEST_P(Dommage, entree_illisible_reparee_puis_le_calcul_continue) {
  Conduite c{GetParam()};
  RepertoireTemp dir(false);
  // The driver's walk reads the whole list; the calculation screen reads the list's last
  // entry, to check it against the header, before it takes a command.
  const std::size_t rang = c.pilote == Pilote::Pilote ? 40 : 50;
  stockDe(dir, 50);
  Processus p(dir.chemin(), c.options());
  ASSERT_TRUE(p.attendre(c.pilote == Pilote::Pilote ? "? " : textes::menuComplet));
  ecrireFichier(dir.fichier("liste1.txt"), avecOctet(texteListe(50), texteListe(rang - 1).size() + 1, 'x'));

  // After the damage, back at the main menu (or the driver's prompt): 10 primes more.
  p.ecrire(c.pilote == Pilote::Pilote ? "m\n10\n0\n" : "2\n2\n10\n0\n0\n");
  Resultat r = p.finir();
  EXPECT_EQ(r.statut, 1);
  // On standard error: the damage, then what the repair did.
  EXPECT_EQ(r.sortie.find(textes::stockEndommage), std::string::npos) << visible(r.sortie);
  EXPECT_NE(r.erreurs.find(textes::stockEndommage), std::string::npos) << r.erreurs;
  EXPECT_EQ(std::count(r.erreurs.begin(), r.erreurs.end(), '\n'), 2) << r.erreurs;
  // Cut before the unreadable entry and written again up to the header's 50; then 10
  // more primes, in order.
  EXPECT_TRUE(stockExact(dir, 60));
}

// The store's directory removed under a running dialogue: the next command that opens the
// list finds nothing to repair from and nowhere to write. One line says so, no repair is
// announced, and the program ends with the I/O error's status; nothing is recreated.
TEST(DommageRepertoire, supprime_une_ligne_vraie_et_le_statut_3) {
  RepertoireTemp dir(false);
  stockDe(dir, 50);
  Processus p(dir.chemin());
  ASSERT_TRUE(p.attendre(textes::menuComplet));
  std::filesystem::remove_all(dir.chemin());
  p.ecrire("2\n5\n0\n0\n");
  Resultat r = p.finir();
  EXPECT_EQ(r.statut, 3);
  EXPECT_EQ(r.sortie.rfind(textes::menuComplet, 0), 0u) << visible(r.sortie);
  EXPECT_EQ(r.erreurs,
            "premiers : le repertoire du stock a ete supprime pendant que le programme tournait : "
            "liste1.txt et NN1.txt n'existent plus et ne peuvent pas y etre recrees, le stock n'est "
            "pas repare ; le programme s'arrete sans rien y ecrire : recreez le repertoire (ou "
            "placez-vous dans un autre), puis relancez-le.\n");
  EXPECT_FALSE(std::filesystem::exists(dir.chemin()));
}

INSTANTIATE_TEST_SUITE_P(Robustesse, Dommage, ::testing::Values(Pilote::Programme, Pilote::Pilote),
                         [](const auto& p) { return nomPilote(p.param); });

}  // namespace
