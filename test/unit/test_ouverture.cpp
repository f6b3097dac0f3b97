// Safe handling of the store's files: regular files only, replacement through a fresh
// hidden file, the lock on the directory, and the seal of the list.
#include "store/fichiers/ouverture.hpp"
#include "store/fichiers/sceau.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

using namespace premiers;
using essai::ecrireFichier;
using essai::lireFichier;

namespace {

std::vector<std::string> fichiersCaches() {
  std::vector<std::string> v;
  DIR* d = ::opendir(".");
  while (const dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != ".." && n[0] == '.') v.push_back(n);
  }
  ::closedir(d);
  return v;
}

TEST(Ouverture, seuls_les_fichiers_ordinaires_sont_ouverts) {
  essai::RepertoireTemp dir;
  ecrireFichier("ordinaire", "2 3 ");
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  ASSERT_EQ(::mkdir("repertoire", 0755), 0);
  ASSERT_EQ(::symlink("ordinaire", "lien"), 0);
  ASSERT_EQ(::symlink("fifo", "lien_fifo"), 0);
  ASSERT_EQ(::symlink("absent", "lien_casse"), 0);
  int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un adr{};
  adr.sun_family = AF_UNIX;
  std::strcpy(adr.sun_path, "prise");
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&adr), sizeof adr), 0);
  struct { const char* chemin; int drapeaux; Ouverture attendu; } table[] = {
      {"ordinaire", O_RDONLY, Ouverture::Ouvert},
      {"ordinaire", O_RDWR | O_APPEND, Ouverture::Ouvert},
      {"lien", O_RDWR, Ouverture::Ouvert},  // a link to a regular file: the list on another disk
      {"absent", O_RDONLY, Ouverture::Absent},
      {"lien_casse", O_RDONLY, Ouverture::Absent},
      // Opened for reading or writing, a FIFO without a writer (or reader) never blocks.
      {"fifo", O_RDONLY, Ouverture::NonRegulier},
      {"fifo", O_RDWR, Ouverture::NonRegulier},
      {"fifo", O_WRONLY, Ouverture::NonRegulier},
      {"lien_fifo", O_RDONLY, Ouverture::NonRegulier},
      {"repertoire", O_RDONLY, Ouverture::NonRegulier},
      {"repertoire", O_RDWR, Ouverture::NonRegulier},
      {"/dev/null", O_RDONLY, Ouverture::NonRegulier},
      {"/dev/full", O_RDWR, Ouverture::NonRegulier},
      {"prise", O_RDONLY, Ouverture::NonRegulier},
  };
  for (auto& e : table) {
    SCOPED_TRACE(e.chemin);
    int fd = -2;
    EXPECT_EQ(ouvrirRegulier(e.chemin, e.drapeaux, fd), e.attendu);
    if (e.attendu == Ouverture::Ouvert) {
      ASSERT_GE(fd, 0);
      EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);  // blocking mode restored
      EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
      ::close(fd);
    } else {
      EXPECT_EQ(fd, -1);
    }
  }
  ::close(s);
  // Created when asked, as a regular file.
  int fd = -1;
  EXPECT_EQ(ouvrirRegulier("neuf", O_RDWR | O_CREAT, fd), Ouverture::Ouvert);
  ::close(fd);
  EXPECT_TRUE(essai::existe("neuf"));
}

