// The pool of workers: every task done once, by workers of the team; the stop seen by all;
// a task's exception and Ctrl-C brought back to the caller; helpers that never take an
// ending signal; a team without helpers, or refused threads, still doing the work.
#include "terminal/equipe.hpp"

#include "base/espace.hpp"
#include "terminal/interruption.hpp"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace premiers;

namespace {

// Lifts the tests' limit on helpers however a test ends.
struct Limite {
  explicit Limite(int n) { detail::limiterAides(n); }
  ~Limite() { detail::limiterAides(-1); }
};

TEST(Equipe, taille_selon_la_regle) {
  for (unsigned plafond : {0u, 1u, 2u, 3u, 8u, 64u}) {
    SCOPED_TRACE(testing::Message() << "plafond " << plafond);
    const unsigned fils = filsPourUsage(plafond);
    EXPECT_GE(fils, 1u);
    EXPECT_LE(fils, std::max(1u, std::min(coeurs(), plafond)));
    Equipe equipe(plafond);
    EXPECT_EQ(equipe.taille(), fils);
  }
}

// Every indice once, each by a worker of the team, per-worker state without a lock;
// jobs of every size, again and again on the same team.
TEST(Equipe, chaque_tache_une_fois) {
  for (unsigned plafond : {1u, 3u, 8u}) {
    Equipe equipe(plafond);
    for (std::int64_t n : {0, 1, 2, 7, 1000, 100000}) {
      SCOPED_TRACE(testing::Message() << "plafond " << plafond << ", " << n << " taches");
      std::vector<std::atomic<int>> faites(static_cast<std::size_t>(n));
      std::vector<std::int64_t> parTravailleur(equipe.taille(), 0);
      std::atomic<bool> horsEquipe{false};
      equipe.pour(n, [&](unsigned t, std::int64_t i) {
        if (t >= equipe.taille()) horsEquipe = true;
        else parTravailleur[t] += 1;
        faites[static_cast<std::size_t>(i)].fetch_add(1);
      });
      EXPECT_FALSE(horsEquipe);
      std::int64_t total = 0;
      for (std::int64_t c : parTravailleur) total += c;
      EXPECT_EQ(total, n);
      for (std::int64_t i = 0; i < n; ++i) ASSERT_EQ(faites[static_cast<std::size_t>(i)].load(), 1) << i;
    }
  }
}

// Tasks go to whoever is free: while the caller is held on a long task, the helpers do
// all the others.
TEST(Equipe, taches_donnees_a_qui_est_libre) {
  Equipe equipe(4);
  if (equipe.taille() < 2) GTEST_SKIP() << "one worker only here";
  std::atomic<int> faites{0};
  std::atomic<bool> tenu{false};
  equipe.pour(200, [&](unsigned t, std::int64_t) {
    if (t == 0 && !tenu.exchange(true)) {
      while (faites.load() < 199) std::this_thread::yield();
    }
    faites.fetch_add(1);
  });
  EXPECT_EQ(faites.load(), 200);
}

TEST(Equipe, chacun_une_fois_sur_chaque_travailleur) {
  Equipe equipe(8);
  std::vector<std::atomic<int>> vus(equipe.taille());
  equipe.chacun([&](unsigned t) { vus[t].fetch_add(1); });
  for (unsigned t = 0; t < equipe.taille(); ++t) EXPECT_EQ(vus[t].load(), 1) << t;
}

// A stop raised by one worker ends every worker's loop, and is lowered for the next job.
TEST(Equipe, arret_vu_de_tous) {
  Equipe equipe(8);
  std::atomic<unsigned> enBoucle{0}, sortis{0};
  equipe.chacun([&](unsigned t) {
    enBoucle.fetch_add(1);
    if (t == equipe.taille() - 1) {
      while (enBoucle.load() < equipe.taille()) std::this_thread::yield();
      equipe.arreter();
    }
    while (!equipe.arrete()) std::this_thread::yield();
    sortis.fetch_add(1);
  });
  EXPECT_EQ(sortis.load(), equipe.taille());
  EXPECT_TRUE(equipe.arrete());

  // In a job of tasks, no task is begun after the stop.
  std::atomic<std::int64_t> apres{0};
  std::atomic<bool> arrete{false};
  equipe.pour(1000000, [&](unsigned, std::int64_t i) {
    if (arrete.load()) apres.fetch_add(1);
    if (i == 100) {
      arrete = true;
      equipe.arreter();
    }
  });
  // Those begun before the stop was seen: at most one a worker.
  EXPECT_LE(apres.load(), static_cast<std::int64_t>(equipe.taille()));
  std::atomic<int> faites{0};
  equipe.pour(10, [&](unsigned, std::int64_t) { faites.fetch_add(1); });
  EXPECT_EQ(faites.load(), 10);
}

// The first exception comes back to the caller, from a helper's task or the caller's;
// the team works on after it.
TEST(Equipe, exception_rendue_a_l_appelant) {
  Equipe equipe(4);
  for (bool surAide : {true, false}) {
    SCOPED_TRACE(surAide ? "on a helper" : "on the caller");
    if (surAide && equipe.taille() < 2) continue;
    std::atomic<std::int64_t> faites{0};
    try {
      // The other workers' tasks wait for the stop, so that the thrower's kind gets its
      // tasks however the system schedules the threads.
      equipe.pour(1000000, [&](unsigned t, std::int64_t) {
        if ((t != 0) != surAide) {
          while (!equipe.arrete()) std::this_thread::yield();
          return;
        }
        if (faites.fetch_add(1) == 10) throw std::runtime_error("tache 10");
      });
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "tache 10");
    }
    EXPECT_TRUE(equipe.arrete());
    try {
      equipe.chacun([&](unsigned t) {
        if (t == equipe.taille() - 1) throw std::logic_error("chacun");
      });
      ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "chacun");
    }
  }
  std::atomic<int> faites{0};
  equipe.pour(50, [&](unsigned, std::int64_t) { faites.fetch_add(1); });
  EXPECT_EQ(faites.load(), 50);
}

