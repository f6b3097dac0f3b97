// A hard composite in the concatenation analysis: the product of two 35-digit primes,
// whose full factorisation would take very long. Its smallest factor is looked for only as
// far as the list may grow, so the analysis ends, with one line on standard error and the
// store as it was, whichever limit holds the list.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/temp_dir.hpp"
#include "textes.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>

using namespace essai;

namespace {

TEST(FacteurBorne, composite_difficile_analyse_terminee_stock_inchange) {
  // 10000000000000000000000000000012423 x 30000000000000000000000000000001051.
  const std::string n = "300000000000000000000000000000383200000000000000000000000000013056573";
  const std::string saisie = "4\n1\n" + n + "\n0\n0\n0\n";
  const std::string listeAvant = texteListe(100), enteteAvant = texteEntete(100);
  const long limite = static_cast<long>(listeAvant.size()) + 3000;
  std::string sorties[2];
  for (int cote = 0; cote < 2; ++cote) {
    SCOPED_TRACE(cote == 0 ? "PREMIERS_TAILLE_MAX" : "RLIMIT_FSIZE");
    RepertoireTemp dir(false);
    ecrireFichier(dir.fichier("liste1.txt"), listeAvant);
    ecrireFichier(dir.fichier("NN1.txt"), enteteAvant);
    Options o;
    if (cote == 0)
      o.tailleMax = std::to_string(limite);
    else
      o.limiteFichier = limite;
    const Resultat r = lancer(dir.chemin(), saisie, o);
    ASSERT_FALSE(r.delaiDepasse);
    EXPECT_EQ(r.statut, 1);
    EXPECT_NE(r.sortie.find(n), std::string::npos);
    // One line, whatever the number of pieces that could not be followed.
    EXPECT_NE(r.erreurs.find("n'a pas ete prolongee"), std::string::npos) << r.erreurs;
    EXPECT_EQ(r.erreurs.find('\n'), r.erreurs.size() - 1) << r.erreurs;
    // The pieces' walks that fit may grow the list; never beyond the limit, always exact.
    const std::string liste = lireFichier(dir.fichier("liste1.txt"));
    const std::string entete = lireFichier(dir.fichier("NN1.txt"));
    EXPECT_LE(static_cast<long>(liste.size()), limite);
    const auto np = static_cast<std::size_t>(std::stoll(entete));
    EXPECT_TRUE(liste == texteListe(np));
    EXPECT_EQ(entete, texteEntete(np));
    sorties[cote] = r.sortie;
  }
  EXPECT_TRUE(memesOctets(sorties[0], sorties[1]));
}

}  // namespace

namespace {

// Under a 64 MiB address space: PARI reserves a smaller stack without a warning, and the
// search for a factor of the hard composite leaves room for the rest; the analyses end.
TEST(FacteurBorne, analyses_sous_un_petit_espace_d_adressage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitiser reserves more address space than the limit";
#endif
  for (const std::string n : {"3000000000000000000000000000003832",
                              "300000000000000000000000000000383200000000000000000000000000013056573"}) {
    SCOPED_TRACE(n);
    RepertoireTemp dir(false);
    ecrireFichier(dir.fichier("entree"), "4\n1\n" + n + "\n0\n0\n0\n");
    // Through a pipe, as a user types: a regular file on standard input is read once.
    const std::string commande = "cd '" + dir.chemin() + "' && ulimit -v 65536 && cat entree | PREMIERS_TAILLE_MAX=1M '" +
                                 binaire() + "' > sortie 2> erreurs";
    const int statut = std::system(commande.c_str());
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 1);
    EXPECT_NE(lireFichier(dir.fichier("sortie")).find(n), std::string::npos);
    const std::string erreurs = lireFichier(dir.fichier("erreurs"));
    EXPECT_EQ(erreurs.find("Warning"), std::string::npos) << erreurs;
    const std::string entete = lireFichier(dir.fichier("NN1.txt"));
    const auto np = static_cast<std::size_t>(std::stoll(entete));
    EXPECT_TRUE(lireFichier(dir.fichier("liste1.txt")) == texteListe(np));
  }
}

// Under tighter limits PARI's stack and the store's sieve may not both find room: a
// factorisation that fails, or a growth after it, is said in one French line each, and the
// program goes on to its next question, whatever the limit. Never an abort.
TEST(FacteurBorne, memoire_qui_manque_dite_puis_le_programme_continue) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitiser reserves more address space than the limit";
#endif
  // A product of two primes of 30 digits, then 25 (which grows the store to 5).
  const std::string n = "30000000000000000000000003787000000000000000000000010163227";
  for (const char* limite : {"36000", "40000", "46000", "65536"}) {
    SCOPED_TRACE(limite);
    RepertoireTemp dir(false);
    ecrireFichier(dir.fichier("entree"), "1\n" + n + "\n1\n25\n0\n0\n");
    const std::string commande = "cd '" + dir.chemin() + "' && ulimit -v " + limite + " && cat entree | '" +
                                 binaire() + "' > sortie 2> erreurs";
    const int statut = std::system(commande.c_str());
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 1);
    const std::string erreurs = lireFichier(dir.fichier("erreurs"));
    for (std::size_t debut = 0; debut < erreurs.size();) {
      const std::size_t fin = erreurs.find('\n', debut);
      ASSERT_NE(fin, std::string::npos) << erreurs;
      EXPECT_EQ(erreurs.compare(debut, 11, "premiers : "), 0) << erreurs;
      debut = fin + 1;
    }
    // The dialogue went on to its end: the main menu, after the screen's last question or
    // after the feature that lacked memory.
    const std::string sortie = lireFichier(dir.fichier("sortie"));
    ASSERT_GE(sortie.size(), textes::menuComplet.size());
    EXPECT_EQ(sortie.substr(sortie.size() - textes::menuComplet.size()), textes::menuComplet);
    const std::string entete = lireFichier(dir.fichier("NN1.txt"));
    const auto np = static_cast<std::size_t>(std::stoll(entete));
    EXPECT_TRUE(lireFichier(dir.fichier("liste1.txt")) == texteListe(np));
    EXPECT_EQ(entete, texteEntete(np));
  }
}

}  // namespace