TEST(Ouverture, remplacement_par_un_fichier_cache_neuf) {
  essai::RepertoireTemp dir;
  ecrireFichier("NN1.txt", "2 3");
  ASSERT_TRUE(remplacerFichier("NN1.txt", "5 11", 4));
  EXPECT_EQ(lireFichier("NN1.txt"), "5 11");
  EXPECT_TRUE(fichiersCaches().empty());  // nothing left beside it

  // The names it could use are links to a file of the user, and the old temporary name
  // too: none is followed, the user's file stays as it was.
  ecrireFichier("precieux", "a garder");
  ASSERT_EQ(::symlink("precieux", "NN1.txt.tmp"), 0);
  for (int k = 0; k < 5; ++k) {
    std::string nom = std::string(prefixeTemporaire) + std::to_string(::getpid()) + "." +
                      std::to_string(k);
    ASSERT_EQ(::symlink("precieux", nom.c_str()), 0);
  }
  for (int k = 0; k < 8; ++k) ASSERT_TRUE(remplacerFichier("NN1.txt", "7 17", 4));
  EXPECT_EQ(lireFichier("precieux"), "a garder");
  EXPECT_EQ(lireFichier("NN1.txt"), "7 17");

  // A header that is itself a link is replaced by a file; its target is untouched.
  ::unlink("NN1.txt");
  ASSERT_EQ(::symlink("precieux", "NN1.txt"), 0);
  ASSERT_TRUE(remplacerFichier("NN1.txt", "2 3", 3));
  EXPECT_EQ(lireFichier("precieux"), "a garder");
  struct stat st;
  ASSERT_EQ(::lstat("NN1.txt", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));

  // The leftovers of an interrupted replacement go; other hidden files stay.
  ecrireFichier(".autre", "x");
  nettoyerTemporaires();
  EXPECT_EQ(fichiersCaches(), std::vector<std::string>{".autre"});
  EXPECT_EQ(lireFichier("precieux"), "a garder");

  // In a directory that cannot be written: false, the old file whole.
  if (::geteuid() != 0) {
    ::chmod(".", 0555);
    EXPECT_FALSE(remplacerFichier("NN1.txt", "5 11", 4));
    ::chmod(".", 0755);
    EXPECT_EQ(lireFichier("NN1.txt"), "2 3");
  }
}

TEST(Ouverture, le_verrou_tient_le_repertoire) {
  essai::RepertoireTemp dir;
  ecrireFichier("liste1.txt", "2 3 ");
  // A second program in the same directory (its own open of the directory, as after an
  // exec), before and after liste1.txt is deleted.
  auto autre = [] {
    pid_t p = ::fork();
    if (p == 0) {
      int fd = ::open(".", O_RDONLY | O_DIRECTORY);
      ::_exit(::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno == EWOULDBLOCK ? 1 : 2);
    }
    int st = 0;
    ::waitpid(p, &st, 0);
    return static_cast<Prise>(WEXITSTATUS(st));
  };
  EXPECT_EQ(autre(), Prise::Prise);
  ASSERT_EQ(verrouillerRepertoire(), Prise::Prise);
  EXPECT_EQ(verrouillerRepertoire(), Prise::Prise);  // kept
  EXPECT_EQ(autre(), Prise::Occupee);
  ::unlink("liste1.txt");
  EXPECT_EQ(autre(), Prise::Occupee);
  ecrireFichier("liste1.txt", "2 3 ");
  EXPECT_EQ(autre(), Prise::Occupee);
}

