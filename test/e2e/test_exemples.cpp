// Every one-call command that the README and the manual pages show, taken from the files
// themselves (not the dialogue's examples, not premiers-remplir's 1.6 GB store), run as a
// user would type it, with HOME in a temporary directory; each answer checked against a
// published value or a computation of this test. An example without a check here fails.
#include "support/lancer.hpp"
#include "support/oracle.hpp"
#include "support/robustesse.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace essai;

namespace {

// Takes example commands out of the README's shell blocks and the manual pages' example blocks,
// and looks each one up by its exact text in a table that maps a command line to a check of its
// result. Each is then run by a shell with one HOME and one working directory shared by the whole
// loop, so a store made by one example is still there for the later ones. Two further tests source
// the bash completion script: one compares it with the options in the programs' help, the other
// calls its function on directory names.
std::vector<std::string> mots(const std::string& ligne) {
  std::istringstream in(ligne);
  std::vector<std::string> m;
  for (std::string w; in >> w;) m.push_back(w);
  return m;
}

// The line without its comment and its outer blanks.
std::string sansCommentaire(std::string l) {
  // The blank before the # is part of the search, so a # inside a word does not cut the line.
  const std::size_t d = l.find(" #");
  if (d != std::string::npos) l.resize(d);
  while (!l.empty() && l.back() == ' ') l.pop_back();
  return l;
}

// Whether the line calls a program once for one answer: premiers with a command (or
// --help, --version), or premiers-remplir short of the 1.6 GB store.
bool uneCommande(const std::string& ligne) {
  // Only words that ask for an answer are listed. Options such as -u, -t or -r do not make a line
  // an example by themselves: "premiers -u 2 -c 0 1e9" is kept because of its -c.
  static const std::set<std::string> commandes = {
      "--help", "-h", "--version", "-f", "--facteurs", "-n", "--nieme", "-c", "--compter", "-l", "--lister",
      "-p", "--premier", "-s", "--suivant", "--precedent", "--histogramme", "--etat", "--verifier"};
  const std::vector<std::string> m = mots(ligne);
  for (std::size_t j = 0; j < m.size(); ++j) {
    // The program's name without its directory: in "build/premiers-remplir" the last slash is at
    // 5, so the name starts at 6; without a slash it starts at 0.
    const std::string nom = m[j].substr(m[j].rfind('/') == std::string::npos ? 0 : m[j].rfind('/') + 1);
    if (nom == "premiers-remplir") return ligne.find("150000000") == std::string::npos;
    if (nom != "premiers") continue;
    // The search stops at a pipe, so an option of the next program in the pipeline is not taken
    // for one of premiers. In "seq 2 1000 | premiers -f" the name is word 3 and -f, word 4,
    // decides.
    for (std::size_t k = j + 1; k < m.size() && m[k] != "|"; ++k)
      if (commandes.count(m[k])) return true;
    return false;
  }
  return false;
}

std::vector<std::string> exemplesDuReadme() {
  std::vector<std::string> r;
  std::istringstream in(lireFichier(README_MD));
  bool bloc = false;
  for (std::string l; std::getline(in, l);) {
    // A fence toggles by its full text: "```sh" opens a block to read, while the closing fence or
    // one for another language sets the flag to false.
    if (l.rfind("```", 0) == 0) {
      bloc = l == "```sh";
      continue;
    }
    if (bloc && uneCommande(sansCommentaire(l))) r.push_back(sansCommentaire(l));
  }
  return r;
}

std::string sansEchappements(std::string l) {
  // Undoes the roff escapes, so that "premiers \-\-etat \-r \(ti/stock" gives the table's key
  // "premiers --etat -r ~/stock". The escape for the backslash comes last: earlier, the backslash
  // it yields could join the next character into a new escape. Each replacement shortens the line,
  // so the inner loop ends.
  const std::pair<std::string, std::string> e[] = {{"\\-", "-"}, {"\\(ti", "~"}, {"\\(aq", "'"}, {"\\e", "\\"}};
  for (const auto& [de, vers] : e)
    for (std::size_t p; (p = l.find(de)) != std::string::npos;) l.replace(p, de.size(), vers);
  return l;
}

std::vector<std::string> exemplesDuManuel(const char* page) {
  std::vector<std::string> r;
  std::istringstream in(lireFichier(std::string(MAN_DIR) + "/" + page));
  bool bloc = false;
  for (std::string l; std::getline(in, l);) {
    if (l == ".EX") bloc = true;
    else if (l == ".EE") bloc = false;
    else if (bloc && uneCommande(sansEchappements(l))) r.push_back(sansEchappements(l));
  }
  return r;
}

using u128 = essai::detail::u128;

bool premier(u128 n) { return estPremier128(n); }

// Reads decimal digits only, with no check: the caller must first remove the label and the
// newline. The 128 bits are needed because 10^24 is beyond 2^64.
u128 lire128(const std::string& t) {
  u128 x = 0;
  for (char c : t) x = x * 10 + static_cast<unsigned>(c - '0');
  return x;
}


// The result is held by reference, so a context must not outlive the run it describes; it is built
// for the call of one check.
struct Contexte {
  const Resultat& r;
  std::string home, ici;
};
using Verification = std::function<void(const Contexte&)>;

// The expected text is captured by copy because the check is called long after this function has
// returned. Standard error is shown when the status differs but is not compared.
Verification sortie(int statut, std::string attendue) {
  return [statut, attendue](const Contexte& c) {
    EXPECT_EQ(c.r.statut, statut) << c.r.erreurs;
    EXPECT_EQ(c.r.sortie, attendue);
  };
}

Verification histogramme() {
  return [](const Contexte& c) {
    const std::vector<std::uint64_t> p = crible(1000000);
    // The ordered map puts the gaps in ascending order, as the output must list them; the first
    // line is "1 1", for the single step from 2 to 3.
    std::map<std::uint64_t, std::uint64_t> e;
    for (std::size_t j = 1; j < p.size(); ++j) ++e[p[j] - p[j - 1]];
    std::string t;
    for (auto [g, n] : e) t += std::to_string(g) + " " + std::to_string(n) + "\n";
    EXPECT_EQ(c.r.statut, 0);
    EXPECT_EQ(c.r.sortie, t);
  };
}

Verification suivant24() {
  return [](const Contexte& c) {
    ASSERT_EQ(c.r.statut, 0);
    const std::string debut = "1000000000000000000000000: ";
    ASSERT_EQ(c.r.sortie.rfind(debut, 0), 0u) << c.r.sortie;
    // Takes what follows the label, less the final newline. The assertion on the label just above
    // must come first, since this cut relies on it.
    const u128 s = lire128(c.r.sortie.substr(debut.size(), c.r.sortie.size() - debut.size() - 1));
    EXPECT_TRUE(premier(s));
    // Testing each number in between shows that no prime was skipped, so no published value is
    // needed here.
    for (u128 x = lire128("1000000000000000000000000") + 1; x < s; ++x) EXPECT_FALSE(premier(x));
  };
}

// Published values: pi(10^13) = 346065536839, pi(10^15) = 29844570422669, p(10^12) =
// 29996224275833, p(10^6) = 15485863, 3424506 twin primes below 10^9; 2^64 + 1 = 274177 *
// 67280421310721 (Landry), 10^20 + 1 = 73 * 137 * 1676321 * 5964848081, 2^127 - 1 prime
// (Lucas), the largest prime below 2^64 is 2^64 - 59.
std::map<std::string, Verification> verifications() {
  // Keys must equal the extracted line to the character, so an example changed in a document needs
  // its key changed here. A key that matches no example goes unnoticed.
  std::map<std::string, Verification> v;
  v["premiers --help"] = [](const Contexte& c) {
    EXPECT_EQ(c.r.statut, 0);
    EXPECT_EQ(c.r.sortie.rfind("usage : premiers", 0), 0u);
  };
  v["premiers --version"] = [](const Contexte& c) {
    EXPECT_EQ(c.r.statut, 0);
    EXPECT_EQ(c.r.sortie.rfind(std::string("premiers ") + VERSION_ATTENDUE + "\n", 0), 0u);
  };
  v["premiers -f 360 97 1"] = sortie(0, "360: 2 2 2 3 3 5\n97: 97\n1:\n");
  // The unreadable argument makes the status 1, yet the numbers on both sides of it are still
  // answered.
  v["premiers -f 12 abc 15"] = sortie(1, "12: 2 2 3\n15: 3 5\n");
  v["premiers -f 2^64+1 10^20+1"] =
      sortie(0, "18446744073709551617: 274177 67280421310721\n100000000000000000001: 73 137 1676321 5964848081\n");
  v["premiers -f 2^64+1"] = sortie(0, "18446744073709551617: 274177 67280421310721\n");
  v["seq 2 1000 | premiers -f"] = [](const Contexte& c) {
    EXPECT_EQ(c.r.statut, 0);
    std::istringstream in(c.r.sortie);
    // Follows the number each line should carry. From 2, the 999 lines expected bring it to 1001,
    // which is how a missing or extra line at the end is caught.
    long n = 2;
    for (std::string l; std::getline(in, l); ++n) {
      long produit = 1;
      std::istringstream m(l.substr(l.find(':') + 1));
      for (long f; m >> f;) {
        EXPECT_TRUE(premier(static_cast<u128>(f))) << l;
        produit *= f;
      }
      EXPECT_EQ(l.substr(0, l.find(':')), std::to_string(n));
      EXPECT_EQ(produit, n) << l;
    }
    EXPECT_EQ(n, 1001);
  };
  v["premiers -n 1e12"] = sortie(0, "29996224275833\n");
  v["premiers -c 0 10^13"] = sortie(0, "346065536839\n");
  v["premiers -c 0 1e13"] = sortie(0, "346065536839\n");
  v["premiers -l 1e12 1000000000100"] = [](const Contexte& c) {
    std::string t;
    for (std::uint64_t x = 1000000000000; x <= 1000000000100; ++x)
      if (premier(x)) t += std::to_string(x) + "\n";
    EXPECT_EQ(c.r.statut, 0);
    EXPECT_EQ(c.r.sortie, t);
  };
  v["premiers -u 2 -c 0 1e9"] = sortie(0, "3424506\n");
  // Both groups have the differences 4, 2, 4, 2, 4.
  v["premiers -u 6 -l 0 1000"] = sortie(0, "(7, 11, 13, 17, 19, 23)\n(97, 101, 103, 107, 109, 113)\n");
  // The consultation's form: the run's number (its first difference of 2 among those from
  // 2 on: 3-5, 5-7, 11-13, 17-19), each prime with its rank.
  v["premiers -e 2 -l 1 30"] = sortie(0,
                                      "1  :     [ 2 : 3 ]    [ 3 : 5 ]    [ 4 : 7 ] \n"
                                      "3  :     [ 5 : 11 ]    [ 6 : 13 ] \n"
                                      "4  :     [ 7 : 17 ]    [ 8 : 19 ] \n");
  v["premiers -p 2^127-1 91"] = sortie(0, "170141183460469231731687303715884105727: premier\n91: compose\n");
  v["premiers -p 2^127-1"] = sortie(0, "170141183460469231731687303715884105727: premier\n");
  v["premiers -s 10^24"] = suivant24();
  v["premiers --precedent 2^64"] = sortie(0, "18446744073709551616: 18446744073709551557\n");
  v["premiers --histogramme 0 1e6"] = histogramme();
  v["premiers -g -r ~/stock -n 1e6"] = [](const Contexte& c) {
    EXPECT_EQ(c.r.statut, 0);
    EXPECT_EQ(c.r.sortie, "15485863\n");
    EXPECT_TRUE(std::filesystem::exists(c.home + "/stock/liste1.txt"));
  };
  v["premiers --etat -r ~/stock"] = [](const Contexte& c) {
    EXPECT_EQ(c.r.statut, 0);
    EXPECT_NE(c.r.sortie.find("repertoire : " + c.home + "/stock\n"), std::string::npos) << c.r.sortie;
    EXPECT_NE(c.r.sortie.find("nombres premiers : "), std::string::npos);
  };
  v["premiers --verifier -r ~/stock"] = [](const Contexte& c) {
    EXPECT_EQ(c.r.statut, 0) << c.r.erreurs;
    EXPECT_EQ(c.r.sortie.rfind("stock sain : ", 0), 0u);
  };
  v["premiers -t 4 -c 0 1e15"] = sortie(0, "29844570422669\n");
  auto mille = [](const Contexte& c) {
    EXPECT_EQ(c.r.statut, 0) << c.r.erreurs;
    EXPECT_EQ(c.r.sortie, "");
    // The header starts with the count and the last prime: the 1000th prime is 7919. The store is
    // looked for in the working directory, as the command names none.
    EXPECT_EQ(lireFichier(c.ici + "/NN1.txt").rfind("1000 7919", 0), 0u);
  };
  v["build/premiers-remplir --force --quiet 1000"] = mille;
  v["premiers-remplir --force --quiet 1000"] = mille;
  return v;
}

TEST(Exemples, chaque_commande_des_documents_donne_la_bonne_reponse) {
  std::vector<std::string> exemples = exemplesDuReadme();
  for (const char* page : {"premiers.1", "premiers-remplir.1"})
    for (const std::string& e : exemplesDuManuel(page)) exemples.push_back(e);
  // Guards against an extraction that finds too little, which would let the loop below pass
  // without checking much.
  ASSERT_GE(exemples.size(), 20u);
  const auto v = verifications();
  RepertoireTemp home(false), ici(false), bin(false);
  // premiers and premiers-remplir by their names, as installed; build/ as after a build.
  std::filesystem::create_symlink(binaire(), bin.fichier("premiers"));
  std::filesystem::create_symlink(REMPLIR_BIN, bin.fichier("premiers-remplir"));
  for (const std::string& e : exemples) {
    SCOPED_TRACE(e);
    auto verification = v.find(e);
    // The lookup uses the line as documented, before "build/" is removed. A failure here ends the
    // test, so the examples after it are not run.
    ASSERT_NE(verification, v.end()) << "an example without a check in this test";
    std::string ligne = e;
    if (ligne.rfind("build/", 0) == 0) ligne.erase(0, 6);
    Options o;
    // A shell is needed for the pipe and for the ~, which it expands from the HOME given below.
    // The links come first in PATH, and the system directories supply seq.
    o.programme = "/bin/sh";
    o.arguments = {"-c", ligne};
    o.environnement = {"HOME=" + home.chemin(), "PATH=" + bin.chemin() + ":/usr/bin:/bin"};
    o.delaiSecondes = 120;
    const Resultat r = lancer(ici.chemin(), "", o);
    verification->second({r, home.chemin(), ici.chemin()});
  }
}

}  // namespace

