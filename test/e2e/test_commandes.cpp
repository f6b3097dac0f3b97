// The one-call commands: each through its arguments and through standard input, the
// usage errors, the statuses, the store untouched without --grandir and grown as the
// dialogue grows it with --grandir, --repertoire and --fils. The expected answers are the
// issue's examples and known values (pi(100) = 25, the 10th prime is 29, ...).
#include "support/lancer.hpp"
#include "support/robustesse.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace essai;

namespace {

constexpr int statutUsage = 4;

Resultat commande(const RepertoireTemp& dir, std::vector<std::string> arguments, const std::string& entree = {}) {
  Options o;
  o.arguments = std::move(arguments);
  return lancer(dir.chemin(), entree, o);
}

bool vide(const RepertoireTemp& dir) { return std::filesystem::is_empty(dir.chemin()); }

std::size_t lignes(const std::string& t) { return static_cast<std::size_t>(std::count(t.begin(), t.end(), '\n')); }

struct Cas {
  std::vector<std::string> arguments;
  std::string sortie;
};

TEST(Commandes, repondent_par_leurs_arguments_sans_toucher_au_repertoire) {
  const Cas cas[] = {
      {{"--facteurs", "360", "97", "1"}, "360: 2 2 2 3 3 5\n97: 97\n1:\n"},
      {{"-f", "0360"}, "360: 2 2 2 3 3 5\n"},
      // 2^64 + 1 and 2^128 + 1 (Fermat numbers, Landry's and Morrison-Brillhart's factors).
      {{"-f", "18446744073709551617"}, "18446744073709551617: 274177 67280421310721\n"},
      {{"-f", "340282366920938463463374607431768211457"},
       "340282366920938463463374607431768211457: 59649589127497217 5704689200685129054721\n"},
      {{"-f", "18446744073709551615"}, "18446744073709551615: 3 5 17 257 641 65537 6700417\n"},
      {{"--nieme", "10"}, "29\n"},
      {{"-n", "1"}, "2\n"},
      {{"-n", "1e6"}, "15485863\n"},
      {{"-n", "10^6"}, "15485863\n"},
      {{"--compter", "0", "100"}, "25\n"},
      {{"-c", "100", "100"}, "0\n"},
      {{"-c", "97", "97"}, "1\n"},
      {{"-c", "0", "1"}, "0\n"},
      {{"-c", "1", "1e9"}, "50847534\n"},
      {{"-c", "10^12", "10^12"}, "0\n"},
      {{"-c", "2", "1e12"}, "37607912018\n"},
      {{"--lister", "90", "110"}, "97\n101\n103\n107\n109\n"},
      {{"-l", "0", "10"}, "2\n3\n5\n7\n"},
      {{"-l", "24", "28"}, ""},
      // The largest prime below 2^63 is 2^63 - 25, the one before it 2^63 - 165.
      {{"-l", "9223372036854775700", "9223372036854775807"}, "9223372036854775783\n"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    RepertoireTemp dir(false);
    Resultat r = commande(dir, c.arguments);
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.sortie, c.sortie);
    EXPECT_EQ(r.erreurs, "");
    EXPECT_TRUE(vide(dir));  // no store, no lock
  }
}

TEST(Commandes, factorisent_l_entree_standard_et_disent_un_nombre_invalide) {
  RepertoireTemp dir(false);
  // Any white space between words; a bad word is said, quoted, and the next one read;
  // 0 and 1 as factor writes them.
  Resultat r = commande(dir, {"-f"}, "360\n  97 \r\n\nabc\n-5\n0\n1 12\t+8");
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.sortie, "360: 2 2 2 3 3 5\n97: 97\n0:\n1:\n12: 2 2 3\n8: 2 2 2\n");
  EXPECT_EQ(lignes(r.erreurs), 2u) << r.erreurs;
  EXPECT_EQ(r.erreurs.find("premiers : nombre invalide : \"abc\""), 0u) << r.erreurs;
  EXPECT_NE(r.erreurs.find("premiers : nombre invalide : \"-5\""), std::string::npos) << r.erreurs;
  EXPECT_TRUE(vide(dir));

  // A thousand numbers: 2 to 1001, each line checked by multiplying its factors back.
  std::string entree;
  for (int n = 2; n <= 1001; ++n) entree += std::to_string(n) + "\n";
  r = commande(dir, {"--facteurs"}, entree);
  EXPECT_EQ(r.statut, 0);
  std::size_t debut = 0;
  for (long n = 2; n <= 1001; ++n) {
    const std::size_t fin = r.sortie.find('\n', debut);
    ASSERT_NE(fin, std::string::npos);
    const std::string ligne = r.sortie.substr(debut, fin - debut);
    debut = fin + 1;
    ASSERT_EQ(ligne.substr(0, ligne.find(':')), std::to_string(n));
    long produit = 1, avant = 1;
    for (std::size_t p = ligne.find(' '); p != std::string::npos; p = ligne.find(' ', p + 1)) {
      const long f = std::stol(ligne.substr(p + 1));
      EXPECT_GE(f, avant) << ligne;
      avant = f;
      produit *= f;
    }
    EXPECT_EQ(produit, n) << ligne;
  }
  EXPECT_EQ(debut, r.sortie.size());
}

