/// @file  equipe.cpp
/// @brief The pool of workers: helpers started with the ending signals blocked, woken for
///        each job, the caller's wait a check point every 50 ms.
#include "terminal/equipe.hpp"

#include "base/espace.hpp"
#include "terminal/interruption.hpp"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>

namespace premiers {

namespace {

std::atomic<int> aidesPermises{-1};  // the tests' limit on helpers, -1: none

constexpr auto attente = std::chrono::milliseconds(50);  // between two check points

// The signals that end the program: a helper never takes them, the calling thread does.
sigset_t signauxDeFin() {
  sigset_t s;
  sigemptyset(&s);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&s, sig);
  return s;
}

}  // namespace

void detail::limiterAides(int n) { aidesPermises.store(n); }

unsigned filsPourUsage(unsigned plafond) { return filsPourUsage(plafond, 0); }

unsigned filsPourUsage(unsigned plafond, long double enPlus) {
  return std::max(1u, filsPermis(std::min(coeurs(), std::max(1u, plafond)), enPlus));
}

Equipe::Equipe(unsigned plafond) {
  unsigned voulus = filsPourUsage(plafond) - 1;
  const int permises = aidesPermises.load();
  if (voulus == 0) return;
  aides_.reserve(voulus);
  // A new thread takes the mask of the one that starts it.
  const sigset_t fin = signauxDeFin();
  sigset_t ancien;
  ::pthread_sigmask(SIG_BLOCK, &fin, &ancien);
  // A thread refused (address space, process limits, the tests' limit): fewer do the work.
  for (unsigned i = 0; i < voulus; ++i) {
    if (permises >= 0 && i >= static_cast<unsigned>(permises)) break;
    std::thread aide;
    if (!lancerFil(aide, [this, i] { travailler(i + 1); })) break;
    aides_.push_back(std::move(aide));
  }
  ::pthread_sigmask(SIG_SETMASK, &ancien, nullptr);
}

Equipe::~Equipe() {
  {
    std::lock_guard<std::mutex> verrou(m_);
    fin_ = true;
  }
  cvTravail_.notify_all();
  for (std::thread& aide : aides_) aide.join();
}

bool Equipe::arrete() const {
  return arrete_.load(std::memory_order_relaxed) ||
         detail::interruptionDemandee.load(std::memory_order_relaxed) != 0;
}

void Equipe::noterErreur(std::exception_ptr e) {
  {
    std::lock_guard<std::mutex> verrou(m_);
    if (!erreur_) erreur_ = std::move(e);
  }
  arreter();
}

void Equipe::travailler(unsigned travailleur) {
  std::uint64_t vu = 0;
  std::unique_lock<std::mutex> verrou(m_);
  for (;;) {
    cvTravail_.wait(verrou, [&] { return fin_ || generation_ != vu; });
    if (fin_) return;
    vu = generation_;
    if (travailleur > participants_) continue;  // a job too small to need this helper
    const std::function<void(unsigned)>& corps = *corps_;
    verrou.unlock();
    if (std::exception_ptr e = capturer([&] { corps(travailleur); })) noterErreur(std::move(e));
    verrou.lock();
    if (--occupes_ == 0) cvFini_.notify_all();
  }
}

void Equipe::lancerJob(const std::function<void(unsigned)>& corps, unsigned aides) {
  arrete_.store(false);
  aides = std::min<unsigned>(aides, static_cast<unsigned>(aides_.size()));
  if (aides > 0) {
    {
      std::lock_guard<std::mutex> verrou(m_);
      corps_ = &corps;
      participants_ = aides;
      occupes_ = aides;
      ++generation_;
    }
    cvTravail_.notify_all();
  }
  if (std::exception_ptr e = capturer([&] { corps(0); })) noterErreur(std::move(e));
  std::exception_ptr erreur;
  {
    // The helpers finish their current task whatever happened: the job's state lives on
    // the caller's stack.
    std::unique_lock<std::mutex> verrou(m_);
    while (!cvFini_.wait_for(verrou, attente, [&] { return occupes_ == 0; }))
      if (interruptionEnAttente()) arreter();
    corps_ = nullptr;
    erreur.swap(erreur_);
  }
  if (erreur) std::rethrow_exception(erreur);
  verifierInterruption();
}

void Equipe::pour(std::int64_t n, const std::function<void(unsigned, std::int64_t)>& tache) {
  if (n <= 0) return;
  std::atomic<std::int64_t> prochain{0};
  const std::function<void(unsigned)> corps = [&](unsigned travailleur) {
    for (;;) {
      if (travailleur == 0) verifierInterruption();
      if (arrete()) return;
      const std::int64_t indice = prochain.fetch_add(1, std::memory_order_relaxed);
      if (indice >= n) return;
      tache(travailleur, indice);
    }
  };
  lancerJob(corps, static_cast<unsigned>(std::min<std::int64_t>(n - 1, aides_.size())));
}

void Equipe::chacun(const std::function<void(unsigned)>& corps) {
  lancerJob(corps, static_cast<unsigned>(aides_.size()));
}

}  // namespace premiers
