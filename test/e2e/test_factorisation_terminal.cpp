// The factorisation of a big number at a terminal: each stage (ECM, then the quadratic
// sieve) shows its progress line on standard error in the dialogue and in the command
// (not with -q), and Ctrl-C in each gives the menu back (the dialogue) or ends the command
// with 130, the matrix step's child process included.
#include "support/comparer.hpp"
#include "support/temp_dir.hpp"
#include "support/terminal.hpp"
#include "textes.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using namespace essai;

namespace {

// p35 x p35: on one thread (-t 1) ECM's share lasts seconds, the sieve a good deal more.
const std::string c70 = "5060032222761405032836101317368978101294930468064136751958807373912911";
// p40 x p40: on one thread ECM's level of 25 digits lasts seconds.
const std::string c80 = "90543024559779577085614153583820512837992732524997317820116655056745287151587089";

// The stages, each with a number that stays in it for seconds on one thread.
struct Etape {
  const char* ligne;
  const std::string& nombre;
};
const Etape etapes[] = {{"premiers : ECM B1=", c80}, {"premiers : crible quadratique : ", c70}};

SessionTerminal::Reglages unFil(std::vector<std::string> plus = {}) {
  SessionTerminal::Reglages r;
  r.arguments = {"-t", "1"};
  r.arguments.insert(r.arguments.end(), plus.begin(), plus.end());
  return r;
}

// The first child process of pid (the matrix step's), or -1 when none came within the
// delay; looked for every millisecond, the step lasting a tenth of a second or more.
pid_t attendreFils(pid_t pid, int delaiSecondes) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(delaiSecondes);
  const std::string chemin = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
  while (std::chrono::steady_clock::now() < fin) {
    std::ifstream f(chemin);
    long fils = -1;
    if (f >> fils && fils > 0) return static_cast<pid_t>(fils);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

// Whether the process is gone (or only waits to be reaped) within the delay.
bool disparu(pid_t pid, int delaiSecondes) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(delaiSecondes);
  while (std::chrono::steady_clock::now() < fin) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string pidTexte, nom, etat;
    if (!(f >> pidTexte >> nom >> etat) || etat == "Z") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Waits until pid has used the processor for a clock tick (at most delaiSecondes): the
// matrix step's child computes only once it has asked to die with its parent, so a child
// stopped after that still ends with the program. False when it is gone before.
bool calcule(pid_t pid, int delaiSecondes) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(delaiSecondes);
  while (std::chrono::steady_clock::now() < fin) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string texte;
    if (!std::getline(f, texte)) return false;
    std::istringstream champs(texte.substr(texte.rfind(')') + 2));
    std::string champ;
    long temps = 0;
    // After the name: the state is field 3, utime and stime fields 14 and 15.
    for (int numero = 3; numero <= 15 && champs >> champ; ++numero)
      if (numero >= 14) temps += std::stol(champ);
    if (temps >= 1) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace

// Ctrl-C while the matrix step's child computes: the child is held still (SIGSTOP), so
// that the step outlasts Ctrl-C whatever the machine's speed; the dialogue gives the menu
// back and the command ends with 130, the child ended with them.
TEST(FactorisationTerminal, ctrl_c_pendant_l_etape_de_la_matrice) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the matrix step comes too late under the address sanitiser";
#endif
  for (const bool dialogue : {true, false}) {
    SCOPED_TRACE(dialogue ? "dialogue" : "commande");
    RepertoireTemp dir(false);
    SessionTerminal::Reglages r;
    if (!dialogue) r.arguments = {"-f", c70};
    SessionTerminal t(dir.chemin(), r);
    std::size_t avant = 0;
    if (dialogue) {
      ASSERT_TRUE(t.attendreSortie(textes::menuComplet));
      avant = t.sortie().size();
      t.taper("1\n" + c70 + "\n");
    }
    const pid_t fils = attendreFils(t.pid(), 120);
    ASSERT_GT(fils, 0);
    ASSERT_TRUE(calcule(fils, 20));
    ASSERT_EQ(::kill(fils, SIGSTOP), 0);
    t.taper("\x03");
    if (dialogue) {
      // The screen's question, then the menu again.
      ASSERT_TRUE(t.attendreSortie(textes::menuComplet, avant, 10)) << visible(t.sortie());
      const std::string apres = t.sortie().substr(avant);
      ASSERT_GE(apres.size(), textes::menuComplet.size());
      EXPECT_EQ(apres.substr(apres.size() - textes::menuComplet.size()), textes::menuComplet);
      // The terminal may pass on standard error's line after the pipe's menu.
      EXPECT_TRUE(t.attendreEcran("calcul interrompu", 0, 10)) << visible(t.ecran());
      EXPECT_TRUE(disparu(fils, 10));
      t.taper("0\n");
      EXPECT_EQ(t.finir(), 1);
    } else {
      EXPECT_EQ(t.finir(10), 130);
      EXPECT_TRUE(disparu(fils, 10));
    }
    EXPECT_EQ(t.sortie().find(c70 + ":"), std::string::npos);
    ::kill(fils, SIGKILL);  // whatever happened, no child left behind
  }
}

TEST(FactorisationTerminal, ctrl_c_pendant_l_ecm_puis_pendant_le_crible) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sieve's stage comes too late under the address sanitiser";
#endif
  RepertoireTemp dir(false);
  SessionTerminal t(dir.chemin(), unFil());
  ASSERT_TRUE(t.attendreSortie(textes::menuComplet));
  for (const auto& [etape, nombre] : etapes) {
    SCOPED_TRACE(etape);
    const std::size_t ecran = t.ecran().size();
    t.taper("1\n" + nombre + "\n");
    ASSERT_TRUE(t.attendreEcran(etape, ecran, 60)) << visible(t.ecran());
    const std::size_t avant = t.sortie().size();
    t.taper("\x03");
    ASSERT_TRUE(t.attendreSortie(textes::menuComplet, avant, 10)) << visible(t.sortie());
    EXPECT_EQ(t.sortie().substr(avant), textes::menuComplet);
    EXPECT_TRUE(t.attendreEcran("calcul interrompu", ecran, 10)) << visible(t.ecran());
  }
  t.taper("0\n");
  EXPECT_EQ(t.finir(), 1);
}