TEST(Sceau, reconnait_la_liste_laissee_et_elle_seule) {
  essai::RepertoireTemp dir;
  ecrireFichier("liste1.txt", essai::texteListe(100));
  EXPECT_FALSE(sceauIntact());  // no seal
  // The list as the program would trust it after its start-up check.
  faireConfiance();
  ASSERT_TRUE(sceller());
  EXPECT_TRUE(sceauIntact());
  int fd = ::open("liste1.txt", O_RDONLY);
  EXPECT_TRUE(sceauIntact(fd));
  ::close(fd);
  // Hidden, and in a file of its own: the two store files are not touched.
  EXPECT_TRUE(essai::existe(".premiers-sceau"));
  EXPECT_EQ(lireFichier("liste1.txt"), essai::texteListe(100));

  struct Changement { const char* nom; void (*faire)(); } table[] = {
      {"meme_taille_en_place", [] {
         // One digit, in place, same size (later than the clock's tick, so that the times differ).
         ::usleep(30000);
         int d = ::open("liste1.txt", O_WRONLY);
         ASSERT_EQ(::pwrite(d, "4", 1, 0), 1);
         ::close(d);
       }},
      {"remplacee_meme_contenu", [] {  // sed -i: a new file renamed over the list
         std::string l = lireFichier("liste1.txt");
         ecrireFichier("nouvelle", l);
         ASSERT_EQ(::rename("nouvelle", "liste1.txt"), 0);
       }},
      {"droits_changes", [] { ::usleep(30000); ::chmod("liste1.txt", 0600); }},  // ctime moves
      {"allongee", [] {
         int d = ::open("liste1.txt", O_WRONLY | O_APPEND);
         ASSERT_EQ(::write(d, "547 ", 4), 4);
         ::close(d);
       }},
      {"sceau_altere", [] { ecrireFichier(".premiers-sceau", "premiers-sceau 1 0 0 0 0 0 0 0\n"); }},
      {"sceau_vide", [] { ecrireFichier(".premiers-sceau", ""); }},
  };
  for (auto& c : table) {
    SCOPED_TRACE(c.nom);
    faireConfiance();
    ASSERT_TRUE(sceller());
    ASSERT_TRUE(sceauIntact());
    c.faire();
    EXPECT_FALSE(sceauIntact());
  }
  faireConfiance();
  ASSERT_TRUE(sceller());
  briserSceau();
  EXPECT_FALSE(sceauIntact());
  EXPECT_FALSE(essai::existe(".premiers-sceau"));
  // A seal that is a FIFO is never read (no hang).
  ASSERT_EQ(::mkfifo(".premiers-sceau", 0644), 0);
  EXPECT_FALSE(sceauIntact());
  // Sealing replaces it with a file.
  EXPECT_TRUE(sceller());
  EXPECT_TRUE(sceauIntact());
}

// Appends the text to the list as the program does, between its two notes.
void ajouterCommeLeProgramme(const char* texte) {
  avantEcriture();
  int d = ::open("liste1.txt", O_WRONLY | O_APPEND);
  ASSERT_EQ(::write(d, texte, std::strlen(texte)), static_cast<ssize_t>(std::strlen(texte)));
  ::close(d);
  apresEcriture();
}

TEST(Sceau, jamais_sur_une_liste_changee_par_un_autre_pendant_l_execution) {
  essai::RepertoireTemp dir;
  ecrireFichier("liste1.txt", essai::texteListe(100));
  faireConfiance();
  // The program's own appends keep the list its own.
  ajouterCommeLeProgramme("547 ");
  ajouterCommeLeProgramme("557 ");
  ASSERT_TRUE(sceller());
  EXPECT_TRUE(sceauIntact());

  // Someone else's change while the program runs, in place and of the same size: the
  // program's next seal is refused, and the one before is removed.
  const std::string avant = lireFichier("liste1.txt");
  struct { const char* nom; bool ecritureEnSuite; } cas[] = {{"puis_sceau", false},
                                                             {"puis_ajout_puis_sceau", true}};
  for (auto& c : cas) {
    SCOPED_TRACE(c.nom);
    ecrireFichier("liste1.txt", avant);
    faireConfiance();
    ASSERT_TRUE(sceller());
    ::usleep(30000);  // past the clock's tick, so that the times differ
    int d = ::open("liste1.txt", O_WRONLY);
    ASSERT_EQ(::pwrite(d, "4", 1, 0), 1);
    ::close(d);
    // An own write afterwards does not make the change the program's.
    if (c.ecritureEnSuite) ajouterCommeLeProgramme("563 ");
    EXPECT_FALSE(sceller());
    EXPECT_FALSE(essai::existe(".premiers-sceau"));
    EXPECT_FALSE(sceauIntact());
  }
  {
    // Changed while the program read it through (the full check): the comparison after
    // the read keeps it from being sealed, though the program itself wrote nothing.
    SCOPED_TRACE("pendant_une_lecture");
    ecrireFichier("liste1.txt", avant);
    faireConfiance();
    ::usleep(30000);
    int d = ::open("liste1.txt", O_WRONLY);
    ASSERT_EQ(::pwrite(d, "4", 1, 0), 1);
    ::close(d);
    confronterListe();
    EXPECT_FALSE(sceller());
    EXPECT_FALSE(essai::existe(".premiers-sceau"));
    EXPECT_FALSE(sceauIntact());
  }
}

}  // namespace
