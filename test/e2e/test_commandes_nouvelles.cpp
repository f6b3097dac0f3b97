// The commands that answer what the peers answer: the command line as getopt_long reads
// it, -f as factor reads its words, the k-tuplets, the runs of a fixed difference, the
// primality test, the next and previous primes, counts beyond 2^63, the store's state and
// check, the gaps' histogram, the store's directory. Each answer is checked against a
// computation of this test (a sieve, a Miller-Rabin test) or a published value.
#include "support/lancer.hpp"
#include "support/oracle.hpp"
#include "support/robustesse.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace essai;

namespace {

Resultat commande(const RepertoireTemp& dir, std::vector<std::string> arguments, const std::string& entree = {},
                  std::vector<std::string> environnement = {}) {
  Options o;
  o.arguments = std::move(arguments);
  o.environnement = std::move(environnement);
  return lancer(dir.chemin(), entree, o);
}

std::size_t lignes(const std::string& t) { return static_cast<std::size_t>(std::count(t.begin(), t.end(), '\n')); }


using u128 = essai::detail::u128;

bool premier(u128 n) { return estPremier128(n); }

TEST(CommandesNouvelles, options_lues_comme_getopt_long) {
  RepertoireTemp dir(false);
  const std::vector<std::vector<std::string>> formes = {
      {"-n", "10"},           {"--nieme", "10"},  {"--nie", "10"},       {"-t4", "-n", "10"},
      {"--fils=4", "-n", "10"}, {"-t", "4", "-n", "10"}, {"-qn", "10"}, {"-n", "--", "10"},
      {"10", "-n"},
  };
  for (const auto& f : formes) {
    SCOPED_TRACE(f[0] + " " + f[1]);
    Resultat r = commande(dir, f);
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.sortie, "29\n");
    EXPECT_EQ(r.erreurs, "");
  }
  struct Erreur {
    std::vector<std::string> arguments;
    std::string nomme;
  };
  const Erreur erreurs[] = {
      {{"--p", "5"}, "--p"},
      {{"-t"}, "-t"},
      {{"--fils"}, "--fils"},
      {{"-m", "3", "-c", "0", "10"}, "3"},
      {{"-u", "2", "-n", "5"}, "--uplets"},
      {{"-u", "7", "-c", "0", "10"}, "7"},
      {{"-u", "2", "-e", "2", "-c", "0", "9"}, "2"},
      {{"-e", "0", "-l", "0", "9"}, "0"},
      {{"-e", "2", "-m", "1", "-l", "0", "9"}, "1"},
      {{"--grandir=1", "-n", "3"}, "--grandir=1"},
      {{"-g", "-p", "7"}, "-p"},
      {{"-gx"}, "-x"},
      {{"--etat", "3"}, "3"},
  };
  for (const Erreur& e : erreurs) {
    SCOPED_TRACE(e.arguments[0]);
    Resultat r = commande(dir, e.arguments);
    EXPECT_EQ(r.statut, 4);
    EXPECT_EQ(r.sortie, "");
    EXPECT_EQ(lignes(r.erreurs), 1u);
    EXPECT_NE(r.erreurs.find(" : " + e.nomme), std::string::npos) << r.erreurs;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.chemin()));
}

TEST(CommandesNouvelles, facteurs_comme_factor) {
  RepertoireTemp dir(false);
  // The example: abc said, 12 and 15 answered, status 1.
  Resultat r = commande(dir, {"-f", "12", "abc", "15"});
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.sortie, "12: 2 2 3\n15: 3 5\n");
  EXPECT_EQ(lignes(r.erreurs), 1u);
  EXPECT_NE(r.erreurs.find("\"abc\""), std::string::npos) << r.erreurs;
  // The forms people type; 2^64 + 1 (Landry), 10^20 + 1, 2^10 - 1, 10^3.
  r = commande(dir, {"-f", "0", "1", "+12", "2^64+1", "10^20+1", "2^10-1", "1e3"});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie,
            "0:\n1:\n12: 2 2 3\n18446744073709551617: 274177 67280421310721\n"
            "100000000000000000001: 73 137 1676321 5964848081\n1023: 3 11 31\n1000: 2 2 2 5 5 5\n");
  // A NUL byte and a word of 10 MB: quoted, shortened, the others answered.
  std::string entree = "6 a";
  entree += '\0';
  entree += "b 7 " + std::string(10 << 20, '9') + "x 10\n";
  r = commande(dir, {"-f"}, entree);
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.sortie, "6: 2 3\n7: 7\n10: 2 5\n");
  EXPECT_EQ(lignes(r.erreurs), 2u);
  EXPECT_EQ(r.erreurs.find('\0'), std::string::npos);
  EXPECT_LT(r.erreurs.size(), 400u);
  EXPECT_NE(r.erreurs.find("\"a\\x00b\""), std::string::npos) << r.erreurs;
}