TEST(Commandes, listees_par_l_aide) {
  RepertoireTemp dir(false);
  Resultat r = commande(dir, {"--help"});
  EXPECT_EQ(r.statut, 0);
  for (const char* nom : {"-f, --facteurs", "-n, --nieme", "-c, --compter", "-l, --lister", "-g, --grandir",
                          "-r, --repertoire", "-t, --fils"})
    EXPECT_NE(r.sortie.find(nom), std::string::npos) << nom;
  EXPECT_TRUE(vide(dir));
}

TEST(Commandes, erreurs_d_utilisation_nommees) {
  struct Erreur {
    std::vector<std::string> arguments;
    std::string nomme;  // what the line names
  };
  const Erreur erreurs[] = {
      {{"--inconnue"}, "--inconnue"},
      {{"--nieme"}, "--nieme"},
      {{"-c", "5"}, "--compter"},
      {{"-l"}, "--lister"},
      {{"-c", "5", "3"}, "5 3"},
      {{"-n", "0"}, "0"},
      {{"-n", "216289611853439385"}, "216289611853439385"},
      {{"-n", "abc"}, "abc"},
      {{"-c", "1", "10^31+1"}, "10^31+1"},
      {{"-c", "1", "10000000000000000000000000000001"}, "10000000000000000000000000000001"},
      {{"-l", "1", "2^63"}, "2^63"},
      {{"-c", "1", "1e12+1"}, "1e12+1"},
      {{"-c", "1", "2", "3"}, "3"},
      {{"-n", "5", "-c", "1", "2"}, "-c"},
      {{"--grandir"}, "--grandir"},
      {{"--fils"}, "--fils"},
      {{"--fils", "0", "-n", "3"}, "0"},
      {{"--repertoire"}, "--repertoire"},
  };
  for (const Erreur& e : erreurs) {
    SCOPED_TRACE(e.arguments[0]);
    RepertoireTemp dir(false);
    Resultat r = commande(dir, e.arguments);
    EXPECT_EQ(r.statut, statutUsage);
    EXPECT_EQ(r.sortie, "");
    EXPECT_TRUE(uneLigne(r.erreurs));
    EXPECT_NE(r.erreurs.find(" : " + e.nomme), std::string::npos) << r.erreurs;
    EXPECT_TRUE(vide(dir));
  }
}

// The same question to the dialogue through a pipe in one directory, to the command with
// --grandir in another: the same store bytes afterwards, from a fresh store and from a
// store of 30 primes.
TEST(Commandes, grandir_donne_le_stock_du_dialogue) {
  struct Question {
    std::vector<std::string> arguments;
    std::string dialogue;
    std::string sortie;
    long long auMoins;  // primes the store holds afterwards, at least
  };
  const Question questions[] = {
      {{"-f", "360"}, "1\n360\n0\n0\n", "360: 2 2 2 3 3 5\n", 3},
      // 1009 * 1013: trial division up to 1009, the 169th prime.
      {{"-f", "1022117"}, "1\n1022117\n0\n0\n", "1022117: 1009 1013\n", 169},
      {{"-n", "10"}, "2\n=10\n0\n0\n", "29\n", 10},
      {{"-n", "100000"}, "2\n=100000\n0\n0\n", "1299709\n", 100000},
      {{"-c", "1", "100"}, "3\n1\n100\n1\n0\n", "25\n", 4},
      // Wider than a sieve: the library counts, the walks' last trial prime is near 10^4.
      {{"-c", "1", "1e8"}, "3\n1\n100000000\n1\n0\n", "5761455\n", 1229},
      {{"-l", "90", "110"}, "3\n90\n110\n0\n0\n", "97\n101\n103\n107\n109\n", 4},
  };
  for (std::size_t depart : {std::size_t{0}, std::size_t{30}}) {
    for (const Question& q : questions) {
      SCOPED_TRACE(q.dialogue + " from " + std::to_string(depart));
      RepertoireTemp parCommande(false), parDialogue(false);
      if (depart != 0) {
        stockDe(parCommande, depart);
        stockDe(parDialogue, depart);
      }
      std::vector<std::string> arguments = q.arguments;
      arguments.insert(arguments.begin(), "--grandir");
      Resultat r = commande(parCommande, arguments);
      EXPECT_EQ(r.statut, 0);
      EXPECT_EQ(r.sortie, q.sortie);
      EXPECT_EQ(r.erreurs, "");
      Resultat d = lancer(parDialogue.chemin(), q.dialogue);
      EXPECT_EQ(d.statut, 1);
      EXPECT_GE(stockCoherent(parCommande), std::max<long long>(q.auMoins, static_cast<long long>(depart)));
      EXPECT_EQ(lireFichier(parCommande.fichier("liste1.txt")), lireFichier(parDialogue.fichier("liste1.txt")));
      EXPECT_EQ(lireFichier(parCommande.fichier("NN1.txt")), lireFichier(parDialogue.fichier("NN1.txt")));
    }
  }
}

