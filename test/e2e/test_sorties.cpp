// The program's standard descriptors and outputs. Started with descriptor 0, 1 or 2
// closed, it opens /dev/null there first, so that no store file takes one of them and a
// write to a closed output fails. A standard output that cannot be written ends the
// program with status 3 and one line on standard error with the cause; a broken pipe ends
// it quietly with status 141, whether SIGPIPE is caught or ignored. A diagnostic written
// into the file of the dialogue starts a line of its own.
#include "support/robustesse.hpp"
#include "textes.hpp"
#include "textes_robustesse.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace essai;

namespace {

// What the run meets that it says on standard error: a repair at start-up, or a growth
// refused during [K] (the list kept open by the calculation screen meanwhile).
enum class Scenario { Reparation, Refus };

// The store of 100 primes, its header counting 50 for the repair.
void preparer(const RepertoireTemp& dir, Scenario s) {
  stockDe(dir, 100);
  if (s == Scenario::Reparation) ecrireFichier(dir.fichier("NN1.txt"), texteEntete(50));
}

Options optionsDe(Scenario s) {
  Options o;
  if (s == Scenario::Refus) o.tailleMax = "1000";  // 1000 primes more would pass it
  return o;
}

std::string entreeDe(Scenario s) { return s == Scenario::Refus ? "2\n1000\n0\n0\n" : "0\n"; }

std::size_t lignes(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

struct CasFerme {
  const char* nom;
  std::vector<int> fermes;
  Scenario scenario;
  int statut;
};

// A closed standard output: the first question's write fails (status 3). Closed standard
// error: the lines are lost, nothing else changes. Closed standard input: the end of the
// input at the first question.
const CasFerme casFermes[] = {
    {"sortie_et_erreurs_reparation", {1, 2}, Scenario::Reparation, statutInutilisable},
    {"sortie_et_erreurs_refus", {1, 2}, Scenario::Refus, statutInutilisable},
    {"erreurs_reparation", {2}, Scenario::Reparation, 1},
    {"erreurs_refus", {2}, Scenario::Refus, 1},
    {"sortie_reparation", {1}, Scenario::Reparation, statutInutilisable},
    {"entree_reparation", {0}, Scenario::Reparation, 1},
    {"entree_refus", {0}, Scenario::Refus, 1},
    {"toutes_reparation", {0, 1, 2}, Scenario::Reparation, statutInutilisable},
};

TEST(DescripteursFermes, aucun_fichier_du_stock_ne_les_prend) {
  for (const CasFerme& c : casFermes) {
    SCOPED_TRACE(c.nom);
    RepertoireTemp dir(false);
    preparer(dir, c.scenario);
    Options o = optionsDe(c.scenario);
    o.fermes = c.fermes;
    Resultat r = lancer(dir.chemin(), entreeDe(c.scenario), o);
    auto ferme = [&](int fd) { return std::find(c.fermes.begin(), c.fermes.end(), fd) != c.fermes.end(); };
    EXPECT_FALSE(r.delaiDepasse);
    EXPECT_EQ(r.statut, c.statut) << r.erreurs;
    // The store holds the 100 primes, their header, and nothing the program said.
    EXPECT_TRUE(stockExact(dir, 100));
    if (ferme(1)) {
      EXPECT_EQ(r.sortie, "");
    } else if (ferme(0)) {
      EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet));
    } else {
      EXPECT_EQ(r.sortie.rfind(textes::menuComplet, 0), 0u);
    }
    if (ferme(2)) continue;
    // Standard error says the repair, and then that standard output cannot be written; an
    // input that is not there is nothing to say.
    std::size_t attendues = c.scenario == Scenario::Reparation ? 1 : 0;
    if (ferme(1)) ++attendues;
    EXPECT_EQ(lignes(r.erreurs), attendues) << r.erreurs;
    if (ferme(1)) {
      EXPECT_NE(r.erreurs.find("sortie standard"), std::string::npos) << r.erreurs;
    }
  }
}

TEST(DescripteursFermes, premiers_remplir_aussi) {
  for (const std::vector<int>& fermes : {std::vector<int>{1, 2}, std::vector<int>{0, 1, 2}, std::vector<int>{2}}) {
    SCOPED_TRACE(fermes.size());
    RepertoireTemp dir(false);
    stockDe(dir, 100);
    ecrireFichier(dir.fichier("NN1.txt"), texteEntete(50));  // repaired, then filled
    Options o;
    o.programme = REMPLIR_BIN;
    o.arguments = {"1000"};
    o.fermes = fermes;
    Resultat r = lancer(dir.chemin(), "", o);
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_TRUE(stockExact(dir, 1000));
  }
}

TEST(SortieQuiEchoue, peripherique_plein) {
  // premiers > /dev/full: the first question cannot be shown; one line says why, with the
  // cause in French, and the program ends with status 3, the store as it was.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  RepertoireTemp dir(false);
  stockDe(dir, 100);
  Options o;
  o.sortieVers = "/dev/full";
  Resultat r = lancer(dir.chemin(), "2\n10\n0\n0\n", o);
  EXPECT_EQ(r.statut, statutInutilisable);
  EXPECT_TRUE(uneLigne(r.erreurs));
  EXPECT_EQ(r.erreurs.rfind("premiers : ", 0), 0u) << r.erreurs;
  EXPECT_NE(r.erreurs.find("sortie standard"), std::string::npos) << r.erreurs;
  EXPECT_NE(r.erreurs.find("(disque plein)"), std::string::npos) << r.erreurs;
  EXPECT_TRUE(stockExact(dir, 100));
}

