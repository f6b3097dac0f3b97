/// @file  interruption.hpp
/// @brief Ctrl-C at a terminal: during a computation it stops the computation and gives the
///        main menu back; anywhere else (a question, the start-up check, a repair, or
///        standard input not a terminal) it ends the program as before.
#ifndef PREMIERS_INTERRUPTION_HPP
#define PREMIERS_INTERRUPTION_HPP

#include <atomic>

namespace premiers {

/// Thrown at a check point of a computation after Ctrl-C. Not a store error: the store is
/// consistent at every check point, the menu dispatch only makes the header follow the
/// list and shows the menu again.
struct interruption {};

namespace detail {
extern std::atomic<int> interruptionDemandee;
[[noreturn]] void lancerInterruption();
}  // namespace detail

/// Decides, once at start, whether Ctrl-C may stop a computation: only when standard
/// input is a terminal (a script that sends SIGINT still ends the program).
void preparerInterruption();

/// For the signal handler (async-signal-safe): true when this SIGINT is to stop the
/// running computation, which then throws at its next check point; false when it must end
/// the program (no computation running, or a second Ctrl-C before the first was seen).
bool differerInterruption() noexcept;

/// A check point: throws interruption when Ctrl-C stopped the computation. Cheap enough to
/// be called between two windows of a sieve, two entries of a listing, two tested numbers.
inline void verifierInterruption() {
  if (detail::interruptionDemandee.load(std::memory_order_relaxed) != 0) detail::lancerInterruption();
}

/// For a library with an interruption of its own, set when it starts: the signal handler
/// offers it each SIGINT of a computation (premier: the first one since the last check
/// point). True when the library takes it: it stops its work, or holds the SIGINT back
/// and raises it again once it may stop. Async-signal-safe as that library's handler is.
extern bool (*interrompreBibliotheque)(bool premier) noexcept;

/// Whether Ctrl-C was pressed and no check point has seen it yet.
bool interruptionEnAttente();

/// How many times a check point has thrown interruption: the owner of output not yet
/// written compares it with its value when made, to drop that output when Ctrl-C stopped
/// its work.
unsigned interruptionsLancees();

/// Whether Ctrl-C now stops the computation rather than ending the program.
bool calculArretable();

/// Forgets a Ctrl-C that came after the last check point of a computation that has ended.
void oublierInterruption();

/// For its lifetime, SIGINT stops the computation instead of ending the program (when
/// standard input is a terminal). The menu dispatch holds one around each feature.
class CalculInterruptible {
 public:
  CalculInterruptible();
  ~CalculInterruptible();
  CalculInterruptible(const CalculInterruptible&) = delete;
  CalculInterruptible& operator=(const CalculInterruptible&) = delete;

 private:
  int ancien_;
};

/// For its lifetime, SIGINT ends the program whatever the caller holds: while waiting for
/// an answer, and around the start-up check, the verification and the repair of the store.
class SansInterruption {
 public:
  SansInterruption();
  ~SansInterruption();
  SansInterruption(const SansInterruption&) = delete;
  SansInterruption& operator=(const SansInterruption&) = delete;

 private:
  int ancien_;
};

}  // namespace premiers

#endif
