// The counts of primecount under a small address space, and the strict command line of the
// program's own counting process.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/temp_dir.hpp"
#include "textes.hpp"
#include "textes_calcul.hpp"
#include "textes_factor.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace essai;
namespace tf = textes_factor;

namespace {

const std::string echecCalcul = "premiers : le calcul n'a pas abouti (";

// Every line of standard error is one of the program's own.
void lignesDuProgramme(const std::string& erreurs) {
  for (std::size_t debut = 0; debut < erreurs.size();) {
    const std::size_t fin = erreurs.find('\n', debut);
    ASSERT_NE(fin, std::string::npos) << erreurs;
    EXPECT_EQ(erreurs.compare(debut, 11, "premiers : "), 0) << erreurs;
    debut = fin + 1;
  }
}

struct Comptage {
  const char* nom;
  std::string entree;
  std::string reponse;  // the answer
  std::string apres;    // after the answer: the screen's next question and the menu
  std::int64_t np;      // the primes stored after the answer
};

// From a store of the first 10 primes. pi(10^13) = 346065536839: the store grows to the
// root of 10^13 (3162283, rank 227648); the 10^12-th prime is 29996224275833: a list that
// far is refused, the store stays.
std::vector<Comptage> comptages() {
  return {
      {"effectif_de_1_a_10_13", "3\n1\n10000000000000\n1\n0\n",
       tf::affichage + tf::ligneCompte(346065536839), textes::menuComplet, 227648},
      {"rang_10_12_a_l_ecran_de_calcul", "2\n=1000000000000\n=0\n",
       textes::ligneRang(1000000000000, 29996224275833), textes::invite(10, 29) + textes::menuComplet, 10},
  };
}

// Under an address space of 100, 60 and 40 MB the library gets the threads that fit (one,
// or none and the count goes to the child process): the answer, or one French line when
// even the child lacks memory, and the menu comes back. Never libgomp's "Thread creation
// failed" and an end with status 1.
TEST(ComptageSousLimite, reponse_ou_ligne_francaise_puis_le_menu) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitiser reserves more address space than the limit";
#endif
  for (long mo : {100, 60, 40}) {
    for (const Comptage& c : comptages()) {
      SCOPED_TRACE(std::to_string(mo) + " Mo, " + c.nom);
      RepertoireTemp dir(false);
      ecrireFichier(dir.fichier("liste1.txt"), texteListe(10));
      ecrireFichier(dir.fichier("NN1.txt"), texteEntete(10));
      Options o;
      o.limiteEspace = mo * 1000 * 1000;
      o.delaiSecondes = 60;
      Resultat r = lancer(dir.chemin(), c.entree + "0\n", o);
      ASSERT_NE(r.statut, statutLimiteRefusee) << "the limit was refused";
      EXPECT_EQ(r.statut, 1);
      lignesDuProgramme(r.erreurs);
      const bool echoue = r.erreurs.find(echecCalcul) != std::string::npos;
      // The answer once, and then the dialogue goes on; or no answer, and the menu.
      ASSERT_GE(r.sortie.size(), c.reponse.size() + c.apres.size());
      EXPECT_EQ(r.sortie.rfind(textes::menuComplet, 0), 0u);
      if (!echoue) {
        EXPECT_EQ(r.sortie.find(c.reponse), r.sortie.size() - c.reponse.size() - c.apres.size());
        EXPECT_EQ(r.sortie.substr(r.sortie.size() - c.apres.size()), c.apres);
      } else {
        EXPECT_EQ(r.sortie.find(c.reponse), std::string::npos);
        EXPECT_EQ(r.sortie.substr(r.sortie.size() - textes::menuComplet.size()), textes::menuComplet);
      }
      const std::string entete = lireFichier(dir.fichier("NN1.txt"));
      const auto np = static_cast<std::size_t>(std::stoll(entete));
      if (!echoue) {
        EXPECT_EQ(np, static_cast<std::size_t>(c.np));
      }
      EXPECT_TRUE(lireFichier(dir.fichier("liste1.txt")) == texteListe(np));
      EXPECT_EQ(entete, texteEntete(np));
    }
  }
}

// The child mode takes exactly "pi X" (2 <= X <= 2^63 - 1) or "nieme K" (1 <= K <=
// 216289611853439384) in plain decimal, and the pid of its parent; anything else is the
// program's usage error, and no store file is created.
TEST(ModeFils, arguments_stricts_sinon_erreur_d_usage) {
  const std::string parent = std::to_string(::getpid());
  const std::vector<std::vector<std::string>> refuses = {
      {"pi", "-5", parent},
      {"pi", "100abc", parent},
      {"pi", "+100", parent},
      {"pi", " 100", parent},
      {"pi", "100 ", parent},
      {"pi", "", parent},
      {"pi", "0100", parent},
      {"pi", "0x64", parent},
      {"pi", "1", parent},
      {"pi", "0", parent},
      {"pi", "9223372036854775808", parent},
      {"pi", "99999999999999999999999", parent},
      {"nieme", "0", parent},
      {"nieme", "-1", parent},
      {"nieme", "216289611853439385", parent},
      {"nieme", "10.0", parent},
      {"compte", "100", parent},
      {"PI", "100", parent},
      {"", "100", parent},
      {"pi", "100", "1"},
      {"pi", "100", std::to_string(::getpid() + 1)},
      {"pi", "100", parent + "x"},
      {"pi", "100", "0" + parent},
      {"pi", "100", ""},
      {"pi", "100"},
      {"pi", "100", parent, "7"},
      {"pi"},
      {},
  };
  for (const auto& args : refuses) {
    std::string trace;
    for (const auto& a : args) trace += "[" + a + "] ";
    SCOPED_TRACE(trace);
    RepertoireTemp dir(false);
    Options o;
    o.arguments = {"--primecount-fils"};
    o.arguments.insert(o.arguments.end(), args.begin(), args.end());
    Resultat r = lancer(dir.chemin(), "", o);
    EXPECT_EQ(r.statut, 4);
    EXPECT_EQ(r.sortie, "");
    // The usual usage line: one line, pointing to --help.
    EXPECT_EQ(r.erreurs.rfind("premiers : ", 0), 0u) << r.erreurs;
    EXPECT_NE(r.erreurs.find("premiers --help"), std::string::npos) << r.erreurs;
    EXPECT_EQ(r.erreurs.find('\n'), r.erreurs.size() - 1) << r.erreurs;
    EXPECT_TRUE(std::filesystem::is_empty(dir.chemin()));
  }

  struct Bon {
    const char* mode;
    const char* valeur;
    const char* resultat;
  };
  const Bon bons[] = {
      {"pi", "100", "25\n"},   {"pi", "2", "1\n"},       {"pi", "1000000000", "50847534\n"},
      {"nieme", "10", "29\n"}, {"nieme", "1", "2\n"},    {"nieme", "1000000", "15485863\n"},
  };
  for (const Bon& b : bons) {
    SCOPED_TRACE(std::string(b.mode) + " " + b.valeur);
    RepertoireTemp dir(false);
    Options o;
    o.arguments = {"--primecount-fils", b.mode, b.valeur, parent};
    Resultat r = lancer(dir.chemin(), "", o);
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.sortie, b.resultat);
    EXPECT_EQ(r.erreurs, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.chemin()));
  }
}

}  // namespace
