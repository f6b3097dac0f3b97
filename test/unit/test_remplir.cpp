// premiers-remplir: the store of the first N primes, byte for byte, and what happens to
// a store already there (extended, kept, refused, replaced with --force).
#include "state/etat.hpp"
#include "remplir/remplissage.hpp"
#include "store/stock.hpp"
#include "store/memoire.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>

using namespace premiers;
using essai::lireFichier;

namespace {

class Remplir : public ::testing::Test {
 protected:
  void SetUp() override {
    remiseAZero();
    oublierStock();
  }
  void TearDown() override {
    remiseAZero();
    oublierStock();
  }

  int remplir(i64 n, bool forcer = false) {
    journal.str("");
    remiseAZero();
    oublierStock();
    return remplirStock(n, forcer, journal);
  }
  void poser(const std::string& liste, const std::string& entete) {
    essai::ecrireFichier("liste1.txt", liste);
    essai::ecrireFichier("NN1.txt", entete);
  }
  void attendreStock(std::size_t n) {
    EXPECT_EQ(lireFichier("liste1.txt"), essai::texteListe(n));
    EXPECT_EQ(lireFichier("NN1.txt"), essai::texteEntete(n));
  }

  essai::RepertoireTemp dir;
  std::ostringstream journal;
};

TEST_F(Remplir, repertoire_vide) {
  for (std::size_t n : {2, 3, 4, 5, 6, 7, 100, 1229, 10007, 300000}) {
    SCOPED_TRACE(n);
    std::remove("liste1.txt");
    std::remove("NN1.txt");
    EXPECT_EQ(remplir(static_cast<i64>(n)), 0);
    attendreStock(n);
  }
}

TEST_F(Remplir, prolonge_un_stock_plus_petit) {
  for (std::size_t avant : {2, 3, 10, 5000}) {
    SCOPED_TRACE(avant);
    poser(essai::texteListe(avant), essai::texteEntete(avant));
    EXPECT_EQ(remplir(20000), 0);
    attendreStock(20000);
  }
}

TEST_F(Remplir, stock_deja_complet_inchange) {
  poser(essai::texteListe(1000), essai::texteEntete(1000));
  EXPECT_EQ(remplir(1000), 0);
  attendreStock(1000);
}

TEST_F(Remplir, refuse_de_remplacer_un_stock_plus_grand) {
  poser(essai::texteListe(1000), essai::texteEntete(1000));
  EXPECT_EQ(remplir(100), 1);
  EXPECT_NE(journal.str().find("--force"), std::string::npos);
  attendreStock(1000);
  EXPECT_EQ(remplir(100, true), 0);
  attendreStock(100);
}

TEST_F(Remplir, stock_endommage_repare_puis_prolonge) {
  const std::string l = essai::texteListe(50), e = essai::texteEntete(50);
  std::string debutFaux = l;
  debutFaux.replace(0, 4, "3 2 ");
  struct Cas {
    const char* nom;
    std::string liste;  // "-": no such file
    std::string entete;
  };
  const Cas cas[] = {
      {"entete_illisible", l, "cinquante"},
      {"liste_plus_longue", l + "233 ", e},
      {"liste_plus_courte", l.substr(0, l.size() - 4), e},
      {"derniere_entree_differente", l.substr(0, l.size() - 4) + "231 ", e},
      {"debut_different", debutFaux, e},
      {"entete_seul", "-", e},
      {"liste_seule", l, "-"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    std::remove("liste1.txt");
    std::remove("NN1.txt");
    if (c.liste != "-") essai::ecrireFichier("liste1.txt", c.liste);
    if (c.entete != "-") essai::ecrireFichier("NN1.txt", c.entete);
    // Checked and repaired as at the program's start (nothing that can be rebuilt is
    // lost), then extended.
    EXPECT_EQ(remplir(100), 0);
    attendreStock(100);
  }
}

TEST_F(Remplir, n_trop_petit) {
  EXPECT_EQ(remplir(1), 4);  // a usage error
  EXPECT_EQ(remplir(0), 4);
  EXPECT_FALSE(essai::existe("liste1.txt"));
}

TEST_F(Remplir, progression_sur_un_terminal_seulement) {
  EXPECT_EQ(remplir(50000), 0);
  // Standard error is no terminal here: no progress, only the closing line.
  if (!::isatty(2)) {
    EXPECT_EQ(journal.str().find("%"), std::string::npos) << journal.str();
  }
  EXPECT_NE(journal.str().find("611953"), std::string::npos);  // the 50000th prime
}

// The executable: arguments, exit status, the store it leaves.
std::string executable() {
  const char* b = std::getenv("PREMIERS_REMPLIR_BIN");
  return b ? b : "";
}

int lancer(const std::string& arguments) {
  std::string cmd = "'";
  cmd += executable();
  cmd += "' ";
  cmd += arguments;
  cmd += " 2>journal.txt";
  int s = std::system(cmd.c_str());
  return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

TEST_F(Remplir, executable) {
  if (executable().empty()) GTEST_SKIP() << "PREMIERS_REMPLIR_BIN is not set";
  EXPECT_EQ(lancer("1000"), 0);
  attendreStock(1000);
  EXPECT_EQ(lancer("10"), 1);
  attendreStock(1000);
  EXPECT_EQ(lancer("--force 10"), 0);
  attendreStock(10);
  for (const char* faux : {"", "abc", "-5", "12x", "1 2", "99999999999999999999"})
    EXPECT_EQ(lancer(faux), 4) << faux;  // usage errors
  attendreStock(10);
}

TEST_F(Remplir, stock_verrouille_par_un_autre_programme) {
  // A program holds the store's lock: nothing is written, status 2.
  if (executable().empty()) GTEST_SKIP() << "PREMIERS_REMPLIR_BIN is not set";
  ASSERT_EQ(lancer("100"), 0);
  int fd = ::open(".", O_RDONLY | O_DIRECTORY);  // the store's lock is on its directory
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(lancer("1000"), 2);
  attendreStock(100);
  ::close(fd);
  EXPECT_EQ(lancer("1000"), 0);
  attendreStock(1000);
}

TEST_F(Remplir, pas_assez_de_place_refuse_avant_d_ecrire) {
  // A file-size limit of 1024000 bytes (ulimit -f 2000) and no signal disposition set
  // by the shell: the fill sees beforehand that the list of 1000000 primes cannot
  // fit, says the sizes, writes nothing and ends with status 6 (never SIGXFSZ).
  const std::string taille = std::to_string(essai::texteListe(1000000).size());
  if (executable().empty()) GTEST_SKIP() << "PREMIERS_REMPLIR_BIN is not set";
  auto avecLimite = [](const char* n) {
    std::string cmd = "sh -c \"ulimit -f 2000; exec '";
    cmd += executable();
    cmd += "' ";
    cmd += n;
    cmd += "\" 2>journal.txt";
    return std::system(cmd.c_str());
  };
  int s = avecLimite("1000000");
  ASSERT_TRUE(WIFEXITED(s));
  EXPECT_EQ(WEXITSTATUS(s), 6);
  EXPECT_FALSE(essai::existe("liste1.txt"));
  EXPECT_FALSE(essai::existe("NN1.txt"));
  const std::string dit = lireFichier("journal.txt");
  EXPECT_NE(dit.find(taille), std::string::npos) << dit;
  EXPECT_NE(dit.find("1024000"), std::string::npos) << dit;
  // A store already there is kept as it is.
  ASSERT_EQ(lancer("100"), 0);
  s = avecLimite("1000000");
  ASSERT_TRUE(WIFEXITED(s));
  EXPECT_EQ(WEXITSTATUS(s), 6);
  attendreStock(100);
  // What fits is written.
  s = avecLimite("100000");
  ASSERT_TRUE(WIFEXITED(s));
  EXPECT_EQ(WEXITSTATUS(s), 0);
  attendreStock(100000);
}

}  // namespace