TEST(SortieQuiEchoue, pendant_un_calcul_le_stock_reste_coherent) {
  // Standard output in a file that reaches the file-size limit in the middle of a long
  // [K]: the list and its header agree on what was computed, the cause is said once.
  RepertoireTemp dir(false);
  const long limite = 300000;
  Options o;
  o.sortieVers = dir.fichier("sortie.txt");
  o.limiteFichier = limite;
  Resultat r = lancer(dir.chemin(), "2\n20000\n0\n0\n", o);
  EXPECT_EQ(r.statut, statutInutilisable);
  EXPECT_TRUE(uneLigne(r.erreurs));
  EXPECT_NE(r.erreurs.find("sortie standard"), std::string::npos) << r.erreurs;
  EXPECT_NE(r.erreurs.find("(" + textes::limiteDeTaille + ")"), std::string::npos) << r.erreurs;
  const std::string sortie = lireFichier(dir.fichier("sortie.txt"));
  EXPECT_GT(sortie.size(), static_cast<std::size_t>(limite) - 100);
  // Stopped during the listing: its 20000 entries do not fit.
  EXPECT_NE(sortie.find(textes::entree(1000)), std::string::npos);
  EXPECT_EQ(sortie.find(textes::entree(20000)), std::string::npos);
  EXPECT_GE(stockCoherent(dir), 1000);
}

class TubeCasse : public ::testing::TestWithParam<bool> {};

TEST_P(TubeCasse, fin_silencieuse_en_141) {
  // The reader of standard output goes away during a long listing: SIGPIPE at its default
  // action (caught by the program) or ignored (the write fails with EPIPE), the program
  // ends with status 141, says nothing, and leaves the store consistent.
  RepertoireTemp dir(false);
  Options o;
  o.sigpipeParDefaut = GetParam();
  Processus p(dir.chemin(), o);
  p.ecrire("2\n1000000\n0\n0\n");
  ASSERT_TRUE(p.attendre(textes::entree(1000)));
  p.fermerSortie();
  Resultat r = p.finir();
  EXPECT_FALSE(r.delaiDepasse);
  EXPECT_EQ(r.statut, 141);
  EXPECT_EQ(r.erreurs, "");
  EXPECT_GE(stockCoherent(dir), 1000);
}

INSTANTIATE_TEST_SUITE_P(Sigpipe, TubeCasse, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "par_defaut" : "ignore"; });

class SortiePartagee : public ::testing::TestWithParam<bool> {};

TEST_P(SortiePartagee, un_diagnostic_commence_une_ligne) {
  // Standard error on standard output's file ("> journal 2>&1") or pipe ("2>&1 | tee"): a
  // line said while the dialogue's line is unfinished (the refusal, after the prompt of
  // [K]) comes on a line of its own; one said at the start of a line (the repair, before
  // any dialogue) gets no empty line before it. Apart from that newline the file holds
  // the dialogue and the lines as the program writes them on two pipes.
  const bool fichier = GetParam();
  RepertoireTemp seul(false), partage(false);
  for (const RepertoireTemp* d : {&seul, &partage}) preparer(*d, Scenario::Reparation);
  Options o = optionsDe(Scenario::Refus);
  const std::string entree = entreeDe(Scenario::Refus);
  Resultat separes = lancer(seul.chemin(), entree, o);
  ASSERT_EQ(separes.statut, 1);
  ASSERT_EQ(lignes(separes.erreurs), 2u) << separes.erreurs;
  const std::string reparation = separes.erreurs.substr(0, separes.erreurs.find('\n') + 1);
  const std::string refus = separes.erreurs.substr(reparation.size());
  ASSERT_NE(refus.find("rien n'a ete calcule"), std::string::npos) << refus;

  o.erreursSurSortie = true;
  if (fichier) o.sortieVers = partage.fichier("journal.txt");
  Resultat r = lancer(partage.chemin(), entree, o);
  EXPECT_EQ(r.statut, 1);
  const std::string tout = fichier ? lireFichier(partage.fichier("journal.txt")) : r.sortie;
  ASSERT_EQ(tout.rfind(reparation, 0), 0u) << visible(tout.substr(0, 300));
  const std::string reste = tout.substr(reparation.size());
  const std::size_t ou = reste.find(refus);
  ASSERT_NE(ou, std::string::npos) << visible(reste);
  ASSERT_GE(ou, 2u);
  EXPECT_EQ(reste[ou - 1], '\n') << visible(reste.substr(0, ou + refus.size()));
  EXPECT_NE(reste[ou - 2], '\n');
  EXPECT_TRUE(memesOctets(reste.substr(0, ou - 1) + reste.substr(ou + refus.size()), separes.sortie));
  EXPECT_TRUE(stockExact(partage, 100));
}

INSTANTIATE_TEST_SUITE_P(Partage, SortiePartagee, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "fichier" : "tube"; });

}  // namespace