TEST(CommandesNouvelles, premier_suivant_precedent) {
  RepertoireTemp dir(false);
  // 2^127 - 1 is prime (Lucas), 2^128 + 1 is not (Morrison and Brillhart).
  Resultat r = commande(dir, {"-p", "0", "1", "2", "91", "97", "2^127-1", "2^128+1"});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie,
            "0: ni premier ni compose\n1: ni premier ni compose\n2: premier\n91: compose\n97: premier\n"
            "170141183460469231731687303715884105727: premier\n"
            "340282366920938463463374607431768211457: compose\n");
  // Even numbers above 2^64 and below 3.3e24 (the strong tests' range) are composite.
  r = commande(dir, {"-p", "2^64", "2^64+2", "2^80", "10^24"});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie,
            "18446744073709551616: compose\n18446744073709551618: compose\n"
            "1208925819614629174706176: compose\n1000000000000000000000000: compose\n");
  r = commande(dir, {"-p"}, "7 8\n");
  EXPECT_EQ(r.sortie, "7: premier\n8: compose\n");
  // The primes around 2^64: 2^64 - 59 and 2^64 + 13.
  r = commande(dir, {"-s", "0", "2", "100", "18446744073709551557", "2^64"});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie,
            "0: 2\n2: 3\n100: 101\n18446744073709551557: 18446744073709551629\n"
            "18446744073709551616: 18446744073709551629\n");
  r = commande(dir, {"--precedent", "3", "100", "2^64", "2^64+14"});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie,
            "3: 2\n100: 97\n18446744073709551616: 18446744073709551557\n"
            "18446744073709551630: 18446744073709551629\n");
  r = commande(dir, {"--precedent", "2", "10"});
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.sortie, "10: 7\n");
  EXPECT_EQ(lignes(r.erreurs), 1u);
  // Near 10^24: each answer checked by this test's Miller-Rabin, nothing prime between.
  const u128 n = u128{1000000000000} * 1000000000000;
  r = commande(dir, {"-s", "10^24"});
  ASSERT_EQ(r.statut, 0);
  const std::string suivant = r.sortie.substr(r.sortie.find(": ") + 2, r.sortie.size() - r.sortie.find(": ") - 3);
  u128 s = 0;
  for (char c : suivant) s = s * 10 + static_cast<unsigned>(c - '0');
  EXPECT_TRUE(premier(s)) << suivant;
  for (u128 x = n + 1; x < s; ++x) EXPECT_FALSE(premier(x));
}

