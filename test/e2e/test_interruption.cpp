// Interruptions: a signal during a long [K] ends the program with 128 + the signal and a
// consistent store (SIGKILL: one the next start repairs), from which [K] goes on without
// duplicate or gap; a signal at a question ends it at once, the store as it was.
#include "support/robustesse.hpp"
#include "textes.hpp"
#include "textes_robustesse.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace essai;

namespace {

std::string nomSignal(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGKILL: return "SIGKILL";
    default: return std::to_string(sig);
  }
}

// ---------------------------------------------------------------------------------
// During a long [K].

struct Coupure {
  Pilote pilote;
  int signal;
};

void PrintTo(const Coupure& c, std::ostream* os) { *os << nomPilote(c.pilote) << " " << nomSignal(c.signal); }

class Interruption : public ::testing::TestWithParam<Coupure> {};

TEST_P(Interruption, long_calcul_interrompu_puis_repris) {
  const Coupure& cp = GetParam();
  Conduite c{cp.pilote};
  RepertoireTemp dir(false);
  // A random moment past the first write of the list (64 KiB of appends).
  std::random_device alea;
  const long long rang = std::uniform_int_distribution<long long>(15000, 60000)(alea);
  SCOPED_TRACE("signal at rank " + std::to_string(rang));

  {
    Processus p(dir.chemin(), c.options());
    p.ecrire(c.commande(100000000));
    ASSERT_TRUE(p.attendre(textes::entree(rang), 60));
    p.signaler(cp.signal);
    Resultat r = p.finir();
    EXPECT_FALSE(r.delaiDepasse);
    EXPECT_EQ(r.statut, 128 + cp.signal);
  }
  if (cp.signal != SIGKILL) {
    // The list was flushed and the header counts it: nothing to repair.
    long long n = stockCoherent(dir);
    EXPECT_GE(n, rang);
  }

  // The next start repairs what SIGKILL left, and finds nothing to say otherwise.
  Resultat r1 = lancer(dir.chemin(), c.fin(), c.options());
  EXPECT_EQ(r1.statut, 1);
  if (cp.signal == SIGKILL) EXPECT_TRUE(uneLigne(r1.erreurs));
  else EXPECT_EQ(r1.erreurs, "");
  const long long n = stockCoherent(dir);
  EXPECT_GT(n, 2);

  // [K] goes on from there: no duplicate, no gap.
  Resultat r2 = lancer(dir.chemin(), c.suite(1000), c.options());
  EXPECT_EQ(r2.statut, 1);
  EXPECT_EQ(r2.erreurs, "");
  EXPECT_TRUE(stockExact(dir, n + 1000));
}

std::vector<Coupure> coupures() {
  std::vector<Coupure> v;
  for (Pilote p : {Pilote::Programme, Pilote::Pilote})
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) v.push_back({p, sig});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Robustesse, Interruption, ::testing::ValuesIn(coupures()),
                         [](const auto& p) {
                           return nomPilote(p.param.pilote) + "_" + nomSignal(p.param.signal);
                         });

// ---------------------------------------------------------------------------------
// At a question: the program ends at once, the store as it was.

class InterruptionQuestion : public ::testing::TestWithParam<int> {};

TEST_P(InterruptionQuestion, au_menu) {
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  Processus p(dir.chemin());
  ASSERT_TRUE(p.attendre(textes::menuComplet, 20));
  p.signaler(GetParam());
  Resultat r = p.finir();
  EXPECT_EQ(r.statut, 128 + GetParam());
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet));
  EXPECT_TRUE(stockExact(dir, 30));
}

TEST_P(InterruptionQuestion, au_pilote_apres_un_calcul) {
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  Conduite c{Pilote::Pilote};
  Processus p(dir.chemin(), c.options());
  p.ecrire("500\n");
  ASSERT_TRUE(p.attendre(" \n fait \n? ", 20));
  p.signaler(GetParam());
  Resultat r = p.finir();
  EXPECT_EQ(r.statut, 128 + GetParam());
  EXPECT_TRUE(stockExact(dir, 530));
}

TEST_P(InterruptionQuestion, a_l_invite_du_calcul) {
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  Processus p(dir.chemin());
  p.ecrire("2\n500\n");
  ASSERT_TRUE(p.attendre(textes::calculStatut + "530 : ", 20));
  ASSERT_TRUE(p.attendre(textes::calculInvite, 20));
  p.signaler(GetParam());
  Resultat r = p.finir();
  EXPECT_EQ(r.statut, 128 + GetParam());
  EXPECT_TRUE(stockExact(dir, 530));
}

INSTANTIATE_TEST_SUITE_P(Robustesse, InterruptionQuestion, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& p) { return nomSignal(p.param); });

}  // namespace
