// The store's consistency check and repair, the count of the list, the interruption
// handler, failed writes and the lock.
#include "state/etat.hpp"
#include "store/sante/fin.hpp"
#include "store/fichiers/blocage.hpp"
#include "store/fichiers/liste_entete.hpp"
#include "store/fichiers/inscription.hpp"
#include "store/sante/reparation.hpp"
#include "store/croissance/stock.hpp"
#include "store/sante/preuve.hpp"
#include "store/sante/verification.hpp"
#include "store/fichiers/verrou.hpp"
#include "store/lecture/memoire.hpp"
#include "support/fixtures.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace premiers;
using essai::ecrireFichier;
using essai::lireFichier;

namespace {

class Reparation : public essai::StockTemporaire {
 protected:
  void SetUp() override {
    essai::StockTemporaire::SetUp();
    etatStock = EtatStock{};
  }
  // The store holds exactly the first n primes, with the matching header.
  static void exact(std::size_t n) {
    EXPECT_EQ(lireFichier("NN1.txt"), essai::texteEntete(n));
    EXPECT_EQ(lireFichier("liste1.txt"), essai::texteListe(n));
  }
};

// The full check of the list as the repair runs it, on one thread, in slices of tranche
// bytes (0: the program's own).
Preuve prouver(const std::string& liste, i64 tranche = 0) {
  ecrireFichier("liste1.txt", liste);
  int fd = ::open("liste1.txt", O_RDONLY);
  Preuve b = prouverListe(fd, {}, 1, tranche);
  ::close(fd);
  return b;
}

// The store's check as the program runs it at its start (verifierStock): a sound store is
// left as it is and nothing is said; any other is repaired, and the repair says so.
bool sainAuDemarrage(const std::string& liste, const std::string& entete) {
  ecrireFichier("liste1.txt", liste);
  ecrireFichier("NN1.txt", entete);
  ::unlink(".premiers-sceau");  // the seal of an earlier case says nothing of this one
  etatStock = EtatStock{};
  oublierStock();
  testing::internal::CaptureStderr();
  bool arret = false;
  try {
    verifierStock();
  } catch (const erreur&) {
    arret = true;
  }
  const bool dit = !testing::internal::GetCapturedStderr().empty();
  return !arret && !dit && lireFichier("liste1.txt") == liste && lireFichier("NN1.txt") == entete;
}

TEST_F(Reparation, stock_sain_d_apres_l_entete_et_la_fin_de_la_liste) {
  const std::string l5 = essai::texteListe(5);  // "2 3 5 7 11 "
  struct { const char* nom; std::string liste, entete; bool sain; } table[] = {
      {"exact", l5, "5 11", true},
      {"neuf", "2 3 ", "2 3", true},
      {"blancs_autour", l5, "\n5 \t11\n", true},
      {"dernier_different", l5, "5 13", false},
      {"entree_partielle", l5 + "1", "5 11", false},
      {"sans_espace_final", "2 3 5 7 11", "5 11", false},
      {"fin_d_un_plus_grand", "2 3 5 7 111 ", "5 11", false},  // "111 " ends with "11 "
      {"entete_vide", l5, "", false},
      {"entete_un_nombre", l5, "5", false},
      {"entete_avec_texte_apres", l5, "5 11 x", false},
      {"entete_signe", l5, "+5 11", false},
      {"entete_compte_1", "2 3 ", "1 3", false},
      {"compte_impossible_grand", l5, "9 11", false},  // 9 entries take 18 bytes at least
      {"compte_impossible_petit", l5, "3 11", false},  // 3 entries of 2 digits at most
      {"sans_2_3", "3 5 7 11 ", "4 11", false},
      // Ends with the header's last prime, but holds one entry more than it counts: the
      // record widths give the exact size of a list of 8 primes.
      {"compte_decale_meme_fin", "2 3 5 7 11 13 17 19 19 ", "8 19", false},
      {"long_exact", essai::texteListe(2000), essai::texteEntete(2000), true},
      {"long_un_de_moins", essai::texteListe(2000), "1999 17389", false},
      {"liste_vide", "", "2 3", false},
  };
  for (auto& e : table) {
    SCOPED_TRACE(e.nom);
    EXPECT_EQ(sainAuDemarrage(e.liste, e.entete), e.sain);
  }
  // No header: the repair writes one from the list.
  ecrireFichier("liste1.txt", l5);
  ::unlink("NN1.txt");
  ::unlink(".premiers-sceau");
  etatStock = EtatStock{};
  oublierStock();
  testing::internal::CaptureStderr();
  verifierStock();
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(lireFichier("NN1.txt"), "5 11");
}

TEST_F(Reparation, compte_des_entrees_et_arret) {
  // Each entry must be the prime of its rank at the width of that rank: the check stops at
  // the first one that is not, or that cannot be read.
  using D = Preuve::Defaut;
  struct { const char* liste; i64 saines, derniere, finSaine; D defaut; } table[] = {
      {"2 3 5 7 11 ", 5, 11, 11, D::Aucun},
      {"", 0, 0, 0, D::Aucun},
      {"2 3 5 7 1", 4, 7, 8, D::Incomplete},
      {"2 3 5 7 1x 13 ", 4, 7, 8, D::Illisible},
      {"2 3 5 x7 11 ", 3, 5, 6, D::Illisible},
      {"2 3 5\n7 ", 2, 3, 4, D::Illisible},
      {"2 3  5 ", 2, 3, 4, D::Illisible},   // an empty entry
      {"2 3 05 ", 2, 3, 4, D::Illisible},   // a leading zero
      {"2 3 5 5 7 ", 3, 5, 6, D::Fausse},   // not increasing: not the 4th prime
      {"2 3 7 5 ", 2, 3, 4, D::Fausse},     // 7 is not the 3rd prime
      {"2 3 9223372036854775807 ", 2, 3, 4, D::Illisible},  // not the width of rank 3
      {"2 3 9223372036854775808 ", 2, 3, 4, D::Illisible},
      {"2 3 12345678901234567890 ", 2, 3, 4, D::Illisible},
  };
  for (auto& e : table) {
    SCOPED_TRACE(e.liste);
    const Preuve b = prouver(e.liste);
    EXPECT_EQ(b.saines, e.saines);
    EXPECT_EQ(b.derniere, e.derniere);
    EXPECT_EQ(b.finSaine, e.finSaine);
    EXPECT_EQ(b.defaut, e.defaut);
    EXPECT_EQ(b.taille, static_cast<i64>(std::string(e.liste).size()));
  }
}

TEST_F(Reparation, compte_d_une_longue_liste_a_travers_les_lectures) {
  // About 5.4 MB in slices of 4 MiB: entries cross the boundary of the slices.
  const std::size_t n = 700000;
  const i64 tranche = i64{1} << 22;
  const std::string liste = essai::texteListe(n);
  const Preuve b = prouver(liste, tranche);
  EXPECT_EQ(b.saines, static_cast<i64>(n));
  EXPECT_EQ(b.derniere, essai::premiersPremiers(n).back());
  EXPECT_EQ(b.finSaine, static_cast<i64>(liste.size()));
  EXPECT_EQ(b.defaut, Preuve::Defaut::Aucun);
  // An unreadable byte past the first slice, and one at its very edge.
  for (std::size_t position : {liste.size() - 3, std::size_t{1} << 22, (std::size_t{1} << 22) - 1}) {
    SCOPED_TRACE(position);
    std::string abimee = liste;
    abimee[position] = '#';
    std::size_t debut = abimee.rfind(' ', position) + 1;
    const Preuve c = prouver(abimee, tranche);
    EXPECT_EQ(c.finSaine, static_cast<i64>(debut));
    EXPECT_EQ(c.saines, static_cast<i64>(std::count(abimee.begin(), abimee.begin() + debut, ' ')));
    EXPECT_EQ(c.defaut, Preuve::Defaut::Illisible);
  }
}

TEST_F(Reparation, stock_sain_jamais_ecrit) {
  stockDe(40);
  struct stat avantListe, avantEntete;
  ::stat("liste1.txt", &avantListe);
  ::stat("NN1.txt", &avantEntete);
  testing::internal::CaptureStderr();
  verifierStock();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  struct stat apresListe, apresEntete;
  ::stat("liste1.txt", &apresListe);
  ::stat("NN1.txt", &apresEntete);
  EXPECT_EQ(avantEntete.st_ino, apresEntete.st_ino);
  EXPECT_EQ(avantListe.st_mtim.tv_nsec, apresListe.st_mtim.tv_nsec);
  EXPECT_EQ(avantEntete.st_mtim.tv_nsec, apresEntete.st_mtim.tv_nsec);
  EXPECT_EQ(np, 40);
  EXPECT_EQ(Npremnp, 173);
  EXPECT_TRUE(etatStock.connu);
  EXPECT_EQ(etatStock.compteListe, 40);
  EXPECT_EQ(etatStock.compteEntete, 40);
}

TEST_F(Reparation, reparation_d_apres_la_liste) {
  const std::string l30 = essai::texteListe(30);
  struct { const char* nom; std::string liste, entete; std::size_t n; const char* motCle; } table[] = {
      {"interruption_avant_l_entete", l30, "10 29", 30, "comptait 10"},
      {"entree_partielle", l30 + "12", "30 113", 30, "incomplete"},
      {"entete_illisible", l30, "x", 30, "illisible"},
      {"entete_en_avance", l30, essai::texteEntete(40), 30, "comptait 40"},
      // A wrong entry: cut before it, then the primes after it written again, up to the
      // header's count when the header is sound, else as many as the list's size holds.
      {"octet_etranger", l30.substr(0, 20) + "#" + l30.substr(21), "31 127", 31, "illisible"},
      {"octet_etranger_entete_faux", l30.substr(0, 20) + "#" + l30.substr(21), "31 131", 30,
       "ce que sa taille contenait"},
      {"octet_etranger_entete_illisible", l30.substr(0, 20) + "#" + l30.substr(21), "x", 30,
       "ce que sa taille contenait"},
      {"entree_decalee", essai::texteListe(12) + "3 " + l30.substr(essai::texteListe(12).size()),
       "31 127", 31, "le compte de NN1.txt"},
      {"chiffre_change", l30.substr(0, l30.find(" 43 ")) + " 49 " + l30.substr(l30.find(" 43 ") + 4),
       "30 113", 30, "valait 49 au lieu de 43"},
  };
  for (auto& e : table) {
    SCOPED_TRACE(e.nom);
    essai::nouvelleExecution();
    ecrireFichier("liste1.txt", e.liste);
    ecrireFichier("NN1.txt", e.entete);
    lireEntete();
    testing::internal::CaptureStderr();
    verifierStock();
    std::string ligne = testing::internal::GetCapturedStderr();
    exact(e.n);
    EXPECT_EQ(np, static_cast<i64>(e.n));
    EXPECT_EQ(Npremnp, essai::premiersPremiers(e.n).back());
    EXPECT_EQ(ligne.find('\n'), ligne.size() - 1) << ligne;
    EXPECT_NE(ligne.find(e.motCle), std::string::npos) << ligne;
    EXPECT_EQ(etatStock.compteListe, static_cast<i64>(e.n));
    EXPECT_EQ(etatStock.compteEntete, static_cast<i64>(e.n));
  }
}

TEST_F(Reparation, seule_une_liste_est_reparee) {
  // A list is empty, "2", "2 ", "2 3", or begins with "2 3 ": that one is repaired. Any
  // other file is refused (status 5) and left exactly as it was, header included.
  struct Cas {
    std::string liste;
    bool uneListe;
  } table[] = {
      {"", true},        {"2", true},         {"2 ", true},          {"2 3", true},
      {"2 3 ", true},    {"2 3 x", true},     {"2 3 4 5 ", true},    {"3", false},
      {"2 5 7 ", false}, {"2  3 ", false},    {"2 3x", false},       {" 2 3 ", false},
      {"2 33 ", false},  {"precieux\n", false}, {"3 5 7 11 ", false}, {"2\n3 ", false},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE("\"" + c.liste + "\"");
    essai::nouvelleExecution();
    ecrireFichier("liste1.txt", c.liste);
    ecrireFichier("NN1.txt", "4 7");
    lireEntete();
    testing::internal::CaptureStderr();
    if (c.uneListe) {
      EXPECT_NO_THROW(verifierStock());
      EXPECT_TRUE(lireFichier("liste1.txt").starts_with("2 3 "));
    } else {
      try {
        verifierStock();
        ADD_FAILURE() << "repaired";
      } catch (const stock_inutilisable& e) {
        EXPECT_EQ(e.code, statutNonRegulier);
      }
      EXPECT_EQ(lireFichier("liste1.txt"), c.liste);
      EXPECT_EQ(lireFichier("NN1.txt"), "4 7");
    }
    testing::internal::GetCapturedStderr();
  }
}

TEST_F(Reparation, reparation_forcee_voit_le_milieu_de_la_liste) {
  // The tail is sound: only the whole count finds the unreadable entry.
  std::string liste = essai::texteListe(30);
  liste[essai::texteListe(10).size() + 1] = 'x';  // inside the entry of rank 11
  ecrireFichier("liste1.txt", liste);
  ecrireFichier("NN1.txt", essai::texteEntete(30));
  lireEntete();
  {
    // What the start-up's check reads of a sealed list: its size and its last entry.
    int fd = ::open("liste1.txt", O_RDONLY);
    ASSERT_TRUE(listeScelleeSaine(fd, true, 30, essai::premiersPremiers(30).back()));
    ::close(fd);
  }
  {
    FluxListe flux;
    Marche marche(flux);
    EXPECT_THROW(
        {
          for (int j = 0; j < 30; ++j) marche.suivant();
        },
        erreur_stock);
  }
  testing::internal::CaptureStderr();
  reparerStock();
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  // Cut before it, and the primes from rank 11 on written again up to the header's count.
  exact(30);
  // The kept beginning of the list is forgotten: the walk reads the list as it is now.
  {
    FluxListe flux;
    Marche marche(flux);
    const auto attendus = essai::premiersPremiers(32);
    for (int j = 0; j < 32; ++j) EXPECT_EQ(marche.suivant(), attendus[j]);
    marche.terminer();
  }
  exact(32);
}

TEST_F(Reparation, reparation_forcee_d_un_stock_juste_n_ecrit_rien) {
  stockDe(30);
  struct stat avant;
  ::stat("NN1.txt", &avant);
  testing::internal::CaptureStderr();
  reparerStock();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  struct stat apres;
  ::stat("NN1.txt", &apres);
  EXPECT_EQ(avant.st_ino, apres.st_ino);
  exact(30);
}

// Runs corps in a child process in the current directory; returns its wait status.
template <class Corps>
int dansUnEnfant(Corps corps) {
  pid_t pid = ::fork();
  if (pid == 0) {
    corps();
    ::_exit(0);
  }
  int statut = 0;
  ::waitpid(pid, &statut, 0);
  return statut;
}

TEST_F(Reparation, signal_ecrit_les_ajouts_en_attente_et_l_entete) {
  stockDe(10);
  std::size_t n = 10;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    int statut = dansUnEnfant([sig] {
      lireEntete();
      verifierStock();
      installerSignaux();
      FluxListe flux;
      for (int j = 0; j < 100; ++j) etendre(flux, np);  // still in the stream's buffer
      ::raise(sig);
      ::_exit(99);
    });
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 128 + sig);
    n += 100;
    exact(n);  // and the next run goes on from there
  }
}

