/// @file  prem.hpp
/// @brief Primality test of the shared big integer S, with the store grown as trial
///        division by the stored primes would have grown it.
#ifndef PREMIERS_PREM_HPP
#define PREMIERS_PREM_HPP

#include "store/facade.hpp"

#include <memory>
#include <optional>

namespace premiers {

/// 1 when S is prime, 0 otherwise; S is left unchanged; 0, 1 and 2 open no file. The
/// verdict is proven (deterministic below 2^64, PARI's proof above). The store then grows
/// to the last trial prime of the walk that trial division would have run (the first
/// prime above the root of a prime, the smallest factor of a composite) when that lies
/// beyond the list and the means allow it. Throws arith::erreur_calcul when PARI fails.
int prem();

/// The reference way of prem for S above 2: S divided by the trial primes of a prime walk
/// until a divisor or a prime above its integer square root.
int premParDivision();

/// The way prem judges S above 2: the library's verdict and the walk's growth. The
/// reference program of the tests (test/support) puts premParDivision in its place, once,
/// before the work.
extern int (*voiePrem)();

/// One analysis or search of the concatenation screens: the header read once, the list
/// opened at the first growth and kept open, at most one refusal line. While one is alive,
/// prem works with it instead of reading the header and opening the list each time.
class AnalysePremiers {
 public:
  AnalysePremiers();
  ~AnalysePremiers();
  AnalysePremiers(const AnalysePremiers&) = delete;
  AnalysePremiers& operator=(const AnalysePremiers&) = delete;
  FluxListe& flux();
  Question& question() { return *question_; }
  /// The analysis alive, or nullptr.
  static AnalysePremiers* courante();

 private:
  std::unique_ptr<FluxListe> flux_;
  std::optional<Question> question_;  // made once the header is read
  AnalysePremiers* precedente_;
};

}  // namespace premiers

#endif