namespace {

// Every option that a help lists (its lines "  -x, --long ..." and "  --long ...") is one
// that the bash completion offers.
TEST(Exemples, la_completion_offre_chaque_option_de_l_aide) {
  std::string completion = lireFichier(COMPLETION_BASH);
  ASSERT_FALSE(completion.empty());
  for (char& c : completion)
    if (c == '\'' || c == '|' || c == ')') c = ' ';
  // With quotes, bars and parentheses turned into blanks, a pattern such as "-r|--repertoire)"
  // gives two separate words.
  std::set<std::string> offertes;
  for (const std::string& m : mots(completion)) offertes.insert(m);
  for (const std::string& programme : {binaire(), std::string(REMPLIR_BIN)}) {
    RepertoireTemp dir(false);
    Options o;
    o.programme = programme;
    o.arguments = {"--help"};
    const Resultat r = lancer(dir.chemin(), "", o);
    std::istringstream in(r.sortie);
    int vues = 0;
    for (std::string l; std::getline(in, l);) {
      if (l.rfind("  -", 0) != 0) continue;
      for (const std::string& m : mots(l)) {
        // Cuts "-x," to "-x" and "--long=N" to "--long". The first word that is not an option ends
        // the line's scan, so an option quoted in the description is not counted.
        std::string option = m.substr(0, m.find_first_of(",="));
        if (option.rfind("-", 0) != 0 || option.size() < 2) break;
        ++vues;
        EXPECT_TRUE(offertes.count(option)) << option;
      }
    }
    // Without this minimum, a help whose layout no longer matched the two-blank prefix would pass
    // with nothing compared.
    EXPECT_GE(vues, 6) << programme;
  }
}

}  // namespace

