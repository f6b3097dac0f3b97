// The prime store: formats, header read and rewrite, reader, extension step, prime walk.
#include "state/etat.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/memoire.hpp"
#include "support/fixtures.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/wait.h>

#include <sys/resource.h>

#include <signal.h>

#include <sys/stat.h>

#include <limits>

using namespace premiers;
using essai::lireFichier;
using essai::ecrireFichier;

namespace {

// Drives the prime store through its two files, liste1.txt with a space after each prime and
// NN1.txt with the count and the last prime, and compares the bytes left on disk. The globals np
// and Npremnp carry the header between calls: lireEntete fills them, etendre or a Marche going
// past the end advances them, reecrireEntete writes them out. Most list tests open a FluxListe,
// read it through a Lecteur or walk it with a Marche closed by terminer, and often let an inner
// block destroy the stream before the files are read back.
class Stock : public essai::StockTemporaire {};

TEST_F(Stock, initialisation_octets_exacts) {
  ecrireFichier("liste1.txt", "2 3 5 7 ");
  initialiserStock();
  EXPECT_EQ(lireFichier("liste1.txt"), "2 3 ");
  EXPECT_EQ(lireFichier("NN1.txt"), "2 3");
  lireEntete();
  EXPECT_EQ(np, 2);
  EXPECT_EQ(Npremnp, 3);
}

TEST_F(Stock, lecture_entete_garde_ce_qui_ne_se_lit_pas) {
  struct { const char* contenu; i64 np; i64 dernier; } table[] = {
      // Both numbers or nothing: a header read by halves would pair a count with a prime
      // that is not its last one.
      {"5 11", 5, 11}, {" 7\n17 ", 7, 17}, {"9", -1, -1}, {"", -1, -1}, {"x 3", -1, -1},
      {"05 11", -1, -1},
      // Counts that no list can have are kept out too.
      {"1 3", -1, -1}, {"99999999999999999999 3", -1, -1}, {"9223372036854775807 3", -1, -1},
      {"5 99999999999999999999", -1, -1}};
  for (auto& e : table) {
    SCOPED_TRACE(e.contenu);
    // Sentinels: after a rejected text both must still be -1, so "9" may not leave np = 9 behind
    // with an old Npremnp.
    np = -1;
    Npremnp = -1;
    ecrireFichier("NN1.txt", e.contenu);
    lireEntete();
    EXPECT_EQ(np, e.np);
    EXPECT_EQ(Npremnp, e.dernier);
  }
}

TEST_F(Stock, extension_rejette_les_composes) {
  // From 7 the step must pass over 9 = 3 * 3 to reach 11; from 23 it must pass over 25 and 27 to
  // reach 29.
  struct { std::size_t n; const char* apres; } table[] = {
      {2, "2 3 5 "}, {4, "2 3 5 7 11 "}, {9, "2 3 5 7 11 13 17 19 23 29 "}};
  for (auto& e : table) {
    SCOPED_TRACE(e.n);
    essai::nouvelleExecution();
    stockDe(e.n);
    {
      FluxListe flux;
      i64 avant = np;
      etendre(flux, np);
      EXPECT_EQ(np, avant + 1);
      EXPECT_EQ(i, 1);
    }
    EXPECT_EQ(lireFichier("liste1.txt"), e.apres);
  }
}

TEST_F(Stock, extension_suit_le_crible_sur_dix_mille_premiers) {
  stockDe(2);
  {
    FluxListe flux;
    while (np < 10000) etendre(flux, np);
    // Must follow the loop, since it writes np and Npremnp as they stand at the call.
    reecrireEntete();
  }
  EXPECT_EQ(lireFichier("liste1.txt"), essai::texteListe(10000));
  EXPECT_EQ(lireFichier("NN1.txt"), essai::texteEntete(10000));
}

TEST_F(Stock, marche_sur_stock_neuf_arretee_au_rang_3) {
  stockDe(2);
  {
    FluxListe flux;
    Marche marche(flux);
    EXPECT_EQ(marche.suivant(), 2);
    EXPECT_EQ(marche.suivant(), 3);
    // Ranks 1 and 2 come from the list; rank 3 is past np = 2, so this call has to find 5 and
    // extend the store.
    EXPECT_EQ(marche.suivant(), 5);
    EXPECT_EQ(k, 3);
    EXPECT_EQ(np1, 3);
    marche.terminer();
  }
  EXPECT_EQ(np, 3);
  EXPECT_EQ(Npremnp, 5);
  EXPECT_EQ(lireFichier("liste1.txt"), "2 3 5 ");
  EXPECT_EQ(lireFichier("NN1.txt"), "3 5");
}

TEST_F(Stock, marche_dans_la_liste_ne_touche_rien) {
  stockDe(30);
  struct stat avant;
  // The inode is noted before the walk because equal bytes would not reveal a header replaced by a
  // new file with the same values.
  ASSERT_EQ(::stat("NN1.txt", &avant), 0);
  const auto attendus = essai::premiersPremiers(30);
  {
    FluxListe flux;
    Marche marche(flux);
    for (int j = 0; j < 30; ++j) EXPECT_EQ(marche.suivant(), attendus[j]);
    EXPECT_EQ(Npremnp, attendus[29]);
    marche.terminer();
  }
  EXPECT_EQ(Npremnp, 113);
  EXPECT_EQ(np, 30);
  EXPECT_EQ(lireFichier("liste1.txt"), essai::texteListe(30));
  EXPECT_EQ(lireFichier("NN1.txt"), "30 113");
  struct stat apres;
  ASSERT_EQ(::stat("NN1.txt", &apres), 0);
  EXPECT_EQ(avant.st_ino, apres.st_ino);  // not even rewritten
}

TEST_F(Stock, marches_successives_et_depassement_de_la_liste) {
  // Walks from a fresh store up to ranks 1..300, each one extending a little further,
  // against an independent sieve.
  stockDe(2);
  const auto attendus = essai::premiersPremiers(300);
  // The ranks are 1, 8, 15, ... 295. Rank 1 stops inside the list and leaves np at 2, rank 8 adds
  // six primes, and each later walk rereads the whole list before adding seven.
  for (std::size_t rang = 1; rang <= 300; rang += 7) {
    SCOPED_TRACE(rang);
    i64 npAvant = np;
    {
      FluxListe flux;
      Marche marche(flux);
      for (std::size_t j = 0; j < rang; ++j) ASSERT_EQ(marche.suivant(), attendus[j]);
      marche.terminer();
    }
    EXPECT_EQ(np, std::max<i64>(npAvant, static_cast<i64>(rang)));
    EXPECT_EQ(lireFichier("liste1.txt"), essai::texteListe(static_cast<std::size_t>(np)));
    EXPECT_EQ(lireFichier("NN1.txt"), essai::texteEntete(static_cast<std::size_t>(np)));
  }
}

TEST_F(Stock, reecriture_atomique_de_l_entete) {
  stockDe(5);
  // Set by hand while the list still holds five primes: reecrireEntete writes the globals without
  // comparing them with the list.
  np = 6;
  Npremnp = 13;
  reecrireEntete();
  EXPECT_EQ(lireFichier("NN1.txt"), "6 13");
  EXPECT_FALSE(essai::existe("NN1.txt.tmp"));
  // A planted link at the old temporary name is not followed.
  essai::ecrireFichier("precieux", "a garder");
  // Opening this name through the link would overwrite "a garder" in precieux.
  ASSERT_EQ(::symlink("precieux", "NN1.txt.tmp"), 0);
  np = 7;
  Npremnp = 17;
  reecrireEntete();
  EXPECT_EQ(lireFichier("NN1.txt"), "7 17");
  EXPECT_EQ(lireFichier("precieux"), "a garder");
  // When the new header cannot be written (no byte allowed), the old one stays whole.
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit is set in the child only, so the parent can still write. With SIGXFSZ ignored, a
    // write past the limit fails with an error instead of killing the process.
    struct rlimit rl = {0, 0};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    np = 8;
    Npremnp = 19;
    try {
      reecrireEntete();
    } catch (const erreur_stock&) {
      ::_exit(0);
    }
    ::_exit(1);
  }
  int statut = 0;
  ::waitpid(pid, &statut, 0);
  // Status 0 means that erreur_stock was thrown. The child leaves by _exit, so it never runs the
  // fixture's cleanup on the directory it shares with the parent.
  EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
  EXPECT_EQ(lireFichier("NN1.txt"), "7 17");
}