// A part's error held for its turn: nothing when the work returned, else what it threw,
// Ctrl-C included, rethrown as it was.
TEST(Equipe, capture_rendue_telle_quelle) {
  EXPECT_EQ(capturer([] {}), nullptr);
  const std::exception_ptr ctrlC = capturer([] { throw interruption{}; });
  ASSERT_NE(ctrlC, nullptr);
  EXPECT_THROW(std::rethrow_exception(ctrlC), interruption);
  const std::exception_ptr autre = capturer([] { throw std::runtime_error("part 3"); });
  ASSERT_NE(autre, nullptr);
  EXPECT_THROW(std::rethrow_exception(autre), std::runtime_error);
}

// Ctrl-C during a job (the flag the signal handler sets): the helpers see the stop, the
// caller gets interruption once they are done, and the flag is consumed.
TEST(Equipe, ctrl_c_arrete_et_revient_a_l_appelant) {
  Equipe equipe(4);
  for (bool surAide : {true, false}) {
    SCOPED_TRACE(surAide ? "seen by a helper" : "seen by the caller");
    if (surAide && equipe.taille() < 2) continue;
    std::atomic<std::int64_t> faites{0};
    std::atomic<bool> aideArretee{equipe.taille() < 2};
    EXPECT_THROW(equipe.pour(100000000,
                             [&](unsigned t, std::int64_t) {
                               if ((t != 0) == surAide && faites.fetch_add(1) == 10)
                                 detail::interruptionDemandee.store(1);
                               if (t != 0 && equipe.arrete()) aideArretee = true;
                             }),
                 interruption);
    EXPECT_LT(faites.load(), 100000000);
    EXPECT_FALSE(interruptionEnAttente());
    EXPECT_TRUE(aideArretee || !surAide);
  }
  // A helper's long loop that polls arrete() ends too.
  EXPECT_THROW(equipe.chacun([&](unsigned t) {
    if (t == 0) detail::interruptionDemandee.store(1);
    while (!equipe.arrete()) std::this_thread::yield();
  }),
               interruption);
  EXPECT_FALSE(interruptionEnAttente());
}