namespace {

// The completion of a store's directory, as bash calls it: a name with a space is one
// completion, and "--repertoire=DIR" (which bash cuts at its "=") completes as "-r DIR".
TEST(Exemples, la_completion_des_repertoires) {
  RepertoireTemp dir(false);
  std::filesystem::create_directory(dir.fichier("mon stock"));
  std::filesystem::create_directory(dir.fichier("autre"));
  const std::string source = std::string("source '") + COMPLETION_BASH + "'; ";
  const std::pair<const char*, const char*> cas[] = {
      {"COMP_WORDS=(premiers -r m); COMP_CWORD=2", "mon stock\n"},
      {"COMP_WORDS=(premiers --repertoire = m); COMP_CWORD=3", "mon stock\n"},
      {"COMP_WORDS=(premiers --repertoire = a); COMP_CWORD=3", "autre\n"},
  };
  for (const auto& [mots, attendu] : cas) {
    SCOPED_TRACE(mots);
    Options o;
    o.programme = "/bin/bash";
    // Prints one completion per line: a name split at its blank would come out as "mon" and
    // "stock" on two lines and fail the comparison.
    o.arguments = {"-c", source + mots + "; _premiers; printf '%s\\n' \"${COMPREPLY[@]}\""};
    const Resultat r = lancer(dir.chemin(), "", o);
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_EQ(r.sortie, attendu);
  }
}

}  // namespace