TEST_F(Stock, entete_reecrit_apres_vidage_de_la_liste) {
  stockDe(5);
  // No inner block here: the stream is still open when the files are read, so its destruction
  // cannot be what puts 13 in the list.
  FluxListe flux;
  etendre(flux, np);
  reecrireEntete();
  // The header counts 13 only once 13 is in the file.
  EXPECT_EQ(lireFichier("liste1.txt"), "2 3 5 7 11 13 ");
  EXPECT_EQ(lireFichier("NN1.txt"), "6 13");
}

TEST_F(Stock, lecteur_traverse_les_tampons) {
  const std::size_t n = 200000;  // about 1.3 MB: several reads
  ecrireFichier("liste1.txt", essai::texteListe(n));
  const auto attendus = essai::premiersPremiers(n);
  FluxListe flux(FluxListe::Mode::Consultation);
  // Offset 4 is just after "2 3 ", so the first entry read is 5, which is attendus[2].
  Lecteur lecteur(flux, 4);
  i64 p = 0;
  for (std::size_t j = 2; j < n; ++j) {
    ASSERT_TRUE(lecteur.suivant(p));
    ASSERT_EQ(p, attendus[j]) << "rank " << j + 1;
  }
  EXPECT_FALSE(lecteur.suivant(p));
  EXPECT_EQ(lecteur.position(), flux.taille());
}

