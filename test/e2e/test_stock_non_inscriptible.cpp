// A store that cannot be written (read-only directory, read-only list): the program ends
// at start with status 3 and one line on standard error, nothing printed, nothing changed.
// Root ignores permissions: as root the program runs as the user nobody, to whom the
// directory and the files do not belong.
#include "support/robustesse.hpp"
#include "textes.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace essai;

namespace {

constexpr long nobody = 65534;

// As root: whether the user nobody may run the program where it was built.
bool nobodyPeutLancer() {
  static const bool peut = [] {
    pid_t pid = ::fork();
    if (pid == 0) {
      bool ok = ::setgid(nobody) == 0 && ::setuid(nobody) == 0 &&
                ::access(binaire().c_str(), X_OK) == 0;
      ::_exit(ok ? 0 : 1);
    }
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
  }();
  return peut;
}

#define SAUF_SANS_UTILISATEUR()                                                  \
  if (::geteuid() == 0 && !nobodyPeutLancer())                                   \
  GTEST_SKIP() << "as root, the test runs the program as nobody, who cannot reach it here"

Options sansDroits(const RepertoireTemp& dir, mode_t droitsRepertoire) {
  Options o;
  if (::geteuid() == 0) {
    ::chmod(dir.chemin().c_str(), droitsRepertoire | 0755);  // nobody may enter, not write
    o.utilisateur = nobody;
  } else {
    ::chmod(dir.chemin().c_str(), droitsRepertoire);
  }
  return o;
}

TEST(StockNonInscriptible, repertoire_en_lecture_seule) {
  SAUF_SANS_UTILISATEUR();
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  Options o = sansDroits(dir, 0555);
  Resultat r = lancer(dir.chemin(), "0\n", o);
  ::chmod(dir.chemin().c_str(), 0755);
  // The program starts and reads the store without writing it, and says so once.
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet));
  EXPECT_TRUE(uneLigne(r.erreurs));
  EXPECT_TRUE(stockExact(dir, 30));
  EXPECT_FALSE(existe(dir.fichier("NN1.txt.tmp")));
}

TEST(StockNonInscriptible, repertoire_vide_en_lecture_seule) {
  SAUF_SANS_UTILISATEUR();
  RepertoireTemp dir(false);
  Options o = sansDroits(dir, 0555);
  Resultat r = lancer(dir.chemin(), "0\n", o);
  ::chmod(dir.chemin().c_str(), 0755);
  EXPECT_EQ(r.statut, statutInutilisable);
  EXPECT_EQ(r.sortie, "");
  EXPECT_TRUE(uneLigne(r.erreurs));
  EXPECT_FALSE(existe(dir.fichier("liste1.txt")));
  EXPECT_FALSE(existe(dir.fichier("NN1.txt")));
}

TEST(StockNonInscriptible, liste_en_lecture_seule) {
  SAUF_SANS_UTILISATEUR();
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  Options o;
  if (::geteuid() == 0) {
    ::chmod(dir.chemin().c_str(), 0777);  // nobody may write the directory, not the list
    o.utilisateur = nobody;
  } else {
    ::chmod(dir.fichier("liste1.txt").c_str(), 0444);
  }
  Resultat r = lancer(dir.chemin(), "0\n", o);
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet));
  EXPECT_TRUE(uneLigne(r.erreurs));
  EXPECT_TRUE(stockExact(dir, 30));
}

}  // namespace
