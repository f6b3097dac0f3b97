/// @file  interruption.cpp
/// @brief Ctrl-C during a computation at a terminal: a flag for the check points.
#include "terminal/interruption.hpp"

#include <unistd.h>

namespace premiers {

namespace {
unsigned lancees = 0;  // interruptions thrown so far
}  // namespace

namespace detail {

std::atomic<int> interruptionDemandee{0};

void lancerInterruption() {
  interruptionDemandee.store(0, std::memory_order_relaxed);
  ++lancees;
  throw interruption{};
}

}  // namespace detail

namespace {

bool entreeTerminal = false;      // standard input is a terminal: Ctrl-C may stop a computation
std::atomic<int> calculEnCours{0};  // 1 while a computation may be stopped

static_assert(std::atomic<int>::is_always_lock_free, "read and written by the signal handler");

}  // namespace

void preparerInterruption() { entreeTerminal = ::isatty(0) == 1; }

bool (*interrompreBibliotheque)(bool premier) noexcept = nullptr;

bool differerInterruption() noexcept {
  if (calculEnCours.load() == 0) return false;
  int attendu = 0;
  const bool premier = detail::interruptionDemandee.compare_exchange_strong(attendu, 1);
  if (interrompreBibliotheque && interrompreBibliotheque(premier)) return true;
  // A second Ctrl-C before a check point saw the first one: the computation does not
  // answer (a long library call), so end the program as any other SIGINT.
  return premier;
}

bool interruptionEnAttente() { return detail::interruptionDemandee.load() != 0; }

unsigned interruptionsLancees() { return lancees; }

bool calculArretable() { return calculEnCours.load() != 0; }

void oublierInterruption() { detail::interruptionDemandee.store(0); }

CalculInterruptible::CalculInterruptible() : ancien_(calculEnCours.load()) {
  calculEnCours.store(entreeTerminal ? 1 : 0);
}

CalculInterruptible::~CalculInterruptible() { calculEnCours.store(ancien_); }

SansInterruption::SansInterruption() : ancien_(calculEnCours.load()) { calculEnCours.store(0); }

SansInterruption::~SansInterruption() { calculEnCours.store(ancien_); }

}  // namespace premiers