TEST_F(Stock, lecteur_entrees_de_toutes_les_longueurs) {
  // Entries of 1 to 19 digits, in every order, read one by one, in batches and from
  // offsets inside the buffer: the reader only parses, it does not check primality.
  std::vector<i64> valeurs;
  i64 p10 = 1;
  for (int d = 1; d <= 19; ++d) {
    valeurs.push_back(p10);                      // 1, 10, 100, ...
    // Guarded because nineteen nines exceed the i64 maximum; the multiplication by 10 below stops
    // at 10^18 for the same reason.
    if (d < 19) valeurs.push_back(p10 * 9 + (p10 - 1));  // 9, 99, 999, ...
    valeurs.push_back(p10 + 123456789 % p10);    // a digit mix
    if (d < 19) p10 *= 10;
  }
  valeurs.push_back(std::numeric_limits<i64>::max());
  std::string texte;
  // There are 57 values, and 7 has no common factor with 57, so each turn writes every one of them
  // once, starting one place further on: 300 * 57 = 17100 entries.
  for (int tour = 0; tour < 300; ++tour)
    for (std::size_t j = 0; j < valeurs.size(); ++j)
      texte += std::to_string(valeurs[(j * 7 + static_cast<std::size_t>(tour)) % valeurs.size()]) + " ";
  ecrireFichier("liste1.txt", texte);
  FluxListe flux(FluxListe::Mode::Consultation);
  Lecteur unParUn(flux), parBlocs(flux);
  std::vector<i64> bloc(97);
  std::size_t vus = 0;
  for (int tour = 0; tour < 300; ++tour) {
    for (std::size_t j = 0; j < valeurs.size(); ++j) {
      i64 attendu = valeurs[(j * 7 + static_cast<std::size_t>(tour)) % valeurs.size()];
      i64 p = -1;
      ASSERT_TRUE(unParUn.suivant(p));
      ASSERT_EQ(p, attendu);
      // One batch of 97 is fetched each time the single reader has used up the last, so both
      // readers, each with its own position on the same stream, are checked against the same
      // entry.
      if (vus % bloc.size() == 0) {
        ASSERT_EQ(parBlocs.suivants(bloc.data(), bloc.size()), bloc.size());
      }
      ASSERT_EQ(bloc[vus % bloc.size()], attendu) << vus;
      ++vus;
      // Stops at vus = 17004, before a batch could come back short: the last one starts at 16975
      // and ends at 17072, within the 17100 entries.
      if (vus + bloc.size() > 300 * valeurs.size()) goto fin;
    }
  }
fin:
  // Repositioning at the start of any entry, inside or outside the buffered part.
  std::size_t debut = texte.find(' ', 5000) + 1;
  // The reader is near the end of the text by now, so this is a jump far back. The offset must be
  // the first digit of an entry, hence the byte after a space.
  unParUn.positionner(static_cast<i64>(debut));
  i64 p = -1;
  ASSERT_TRUE(unParUn.suivant(p));
  EXPECT_EQ(std::to_string(p) + " ", texte.substr(debut, texte.find(' ', debut) + 1 - debut));
}