TEST(FactorisationTerminal, une_commande_montre_chaque_etape_et_finit_par_ctrl_c) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sieve's stage comes too late under the address sanitiser";
#endif
  // -f at a terminal: the stage's progress line on standard error, as in the dialogue;
  // Ctrl-C in each stage ends the command with 130 and no answer.
  for (const auto& [etape, nombre] : etapes) {
    SCOPED_TRACE(etape);
    RepertoireTemp dir(false);
    SessionTerminal t(dir.chemin(), unFil({"-f", nombre}));
    ASSERT_TRUE(t.attendreEcran(etape, 0, 60)) << visible(t.ecran());
    t.taper("\x03");
    EXPECT_EQ(t.finir(10), 130);
    EXPECT_EQ(t.sortie().find(nombre + ":"), std::string::npos);
  }
}

TEST(FactorisationTerminal, une_commande_silencieuse_ne_montre_rien) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sieve's stage comes too late under the address sanitiser";
#endif
  // -q: no progress line in any stage; five seconds of work on one thread, past ECM's
  // share, put it in the sieve, where Ctrl-C still ends it with 130.
  for (const char* silence : {"-q", "--silencieux"}) {
    SCOPED_TRACE(silence);
    RepertoireTemp dir(false);
    SessionTerminal t(dir.chemin(), unFil({silence, "-f", c70}));
    ASSERT_TRUE(t.attendreCalcul(5, 60));
    t.taper("\x03");
    EXPECT_EQ(t.finir(10), 130);
    EXPECT_EQ(t.ecran().find("premiers : "), std::string::npos) << visible(t.ecran());
    EXPECT_EQ(t.sortie().find(c70 + ":"), std::string::npos);
  }
}