TEST(CommandesNouvelles, uplets_et_suites) {
  RepertoireTemp dir(false);
  const std::uint64_t borne = 1000000;
  const std::vector<std::uint64_t> p = crible(borne + 20);
  std::vector<bool> estP(borne + 21);
  for (auto q : p) estP[q] = true;
  // The k-tuplets by their shapes: every member prime, all of them up to the bound.
  const std::map<int, std::vector<std::vector<int>>> formes = {
      {2, {{0, 2}}},
      {3, {{0, 2, 6}, {0, 4, 6}}},
      {4, {{0, 2, 6, 8}}},
      {5, {{0, 2, 6, 8, 12}, {0, 4, 6, 10, 12}}},
      {6, {{0, 4, 6, 10, 12, 16}}},
  };
  for (const auto& [k, f] : formes) {
    SCOPED_TRACE(k);
    std::uint64_t attendu = 0;
    std::string liste;
    for (std::uint64_t q : p) {
      for (const auto& forme : f) {
        bool oui = q + static_cast<std::uint64_t>(forme.back()) <= borne;
        for (int d : forme) oui = oui && estP[q + static_cast<std::uint64_t>(d)];
        // Shapes of consecutive primes: nothing prime in between.
        for (int d = 1; oui && d < forme.back(); ++d)
          if (std::find(forme.begin(), forme.end(), d) == forme.end() && estP[q + static_cast<std::uint64_t>(d)])
            oui = false;
        if (!oui) continue;
        ++attendu;
        if (q < 1000) {
          liste += "(";
          for (std::size_t j = 0; j < forme.size(); ++j)
            liste += (j ? ", " : "") + std::to_string(q + static_cast<std::uint64_t>(forme[j]));
          liste += ")\n";
        }
      }
    }
    Resultat r = commande(dir, {"-u", std::to_string(k), "-c", "0", "1e6"});
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.sortie, std::to_string(attendu) + "\n");
    r = commande(dir, {"--uplets=" + std::to_string(k), "-l", "0", "999"});
    EXPECT_EQ(r.sortie, liste);
  }
  // Twin primes below 10^9: 3424506 (published).
  EXPECT_EQ(commande(dir, {"-u2", "-c", "1", "1e9"}).sortie, "3424506\n");
  // Runs: the consultation's form, the run numbered by its first difference.
  Resultat r = commande(dir, {"-e", "2", "-l", "1", "30"});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie,
            "1  :     [ 2 : 3 ]    [ 3 : 5 ]    [ 4 : 7 ] \n"
            "3  :     [ 5 : 11 ]    [ 6 : 13 ] \n"
            "4  :     [ 7 : 17 ]    [ 8 : 19 ] \n");
  // Maximal runs of at least 3 primes at distance 6, counted by this test.
  std::uint64_t suites = 0, longueur = 1;
  for (std::size_t j = 1; j < p.size() && p[j] <= borne; ++j) {
    if (p[j] - p[j - 1] == 6) {
      ++longueur;
    } else {
      suites += longueur >= 3;
      longueur = 1;
    }
  }
  suites += longueur >= 3;
  EXPECT_EQ(commande(dir, {"-e6", "-m3", "-c", "0", "1e6"}).sortie, std::to_string(suites) + "\n");
  // The histogram of the gaps, for a script.
  std::map<std::uint64_t, std::uint64_t> ecarts;
  for (std::size_t j = 1; j < p.size() && p[j] <= borne; ++j) ++ecarts[p[j] - p[j - 1]];
  std::string attendu;
  for (auto [g, n] : ecarts) attendu += std::to_string(g) + " " + std::to_string(n) + "\n";
  EXPECT_EQ(commande(dir, {"--histogramme", "0", "1e6"}).sortie, attendu);
  EXPECT_TRUE(std::filesystem::is_empty(dir.chemin()));
}

TEST(CommandesNouvelles, comptes_au_dela_de_2_63) {
  RepertoireTemp dir(false);
  // Windows around 2^63 and 2^64, counted here by Miller-Rabin.
  for (const auto& [a, b] : std::vector<std::pair<u128, u128>>{
           {u128{9223372036854775000ULL}, u128{9223372036854777000ULL}},
           {(u128{1} << 64) - 10000, (u128{1} << 64) + 10000},
           {u128{1000000000000} * 1000000000000, u128{1000000000000} * 1000000000000 + 3000}}) {
    std::uint64_t attendu = 0;
    for (u128 x = a; x <= b; ++x) attendu += premier(x);
    auto decimal = [](u128 x) {
      std::string s;
      do {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(x % 10)));
        x /= 10;
      } while (x);
      return s;
    };
    Resultat r = commande(dir, {"-c", decimal(a), decimal(b)});
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_EQ(r.sortie, std::to_string(attendu) + "\n") << decimal(a);
  }
}