TEST_F(Reparation, signal_sans_ajout_ne_reecrit_pas_l_entete) {
  stockDe(10);
  struct stat avant;
  ::stat("NN1.txt", &avant);
  int statut = dansUnEnfant([] {
    lireEntete();
    verifierStock();
    installerSignaux();
    FluxListe flux;
    ::raise(SIGTERM);
    ::_exit(99);
  });
  ASSERT_TRUE(WIFEXITED(statut));
  EXPECT_EQ(WEXITSTATUS(statut), 128 + SIGTERM);
  struct stat apres;
  ::stat("NN1.txt", &apres);
  EXPECT_EQ(avant.st_ino, apres.st_ino);
  exact(10);
}

TEST_F(Reparation, ecriture_qui_echoue_garde_des_entrees_entieres) {
  // A file-size limit stops the list in the middle of an entry: the part written is cut
  // again, the header counts the whole entries, further appends are refused.
  stockDe(2);
  const long limite = 5000;
  int statut = dansUnEnfant([] {
    lireEntete();
    verifierStock();
    installerSignaux();  // SIGXFSZ ignored: the write fails instead
    struct rlimit rl = {limite, limite};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    try {
      FluxListe flux;
      for (;;) {
        etendre(flux, np);
        flux.vider();
      }
    } catch (const stock_inutilisable& e) {
      ::_exit(e.code);
    }
  });
  ASSERT_TRUE(WIFEXITED(statut));
  EXPECT_EQ(WEXITSTATUS(statut), statutStockInutilisable);
  const std::string liste = lireFichier("liste1.txt");
  EXPECT_LE(liste.size(), static_cast<std::size_t>(limite));
  EXPECT_GT(liste.size(), static_cast<std::size_t>(limite) - 6);
  const auto n = static_cast<std::size_t>(std::count(liste.begin(), liste.end(), ' '));
  exact(n);
}