// The helpers' masks hold every ending signal; the caller's is left as it was. A SIGINT
// sent to the process while the caller too holds it back stays pending: no helper takes
// it.
std::atomic<int> recus{0};
void surSigint(int) { recus.fetch_add(1); }

TEST(Equipe, aides_ne_prennent_pas_les_signaux) {
  Equipe equipe(8);
  if (equipe.taille() < 2) GTEST_SKIP() << "one worker only here";
  std::vector<int> bloques(equipe.taille(), 0);
  equipe.chacun([&](unsigned t) {
    sigset_t m;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &m);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) bloques[t] += sigismember(&m, sig);
  });
  EXPECT_EQ(bloques[0], 0);
  for (unsigned t = 1; t < equipe.taille(); ++t) EXPECT_EQ(bloques[t], 5) << t;

  struct sigaction action {}, ancienne {};
  action.sa_handler = surSigint;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(::sigaction(SIGINT, &action, &ancienne), 0);
  sigset_t sigint, ancien;
  sigemptyset(&sigint);
  sigaddset(&sigint, SIGINT);
  ::pthread_sigmask(SIG_BLOCK, &sigint, &ancien);
  recus = 0;
  ::kill(::getpid(), SIGINT);  // to the process: any thread that does not hold it back
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  sigset_t enAttente;
  sigpending(&enAttente);
  const bool pendant = sigismember(&enAttente, SIGINT) == 1;
  const int avantDeblocage = recus.load();
  ::pthread_sigmask(SIG_SETMASK, &ancien, nullptr);  // now the caller takes it
  ::sigaction(SIGINT, &ancienne, nullptr);
  EXPECT_TRUE(pendant);
  EXPECT_EQ(avantDeblocage, 0);
  EXPECT_EQ(recus.load(), 1);
}

// Threads refused (here past 0 and 2 helpers): a smaller team, all the work done.
TEST(Equipe, fils_refuses_moins_d_aides) {
  for (int permises : {0, 2}) {
    SCOPED_TRACE(testing::Message() << permises << " helpers allowed");
    Limite limite(permises);
    Equipe equipe(8);
    EXPECT_EQ(equipe.taille(), std::min<unsigned>(filsPourUsage(8), static_cast<unsigned>(permises) + 1));
    std::atomic<std::int64_t> somme{0};
    equipe.pour(1000, [&](unsigned, std::int64_t i) { somme.fetch_add(i); });
    EXPECT_EQ(somme.load(), 999 * 1000 / 2);
  }
}

// Under a real limit on threads (RLIMIT_NPROC at 1, in a child that root makes nobody's,
// since the limit does not bind root): the team has no helper and answers all the same.
TEST(Equipe, sous_une_limite_de_fils) {
  const pid_t fils = ::fork();
  ASSERT_GE(fils, 0);
  if (fils == 0) {
    struct rlimit r {1, 1};
    if (::setrlimit(RLIMIT_NPROC, &r) != 0) ::_exit(2);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    Equipe equipe(8);
    std::atomic<std::int64_t> somme{0};
    equipe.pour(1000, [&](unsigned, std::int64_t i) { somme.fetch_add(i); });
    ::_exit(equipe.taille() == 1 && somme.load() == 999 * 1000 / 2 ? 0 : 1);
  }
  int statut = 0;
  ASSERT_EQ(::waitpid(fils, &statut, 0), fils);
  ASSERT_TRUE(WIFEXITED(statut));
  if (WEXITSTATUS(statut) == 77) GTEST_SKIP() << "no other user to run as";
  EXPECT_EQ(WEXITSTATUS(statut), 0);
}

}  // namespace
