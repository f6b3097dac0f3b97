// The command lines of premiers and premiers-remplir (help, version, usage errors, quiet
// fill) and the line on standard error for a regular file given as standard input.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/temp_dir.hpp"
#include "textes.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace essai;

namespace {

// Every name in the directory with its bytes: "nothing touched" means this stays the same.
std::set<std::pair<std::string, std::string>> contenu(const RepertoireTemp& dir) {
  std::set<std::pair<std::string, std::string>> c;
  for (const auto& e : std::filesystem::directory_iterator(dir.chemin()))
    c.emplace(e.path().filename().string(), lireFichier(e.path().string()));
  return c;
}

std::size_t lignes(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

// The help lists the exit status code: a line that starts with it after the indentation.
bool listeLeStatut(const std::string& aide, const std::string& code) {
  return aide.find("\n  " + code + " ") != std::string::npos;
}

Options avec(std::vector<std::string> arguments, std::string programme = {}) {
  Options o;
  o.arguments = std::move(arguments);
  o.programme = std::move(programme);
  return o;
}

// Run in an empty directory and in one holding a store: neither may change.
struct DeuxRepertoires {
  RepertoireTemp vide{false};
  RepertoireTemp plein{false};
  DeuxRepertoires() {
    ecrireFichier(plein.fichier("liste1.txt"), "2 3 5 7 11 ");
    ecrireFichier(plein.fichier("NN1.txt"), "5 11");
  }
};

TEST(Arguments, aide_de_premiers_sans_toucher_au_stock) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    DeuxRepertoires d;
    for (const RepertoireTemp* dir : {&d.vide, &d.plein}) {
      auto avant = contenu(*dir);
      Resultat r = lancer(dir->chemin(), "0\n", avec({option}));
      EXPECT_EQ(r.statut, 0);
      EXPECT_EQ(r.erreurs, "");
      EXPECT_EQ(r.sortie.find(textes::choix), std::string::npos);  // no menu, no question
      for (const char* mot : {"liste1.txt", "NN1.txt", "repertoire courant", "premiers-remplir",
                              "PREMIERS_TAILLE_MAX", "--version", "cat questions.txt | premiers"})
        EXPECT_NE(r.sortie.find(mot), std::string::npos) << mot;
      for (const char* code : {"0", "1", "2", "3", "4", "5", "128+n"})
        EXPECT_TRUE(listeLeStatut(r.sortie, code)) << code;
      EXPECT_EQ(contenu(*dir), avant);
    }
  }
}

TEST(Arguments, version_de_premiers_celle_du_build) {
  RepertoireTemp dir(false);
  Resultat r = lancer(dir.chemin(), "0\n", avec({"--version"}));
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.erreurs, "");
  EXPECT_EQ(r.sortie.substr(0, r.sortie.find('\n')), std::string("premiers ") + VERSION_ATTENDUE);
  EXPECT_TRUE(contenu(dir).empty());
}

TEST(Arguments, argument_inconnu_une_ligne_sur_stderr_statut_4) {
  const std::vector<std::string> faux = {"--aide", "-x", "questions.txt", "", "--help=1", "--versiom", "0"};
  for (const std::string& arg : faux) {
    SCOPED_TRACE("argument \"" + arg + "\"");
    DeuxRepertoires d;
    for (const RepertoireTemp* dir : {&d.vide, &d.plein}) {
      auto avant = contenu(*dir);
      Resultat r = lancer(dir->chemin(), "0\n", avec({arg}));
      EXPECT_EQ(r.statut, 4);
      EXPECT_EQ(r.sortie, "");
      EXPECT_EQ(lignes(r.erreurs), 1u);
      EXPECT_EQ(r.erreurs.rfind("premiers : ", 0), 0u) << r.erreurs;
      EXPECT_NE(r.erreurs.find("--help"), std::string::npos) << r.erreurs;
      if (!arg.empty()) {
        EXPECT_NE(r.erreurs.find(arg), std::string::npos) << r.erreurs;
      }
      EXPECT_EQ(contenu(*dir), avant);
    }
  }
  // As getopt_long reads them: a unique prefix, a bundle, the end of the options.
  {
    RepertoireTemp vide(false);
    EXPECT_EQ(lancer(vide.chemin(), "", avec({"--versio"})).sortie.rfind("premiers ", 0), 0u);
    EXPECT_EQ(lancer(vide.chemin(), "", avec({"-hv"})).sortie.rfind("usage : premiers", 0), 0u);
    EXPECT_TRUE(contenu(vide).empty());
    Resultat r = lancer(vide.chemin(), "0\n", avec({"--"}));
    EXPECT_EQ(r.statut, 1);  // the dialogue
  }
  // The first argument decides: help before an unknown one, an unknown one before help.
  RepertoireTemp dir(false);
  EXPECT_EQ(lancer(dir.chemin(), "", avec({"--help", "--inconnu"})).statut, 0);
  EXPECT_EQ(lancer(dir.chemin(), "", avec({"--inconnu", "--help"})).statut, 4);
  EXPECT_TRUE(contenu(dir).empty());
}

