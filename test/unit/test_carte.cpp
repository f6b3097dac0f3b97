// A list cut from outside while it is mapped: its lost pages read as zeros, the reader
// reports the damage, and no SIGBUS ends the program.
#include "state/etat.hpp"
#include "store/fichiers/carte.hpp"
#include "store/croissance/stock.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

using namespace premiers;

namespace {

TEST(Carte, une_liste_coupee_pendant_sa_lecture) {
  essai::RepertoireTemp dir;
  remiseAZero();
  essai::ecrireFichier("liste1.txt", essai::texteListe(600000));  // about 4.8 MB
  FluxListe flux(FluxListe::Mode::Consultation);
  Lecteur lecteur(flux, 0);
  i64 p = 0;
  ASSERT_TRUE(lecteur.suivant(p));
  EXPECT_EQ(p, 2);
  // Cut by a second process while the first window is mapped.
  pid_t autre = ::fork();
  if (autre == 0) ::_exit(::truncate("liste1.txt", 4096) == 0 ? 0 : 1);
  int st = 0;
  ::waitpid(autre, &st, 0);
  ASSERT_EQ(WEXITSTATUS(st), 0);
  bool vu = false;
  try {
    while (lecteur.suivant(p)) {
    }
  } catch (const erreur_stock& e) {
    vu = true;
    EXPECT_NE(std::string(e.what()).find("liste1.txt a ete raccourci pendant sa lecture"),
              std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(vu);
}

TEST(Carte, une_faute_hors_des_fenetres_reste_fatale) {
  // A SIGBUS that is not one of the windows keeps its default action.
  essai::RepertoireTemp dir;
  essai::ecrireFichier("f", std::string(8192, 'x'));
  int fd = ::open("f", O_RDONLY);
  const char* c = projeterGarde(fd, 0, 8192, false);  // installs the handler
  ASSERT_NE(c, nullptr);
  lacherGarde(c, 8192);
  pid_t enfant = ::fork();
  if (enfant == 0) {
    ::raise(SIGBUS);
    ::_exit(0);
  }
  int st = 0;
  ::waitpid(enfant, &st, 0);
  EXPECT_TRUE(WIFSIGNALED(st));
  EXPECT_EQ(WTERMSIG(st), SIGBUS);
  ::close(fd);
}

}  // namespace