TEST_F(Stock, lecteur_entree_partielle_et_octet_etranger) {
  ecrireFichier("liste1.txt", "2 3 5 7 1");
  {
    FluxListe flux(FluxListe::Mode::Consultation);
    Lecteur lecteur(flux);
    i64 p = 0;
    for (int j = 0; j < 4; ++j) ASSERT_TRUE(lecteur.suivant(p));
    EXPECT_FALSE(lecteur.suivant(p));  // "1" without its space is no entry
  }
  ecrireFichier("liste1.txt", "2 3 5 x7 11 ");
  {
    FluxListe flux(FluxListe::Mode::Consultation);
    Lecteur lecteur(flux);
    i64 p = 0;
    for (int j = 0; j < 3; ++j) ASSERT_TRUE(lecteur.suivant(p));
    // Unlike a cut last entry, which only ends the reading, a foreign byte throws, and only once
    // it is reached: 2, 3 and 5 are still delivered.
    EXPECT_THROW(lecteur.suivant(p), erreur_stock);
  }
}

TEST_F(Stock, liste_trop_courte_pour_l_entete) {
  ecrireFichier("liste1.txt", "2 3 5 ");
  ecrireFichier("NN1.txt", "5 11");
  lireEntete();
  FluxListe flux;
  Marche marche(flux);
  marche.suivant();
  marche.suivant();
  marche.suivant();
  // Rank 4 is within the header's count of 5, so the walk must not take the end of the list for
  // the place to extend: it would append after a gap.
  EXPECT_THROW(marche.suivant(), erreur_stock);
}

TEST_F(Stock, liste_absente) {
  // The default mode does not create the list; initialiserStock has to come first.
  EXPECT_THROW(FluxListe flux, erreur_stock);
}

TEST_F(Stock, racine_entiere_exacte) {
  const i64 max = std::numeric_limits<i64>::max();
  // The root is rounded down. Near 94906267 squared a double is too coarse: the square root of
  // that square minus 1 rounds up to 94906267, one too many. The last row holds because 3037000500
  // squared already exceeds the i64 maximum.
  struct { i64 n, r; } table[] = {
      {0, 0}, {1, 1}, {3, 1}, {4, 2}, {24, 4}, {25, 5},
      {(i64{1} << 52) + 1, i64{1} << 26},
      {i64{3037000499} * 3037000499, 3037000499},
      {i64{3037000499} * 3037000499 - 1, 3037000498},
      {i64{94906267} * 94906267, 94906267},        // a prime square above 2^52
      {i64{94906267} * 94906267 - 1, 94906266},
      {max, 3037000499}};
  for (auto& e : table) {
    SCOPED_TRACE(e.n);
    EXPECT_EQ(racine(e.n), e.r);
  }
}

}  // namespace