TEST(Arguments, aide_et_version_quand_un_autre_programme_tient_le_stock) {
  // Neither reads the store, so the lock of a running program does not stop them; the
  // program itself is refused with status 2.
  RepertoireTemp dir(false);
  Processus premier(dir.chemin());
  ASSERT_TRUE(premier.attendre(textes::menuComplet));
  EXPECT_EQ(lancer(dir.chemin(), "", avec({"--help"})).statut, 0);
  EXPECT_EQ(lancer(dir.chemin(), "", avec({"--version"})).statut, 0);
  EXPECT_EQ(lancer(dir.chemin(), "", avec({"--inconnu"})).statut, 4);
  EXPECT_EQ(lancer(dir.chemin(), "0\n").statut, 2);
  premier.ecrire("0\n");
  EXPECT_EQ(premier.finir().statut, 1);
}

TEST(ArgumentsRemplir, aide_et_version) {
  RepertoireTemp dir(false);
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    Resultat r = lancer(dir.chemin(), "", avec({option}, REMPLIR_BIN));
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.erreurs, "");
    for (const char* mot : {"--force", "--quiet", "liste1.txt", "NN1.txt"})
      EXPECT_NE(r.sortie.find(mot), std::string::npos) << mot;
    for (const char* code : {"0", "1", "2", "3", "4", "5", "6", "128+n"})
      EXPECT_TRUE(listeLeStatut(r.sortie, code)) << code;
  }
  Resultat r = lancer(dir.chemin(), "", avec({"--version"}, REMPLIR_BIN));
  EXPECT_EQ(r.statut, 0);
  std::string ligne = r.sortie.substr(0, r.sortie.find('\n'));
  EXPECT_NE(ligne.find("premiers"), std::string::npos) << ligne;
  EXPECT_EQ(ligne.size() - ligne.rfind(VERSION_ATTENDUE), std::string(VERSION_ATTENDUE).size())
      << ligne;
  EXPECT_TRUE(contenu(dir).empty());
}

TEST(ArgumentsRemplir, erreurs_d_usage_statut_4_sans_toucher_au_stock) {
  const std::vector<std::vector<std::string>> faux = {
      {},          {"1"},          {"0"},        {"abc"},         {"-5"},
      {"12x"},     {"5", "6"},     {"--bogus", "10"},             {"10", "--bogus"},
      {"216289611853439385"},      {"99999999999999999999"},      {""},
      {"--force"}, {"--quiet"},    {"+10"},      {" 10"}};
  for (const auto& args : faux) {
    std::string vu;
    for (const auto& a : args) vu += "\"" + a + "\" ";
    SCOPED_TRACE(vu);
    DeuxRepertoires d;
    for (const RepertoireTemp* dir : {&d.vide, &d.plein}) {
      auto avant = contenu(*dir);
      Resultat r = lancer(dir->chemin(), "", avec(args, REMPLIR_BIN));
      EXPECT_EQ(r.statut, 4);
      EXPECT_EQ(r.sortie, "");
      EXPECT_EQ(lignes(r.erreurs), 1u) << r.erreurs;
      EXPECT_EQ(r.erreurs.rfind("premiers-remplir : ", 0), 0u) << r.erreurs;
      EXPECT_NE(r.erreurs.find("--help"), std::string::npos) << r.erreurs;
      EXPECT_EQ(contenu(*dir), avant);
    }
  }
}

