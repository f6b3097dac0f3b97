/// @file  equipe.hpp
/// @brief The one pool of workers: its size from the address space's rule and a cap named
///        by each use, helpers that never take an ending signal, the calling thread at work
///        too and its wait a Ctrl-C check point, a refused thread meaning fewer helpers.
#ifndef PREMIERS_EQUIPE_HPP
#define PREMIERS_EQUIPE_HPP

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace premiers {

/// The threads a use may run: filsPermis(min(coeurs(), plafond)), at least 1. coeurs()
/// already holds the --fils / -t cap (base/espace.hpp).
unsigned filsPourUsage(unsigned plafond);
/// The same for threads that each reserve enPlus bytes of address space besides their
/// stack and share of work (a library's own stack and arena: PARI's threads).
unsigned filsPourUsage(unsigned plafond, long double enPlus);

/// A small team: the calling thread and taille() - 1 helpers, started with the ending
/// signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE) blocked; a helper that cannot start
/// (std::system_error) means fewer helpers, never a failure. Helpers live as long as the
/// team (joined by the destructor) and wait between jobs. One job at a time, given by the
/// thread that made the team.
class Equipe {
 public:
  /// taille() is filsPourUsage(plafond), fewer when the system refuses threads.
  explicit Equipe(unsigned plafond);
  ~Equipe();
  Equipe(const Equipe&) = delete;
  Equipe& operator=(const Equipe&) = delete;

  /// Workers, the caller included (>= 1).
  unsigned taille() const { return static_cast<unsigned>(aides_.size()) + 1; }

  /// tache(travailleur, indice) for each indice in [0, n), handed out as they come (an
  /// atomic counter), travailleur in [0, taille()) for per-worker state (0: the caller).
  /// Returns when every task is done or the stop is raised (the tasks begun finished).
  /// The first exception a task throws raises the stop and is rethrown to the caller.
  /// Ctrl-C: the caller's share and wait are check points (verifierInterruption on the
  /// calling thread only): the stop is raised, the helpers finish their current task,
  /// then `interruption` is thrown to the caller. Tasks on helpers poll arrete() rather
  /// than verifierInterruption.
  void pour(std::int64_t n, const std::function<void(unsigned travailleur, std::int64_t indice)>& tache);

  /// corps(travailleur) once on each worker (long loops that poll arrete()); exceptions
  /// and Ctrl-C as for pour.
  void chacun(const std::function<void(unsigned travailleur)>& corps);

  /// The stop every worker sees at once (an atomic flag); raised by arreter(), by a
  /// task's exception, or by Ctrl-C (the interruption flag is also seen by arrete()).
  /// Lowered when the next job starts.
  void arreter() { arrete_.store(true, std::memory_order_relaxed); }
  bool arrete() const;

 private:
  void travailler(unsigned travailleur);
  void noterErreur(std::exception_ptr e);
  void lancerJob(const std::function<void(unsigned)>& corps, unsigned aides);

  std::vector<std::thread> aides_;
  std::mutex m_;
  std::condition_variable cvTravail_, cvFini_;
  const std::function<void(unsigned)>* corps_ = nullptr;  // the job under way
  std::uint64_t generation_ = 0;                          // jobs given so far
  unsigned participants_ = 0;                             // helpers 1 to that take the job
  unsigned occupes_ = 0;                                  // helpers still at the job
  bool fin_ = false;
  std::exception_ptr erreur_;
  std::atomic<bool> arrete_{false};
};

/// Runs travail and returns what it threw, nothing when it returned: the one place where a
/// worker's exception is caught, to be rethrown by the caller where its turn comes (the
/// pool's own tasks, a part whose error waits for the parts before it). Ctrl-C
/// (interruption) is held like any other, never swallowed.
template <class F>
std::exception_ptr capturer(F&& travail) noexcept {
  try {
    travail();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

/// Starts fil on corps, or not when the system refuses a thread (std::system_error: the
/// address space, the process limits): false, the caller then does without it.
template <class F>
bool lancerFil(std::thread& fil, F&& corps) {
  try {
    fil = std::thread(std::forward<F>(corps));
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

namespace detail {
/// For the tests: from now on at most n helpers start in a new team, as when the system
/// refuses threads past them (std::system_error); -1 lifts it.
void limiterAides(int n);
}  // namespace detail

}  // namespace premiers

#endif