TEST(Commandes, grandir_prend_le_verrou_du_dialogue_et_la_commande_seule_non) {
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  Processus dialogue(dir.chemin());
  ASSERT_TRUE(dialogue.attendre("Quel est votre choix", 20));
  Resultat r = commande(dir, {"-g", "-n", "10"});
  EXPECT_EQ(r.statut, statutOccupe);
  EXPECT_EQ(r.sortie, "");
  EXPECT_TRUE(uneLigne(r.erreurs));
  // Without --grandir, beside the open dialogue.
  r = commande(dir, {"-n", "10"});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie, "29\n");
  dialogue.ecrire("0\n");
  EXPECT_EQ(dialogue.finir().statut, 1);
  EXPECT_TRUE(stockExact(dir, 30));
}

TEST(Commandes, repertoire_choisit_le_stock) {
  RepertoireTemp ici(false), stock(false);
  Resultat r = commande(ici, {"--repertoire", stock.chemin(), "--grandir", "-c", "0", "100"});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie, "25\n");
  EXPECT_TRUE(vide(ici));
  EXPECT_GE(stockCoherent(stock), 4);  // 2, 3, 5, 7 at least: the walks of 5 to 99
  // The dialogue too.
  Options o;
  o.arguments = {"-r", stock.chemin()};
  r = lancer(ici.chemin(), "0\n", o);
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(vide(ici));
  // A file that is not a directory, a directory that does not exist for a command that
  // writes no store: a line, status 3.
  ecrireFichier(ici.fichier("fichier"), "x");
  {
    Options o2;
    o2.arguments = {"-r", stock.chemin() + "/absent", "-n", "3"};
    r = lancer(ici.chemin(), "", o2);
    EXPECT_EQ(r.statut, statutInutilisable);
    EXPECT_TRUE(uneLigne(r.erreurs));
    EXPECT_NE(r.erreurs.find("repertoire " + stock.chemin() + "/absent"), std::string::npos) << r.erreurs;
  }
  for (const std::string& rep : {ici.fichier("fichier")}) {
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{"-r", rep, "-n", "3"}, std::vector<std::string>{"-r", rep}}) {
      SCOPED_TRACE(rep);
      Options o2;
      o2.arguments = arguments;
      r = lancer(ici.chemin(), "0\n", o2);
      EXPECT_EQ(r.statut, statutInutilisable);
      EXPECT_EQ(r.sortie, "");
      EXPECT_TRUE(uneLigne(r.erreurs));
      EXPECT_NE(r.erreurs.find(rep), std::string::npos);
    }
  }
}

TEST(Commandes, stock_en_lecture_seule) {
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  Options o;
  o.arguments = {"-g", "-c", "0", "1000"};
  sansEcriture(dir, o);
  Resultat r = lancer(dir.chemin(), "", o);
  ::chmod(dir.chemin().c_str(), 0755);
  if (sansUtilisateur(r)) GTEST_SKIP() << "the program cannot run as nobody here";
  // The answer, the store as it was, and what the dialogue says of a read-only store.
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie, "168\n");
  EXPECT_FALSE(r.erreurs.empty());
  EXPECT_TRUE(stockExact(dir, 30));
}

TEST(Commandes, fils_et_signaux) {
  RepertoireTemp dir(false);
  // One thread: the same answers.
  Resultat r = commande(dir, {"--fils", "1", "-c", "1", "1e11"});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie, "4118054813\n");
  // Ctrl-C and SIGTERM end a long count with 128 + n, with or without the store.
  for (int sig : {SIGINT, SIGTERM}) {
    for (bool grandir : {false, true}) {
      SCOPED_TRACE(std::to_string(sig) + (grandir ? " --grandir" : ""));
      RepertoireTemp ici(false);
      Options o;
      o.arguments = {"-t", "1", "-c", "0", "1e18"};
      if (grandir) o.arguments.insert(o.arguments.begin(), "-g");
      Processus p(ici.chemin(), o);
      // With the store, the signal comes once the start-up has made it (the count is long).
      for (int attente = 0; grandir && attente < 1000 && !std::filesystem::exists(ici.fichier("NN1.txt")); ++attente)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      p.signaler(sig);
      Resultat f = p.finir();
      EXPECT_EQ(f.statut, 128 + sig);
      EXPECT_EQ(f.sortie, "");
      if (grandir)
        EXPECT_EQ(stockCoherent(ici), 2);
      else
        EXPECT_TRUE(vide(ici));
    }
  }
}

}  // namespace