TEST_F(Reparation, flux_en_panne_refuse_les_ajouts) {
  stockDe(2);
  // A list that accepts no byte more: a file-size limit at its size.
  int statut = dansUnEnfant([] {
    lireEntete();
    verifierStock();
    installerSignaux();
    struct rlimit rl = {4, 4};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    FluxListe flux;
    flux.ajouter(5);
    try {
      flux.vider();
      ::_exit(10);
    } catch (const stock_inutilisable&) {
    }
    try {
      flux.ajouter(7);
      ::_exit(11);
    } catch (const stock_inutilisable&) {
    }
    ::_exit(0);
  });
  ASSERT_TRUE(WIFEXITED(statut));
  EXPECT_EQ(WEXITSTATUS(statut), 0);
  exact(2);
}

TEST_F(Reparation, la_liste_n_est_ouverte_que_si_c_est_un_fichier_ordinaire) {
  stockDe(2);
  verifierStock();
  ::unlink("liste1.txt");
  ASSERT_EQ(::symlink("/dev/full", "liste1.txt"), 0);
  try {
    FluxListe flux;
    ADD_FAILURE() << "opened";
  } catch (const stock_inutilisable& e) {
    EXPECT_EQ(e.code, 5);
  }
  ::unlink("liste1.txt");
  ASSERT_EQ(::mkfifo("liste1.txt", 0644), 0);
  EXPECT_THROW(FluxListe flux(FluxListe::Mode::Consultation), stock_inutilisable);  // no hang
  EXPECT_EQ(lireFichier("NN1.txt"), "2 3");
}

