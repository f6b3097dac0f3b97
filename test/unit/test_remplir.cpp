// premiers-remplir: the store of the first N primes, byte for byte, and what happens to
// a store already there (extended, kept, refused, replaced with --force).
#include "state/etat.hpp"
#include "store/remplissage/remplissage.hpp"
#include "base/statuts.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/memoire.hpp"
#include "support/fixtures.hpp"
#include "support/tailles.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace premiers;
using essai::lireFichier;

namespace {

class Remplir : public essai::ExecutionNeuve {
 protected:

  int remplir(i64 n, bool forcer = false) {
    journal.str("");
    essai::nouvelleExecution();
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

TEST_F(Remplir, liste_qui_n_en_est_pas_une_refusee_meme_avec_force) {
  // A list that does not begin with "2 3 " is not repaired: it may be anything the user
  // keeps under that name. Nothing is written, --force or not.
  std::string debutFaux = essai::texteListe(50);
  debutFaux.replace(0, 4, "3 2 ");
  for (bool forcer : {false, true}) {
    SCOPED_TRACE(forcer);
    poser(debutFaux, essai::texteEntete(50));
    EXPECT_EQ(remplir(100, forcer), statutNonRegulier);
    EXPECT_EQ(lireFichier("liste1.txt"), debutFaux);
    EXPECT_EQ(lireFichier("NN1.txt"), essai::texteEntete(50));
    EXPECT_NE(journal.str().find("n'est pas une liste de nombres premiers"), std::string::npos) << journal.str();
    EXPECT_NE(journal.str().find("supprimer NN1.txt ne suffit pas"), std::string::npos) << journal.str();
  }
}

TEST_F(Remplir, n_trop_petit) {
  EXPECT_EQ(remplir(1), 4);  // a usage error
  EXPECT_EQ(remplir(0), 4);
  EXPECT_FALSE(essai::existe("liste1.txt"));
}

TEST_F(Remplir, ligne_finale_sur_le_journal) {
  // A log gets one plain line at the end (the progress line is for terminals only).
  EXPECT_EQ(remplir(50000), 0);
  const std::string j = journal.str();
  EXPECT_EQ(j.find('\r'), std::string::npos) << j;
  EXPECT_EQ(std::count(j.begin(), j.end(), '\n'), 1) << j;
  EXPECT_NE(j.find("50000"), std::string::npos) << j;
  EXPECT_NE(j.find("611953"), std::string::npos) << j;  // the 50000th prime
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
  // A usage error has its own status, apart from the store in use.
  for (const char* faux : {"", "abc", "-5", "12x", "1 2", "99999999999999999999"})
    EXPECT_EQ(lancer(faux), statutUsage) << faux;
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
  const std::string taille = essai::enUnites(static_cast<std::int64_t>(essai::texteListe(1000000).size()));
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
  EXPECT_NE(dit.find(essai::enUnites(1024000)), std::string::npos) << dit;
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
