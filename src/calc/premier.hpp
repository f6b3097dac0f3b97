/// @file  premier.hpp
/// @brief The calculation screen (main-menu entry [2]): the primes after the store with
///        their ranks, a rank or a value, and the consultation.
#ifndef PREMIERS_PREMIER_HPP
#define PREMIERS_PREMIER_HPP

namespace premiers {

/// Runs the screen until [0]; returns 1.
int premier();

class FluxListe;

/// The screen's answers from the field's libraries before any computation, each true when
/// it settled the command: the refusal said up front of a command beyond the means (the
/// prompt comes again), and [=K] or [=-K] answered by the library (then stored silently).
/// The reference program of the tests (test/support) puts ways that settle nothing in
/// their place, once, before the work: every command is then computed prime by prime.
extern bool (*voieRefusDemblee)();
extern bool (*voieReponseDirecte)(FluxListe& flux);

}  // namespace premiers

#endif