TEST(CommandesNouvelles, etat_et_verification_du_stock) {
  RepertoireTemp dir(false);
  // No store: one line, status 3, nothing created.
  for (const char* c : {"--etat", "--verifier"}) {
    Resultat r = commande(dir, {c});
    EXPECT_EQ(r.statut, 3) << c;
    EXPECT_EQ(lignes(r.erreurs), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.chemin()));
  }
  stockDe(dir, 30);
  Resultat r = commande(dir, {"--etat"});
  EXPECT_EQ(r.statut, 0);
  EXPECT_NE(r.sortie.find("nombres premiers : 30\n"), std::string::npos) << r.sortie;
  EXPECT_NE(r.sortie.find("dernier : 113\n"), std::string::npos) << r.sortie;
  EXPECT_TRUE(stockExact(dir, 30));
  r = commande(dir, {"--verifier"});
  EXPECT_EQ(r.statut, 0);
  EXPECT_TRUE(stockExact(dir, 30));
  // A wrong entry inside the list: said, repaired, sound at the end.
  std::string liste = lireFichier(dir.fichier("liste1.txt"));
  const std::size_t sept = liste.find(" 7 ");
  ecrireFichier(dir.fichier("liste1.txt"), avecOctet(liste, sept + 1, '9'));
  r = commande(dir, {"--verifier"});
  EXPECT_EQ(r.statut, 0);
  EXPECT_FALSE(r.erreurs.empty());
  EXPECT_TRUE(stockExact(dir, 30));
  // Held by the dialogue: status 2.
  Processus dialogue(dir.chemin());
  ASSERT_TRUE(dialogue.attendre("Quel est votre choix", 20));
  EXPECT_EQ(commande(dir, {"--verifier"}).statut, 2);
  r = commande(dir, {"--etat"});
  EXPECT_EQ(r.statut, 2);
  EXPECT_NE(r.sortie.find("nombres premiers : 30\n"), std::string::npos) << r.sortie;
  EXPECT_EQ(lignes(r.erreurs), 1u);
  dialogue.ecrire("0\n");
  EXPECT_EQ(dialogue.finir().statut, 1);
}

TEST(CommandesNouvelles, repertoire_du_stock_cree_et_choisi) {
  RepertoireTemp ici(false), ailleurs(false);
  const std::string profond = ailleurs.chemin() + "/a/b/c";
  // Created with its parents, mode 0700, said once; the store then lives there.
  Resultat r = commande(ici, {"-g", "-r", profond, "-n", "10"});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie, "29\n");
  EXPECT_EQ(lignes(r.erreurs), 1u) << r.erreurs;
  EXPECT_NE(r.erreurs.find(profond), std::string::npos);
  struct stat s{};
  ASSERT_EQ(::stat((ailleurs.chemin() + "/a").c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::exists(profond + "/liste1.txt"));
  // Again: nothing more said.
  r = commande(ici, {"-g", "-r", profond, "-n", "10"});
  EXPECT_EQ(r.erreurs, "");
  // PREMIERS_REPERTOIRE for the dialogue; -r wins over it.
  const std::string env = ailleurs.chemin() + "/env";
  r = commande(ici, {}, "0\n", {"PREMIERS_REPERTOIRE=" + env});
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(std::filesystem::exists(env + "/NN1.txt"));
  const std::string choisi = ailleurs.chemin() + "/choisi";
  r = commande(ici, {"-r", choisi}, "0\n", {"PREMIERS_REPERTOIRE=" + env + "2"});
  EXPECT_TRUE(std::filesystem::exists(choisi + "/NN1.txt"));
  EXPECT_FALSE(std::filesystem::exists(env + "2"));
  EXPECT_TRUE(std::filesystem::is_empty(ici.chemin()));
}

TEST(CommandesNouvelles, remplir_lit_ses_options_comme_getopt_long) {
  for (const std::vector<std::string>& a : std::vector<std::vector<std::string>>{
           {"-t", "2", "1e3"}, {"--silencieux", "10^3"}, {"--qui", "-t2", "1000"}, {"-fq", "1000"}}) {
    SCOPED_TRACE(a[0]);
    RepertoireTemp dir(false);
    Options o;
    o.programme = REMPLIR_BIN;
    o.arguments = a;
    Resultat r = lancer(dir.chemin(), "", o);
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_TRUE(stockExact(dir, 1000));
  }
}

}  // namespace

#include "support/terminal.hpp"