TEST_F(Reparation, le_verrou_ne_cree_pas_la_liste) {
  bool absente = false;
  ASSERT_EQ(verrouillerStock(absente), Verrou::Pris);
  EXPECT_TRUE(absente);
  EXPECT_FALSE(essai::existe("liste1.txt"));
  initialiserStock();
  EXPECT_EQ(lireFichier("liste1.txt"), "2 3 ");
  struct stat avant;
  ::stat("liste1.txt", &avant);
  ecrireFichier("liste1.txt", essai::texteListe(20));
  initialiserStock();
  EXPECT_EQ(lireFichier("liste1.txt"), "2 3 ");
  EXPECT_EQ(lireFichier("NN1.txt"), "2 3");
  struct stat apres;
  ::stat("liste1.txt", &apres);
  EXPECT_EQ(avant.st_ino, apres.st_ino);  // rewritten in place
  EXPECT_EQ(verrouillerStock(absente), Verrou::Pris);
  EXPECT_FALSE(absente);
}

TEST_F(Reparation, le_disque_de_la_liste_sans_ouvrir_de_descripteur) {
  // liste1.txt a link to a list on another file system (/dev/shm): its disk is asked on
  // the descriptor of its lock, also when no descriptor can be opened any more (it is
  // never taken for the directory's).
  struct stat shm, ici;
  if (::stat("/dev/shm", &shm) != 0 || ::stat(".", &ici) != 0 || shm.st_dev == ici.st_dev)
    GTEST_SKIP() << "/dev/shm is no other file system here";
  const std::string cible = "/dev/shm/premiers-essai-liste-" + std::to_string(::getpid());
  ecrireFichier(cible, "2 3 ");
  ASSERT_EQ(::symlink(cible.c_str(), "liste1.txt"), 0);
  ecrireFichier("NN1.txt", "2 3");
  bool absente = true;
  ASSERT_EQ(verrouillerStock(absente), Verrou::Pris);
  struct rlimit avant;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &avant), 0);
  const int libre = ::dup(0);  // the lowest free descriptor: none from there on
  ::close(libre);
  struct rlimit aucun = avant;
  aucun.rlim_cur = static_cast<rlim_t>(libre);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &aucun), 0);
  const Disque liste = disqueDeLaListe();
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &avant), 0);
  ::unlink(cible.c_str());
  const Disque repertoire = disqueDuRepertoire();
  struct statvfs fs;
  ASSERT_EQ(::statvfs("/dev/shm", &fs), 0);
  const auto libreShm = static_cast<i64>(fs.f_bavail * fs.f_frsize);
  ASSERT_TRUE(liste.connu);
  // Free space moves with other programs' files: the list's is the one nearer /dev/shm's.
  EXPECT_LT(std::llabs(liste.libre - libreShm), std::llabs(liste.libre - repertoire.libre))
      << liste.libre << " " << libreShm << " " << repertoire.libre;
}

}  // namespace