TEST(ArgumentsRemplir, quiet_n_ecrit_rien_et_remplit) {
  RepertoireTemp dir(false);
  Resultat r = lancer(dir.chemin(), "", avec({"--quiet", "100"}, REMPLIR_BIN));
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.erreurs, "");
  EXPECT_EQ(r.sortie, "");
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), texteListe(100));
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), texteEntete(100));
  // Replacing a larger store, and keeping one that already holds the primes asked for.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-q", "--force", "10"}, {"10", "-q"}}) {
    r = lancer(dir.chemin(), "", avec(args, REMPLIR_BIN));
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.erreurs, "");
    EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), texteListe(10));
    EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), texteEntete(10));
  }
}

// A regular file as standard input: the first question drops it whole (the dialogue is
// unchanged); standard error says so once, with the cure.
TEST(EntreeFichier, une_ligne_sur_stderr_avec_le_remede) {
  RepertoireTemp dir(false);
  Options o;
  o.entreeFichier = true;
  Resultat r = lancer(dir.chemin(), "5\n0\n1\n360\n0\n0\n", o);
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet));
  EXPECT_EQ(lignes(r.erreurs), 1u) << r.erreurs;
  EXPECT_EQ(r.erreurs.rfind("premiers : ", 0), 0u) << r.erreurs;
  EXPECT_NE(r.erreurs.find("cat questions.txt | premiers"), std::string::npos) << r.erreurs;
}

TEST(EntreeIllisible, sa_cause_et_le_statut_3_au_dialogue_comme_aux_commandes) {
  // A directory as standard input: no answer can be read. The dialogue shows its menu,
  // says why on standard error and ends with the I/O error's status, as -f does; the
  // store is the fresh one the start made.
  const std::string ligne = "premiers : l'entree standard ne peut pas etre lue (c'est un repertoire)\n";
  const struct { std::vector<std::string> arguments; std::string sortie; } cas[] = {
      {{}, textes::menuComplet},
      {{"-f"}, ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.arguments.empty() ? "dialogue" : c.arguments[0]);
    RepertoireTemp dir(false), entree(false);
    Options o;
    o.entreeDepuis = entree.chemin();
    o.arguments = c.arguments;
    Resultat r = lancer(dir.chemin(), "", o);
    EXPECT_EQ(r.statut, 3);
    EXPECT_TRUE(memesOctets(r.sortie, c.sortie));
    EXPECT_EQ(r.erreurs, ligne);
    if (c.arguments.empty()) {
      EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), "2 3 ");
      EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), "2 3");
    }
  }
}

TEST(Arguments, sortie_standard_pleine_n_est_pas_un_succes) {
  // --help and --version into a full device: the text is lost, so the status is the I/O
  // error's (3), with one line on standard error that gives the cause, and no store is
  // touched.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  RepertoireTemp dir(false);
  const std::string erreurs = dir.fichier("erreurs");
  for (const std::string& bin : {binaire(), std::string(REMPLIR_BIN)}) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(bin + " " + option);
      const std::string commande = "cd '" + dir.chemin() + "' && '" + bin + "' " + option +
                                   " > /dev/full 2> '" + erreurs + "'";
      const int s = std::system(commande.c_str());
      ASSERT_TRUE(WIFEXITED(s));
      EXPECT_EQ(WEXITSTATUS(s), 3);
      const std::string e = lireFichier(erreurs);
      EXPECT_EQ(lignes(e), 1u) << e;
      EXPECT_NE(e.find("sortie standard"), std::string::npos) << e;
      EXPECT_NE(e.find("(disque plein)"), std::string::npos) << e;  // its cause, in French
      EXPECT_FALSE(std::filesystem::exists(dir.fichier("liste1.txt")));
      EXPECT_FALSE(std::filesystem::exists(dir.fichier("NN1.txt")));
    }
  }
}

TEST(EntreeFichier, rien_sur_stderr_quand_rien_n_est_abandonne) {
  // An empty file drops nothing, and a pipe keeps its pending words.
  RepertoireTemp dir(false);
  Options fichier;
  fichier.entreeFichier = true;
  Resultat r = lancer(dir.chemin(), "", fichier);
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.erreurs, "");
  r = lancer(dir.chemin(), "5\n0\n");
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.erreurs, "");
}

}  // namespace