namespace {

// At a terminal: one bar a gap within its width, the count and the share, then the
// largest gap and where. The 25 primes up to 100 have 24 gaps: 1 once, 2 8 times, 4 and 6
// 7 times each, 8 once (89 to 97).
TEST(CommandesNouvelles, histogramme_a_un_terminal) {
  RepertoireTemp dir(false);
  SessionTerminal::Reglages r;
  r.arguments = {"--histogramme", "0", "100"};
  r.sortieSurTerminal = true;
  r.colonnes = 50;
  SessionTerminal session(dir.chemin(), r);
  EXPECT_EQ(session.finir(), 0);
  const std::string ecran = ecranVu(session.ecran(), 50);
  std::vector<std::string> l;
  for (std::size_t d = 0, f; d < ecran.size(); d = f + 1) {
    f = ecran.find('\n', d);
    if (f == std::string::npos) f = ecran.size();
    l.push_back(ecran.substr(d, f - d));
  }
  ASSERT_EQ(l.size(), 6u) << ecran;
  const char* const attendus[][2] = {{"1 1 ", "4.17%"}, {"2 8 ", "33.33%"}, {"4 7 ", "29.17%"},
                                     {"6 7 ", "29.17%"}, {"8 1 ", "4.17%"}};
  std::size_t barres[5];
  for (std::size_t j = 0; j < 5; ++j) {
    EXPECT_EQ(l[j].rfind(attendus[j][0], 0), 0u) << l[j];
    EXPECT_NE(l[j].find(attendus[j][1]), std::string::npos) << l[j];
    barres[j] = static_cast<std::size_t>(std::count(l[j].begin(), l[j].end(), '#'));
    EXPECT_LE(l[j].size(), 50u);
  }
  EXPECT_GT(barres[1], barres[2]);
  EXPECT_EQ(barres[2], barres[3]);
  EXPECT_GT(barres[3], barres[0]);
  EXPECT_GE(l[1].size(), 45u);  // the longest bar takes the width
  EXPECT_NE(l[5].find("8"), std::string::npos);
  EXPECT_NE(l[5].find("89"), std::string::npos);
  EXPECT_NE(l[5].find("97"), std::string::npos);
}

}  // namespace

namespace {

// A long command shows its progress line at a terminal, and -q none; the answer alone on
// standard output either way.
TEST(CommandesNouvelles, progression_a_un_terminal_et_silencieux) {
  for (bool silencieux : {false, true}) {
    SCOPED_TRACE(silencieux);
    RepertoireTemp dir(false);
    SessionTerminal::Reglages r;
    r.arguments = {"-t", "1", "-e", "2", "-c", "0", "2e10"};
    if (silencieux) r.arguments.insert(r.arguments.begin(), "-q");
    SessionTerminal session(dir.chemin(), r);
    const bool vue = session.attendreEcran("comptage des suites", 0, 30);
    EXPECT_EQ(session.finir(60), 0);
    EXPECT_EQ(vue, !silencieux) << session.ecran();
    EXPECT_TRUE(session.attendreSortie("\n", 0, 5));
    EXPECT_EQ(session.sortie().find_first_not_of("0123456789\n"), std::string::npos) << session.sortie();
    EXPECT_EQ(ecranVu(session.ecran(), 60).find("comptage"), std::string::npos);  // erased
  }
}

}  // namespace

#include <unistd.h>

namespace {

// A damaged store that cannot be written: --verifier says what it cannot repair, status 3,
// and the store stays as it was.
TEST(CommandesNouvelles, verifier_un_stock_en_lecture_seule) {
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  const std::string liste = lireFichier(dir.fichier("liste1.txt"));
  const std::string abimee = avecOctet(liste, liste.find(" 7 ") + 1, '9');
  ecrireFichier(dir.fichier("liste1.txt"), abimee);
  Options o;
  o.arguments = {"--verifier"};
  sansEcriture(dir, o);
  Resultat r = lancer(dir.chemin(), "", o);
  ::chmod(dir.chemin().c_str(), 0755);
  if (sansUtilisateur(r)) GTEST_SKIP() << "the program cannot run as nobody here";
  EXPECT_EQ(r.statut, 3);
  EXPECT_EQ(r.sortie, "");
  EXPECT_NE(r.erreurs.find("ne peut pas etre repare"), std::string::npos) << r.erreurs;
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), abimee);
}

}  // namespace
