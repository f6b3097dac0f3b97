/// @file  avancement.hpp
/// @brief The progress line of long work, on standard error and only when it is a
///        terminal: shown after about a second without output, redrawn a few times a
///        second, erased before anything more reaches standard output or standard error.
#ifndef PREMIERS_AVANCEMENT_HPP
#define PREMIERS_AVANCEMENT_HPP

#include <chrono>
#include <cstdint>
#include <string>

namespace premiers {

/// Puts a watcher in front of std::cerr, and of std::cout when standard output is a
/// terminal too (every byte they write first erases the progress line, and the time of
/// the last output is kept), when standard error is a terminal (and TERM is not "dumb");
/// without it no progress line is ever drawn.
/// programme opens every line.
/// Called once, after preparerFluxStandard and before any output.
void preparerAvancement(const char* programme);

/// No progress line from now on, whatever preparerAvancement finds (-q, --silencieux).
void taireAvancement();

/// Whether progress lines are drawn (standard error a terminal, not silenced).
bool avancementVisible();

/// Erases the progress line from the signal handler that ends the program
/// (async-signal-safe: one write of bytes prepared when the line was drawn).
void effacerAvancementSurSignal() noexcept;

/// One piece of long work with its progress line. total is how much work there is in
/// unite ("nombres premiers", "nombres"), 0 when unknown; unite nullptr: nothing measured,
/// the line shows the time spent. Nested pieces show the innermost.
class Avancement {
 public:
  Avancement(std::string quoi, double total, const char* unite);
  ~Avancement();
  Avancement(const Avancement&) = delete;
  Avancement& operator=(const Avancement&) = delete;

  /// How much is done so far. Cheap: the line is redrawn at most five times a second.
  void fait(double quantite) {
    fait_ = quantite;
    if (++appels_ % 64 == 0 || quantite >= total_) montrer();
  }
  /// Redraws now if due, with the amount given last (for slow steps).
  void montrer();

 private:
  std::string quoi_;
  double total_;
  const char* unite_;
  double fait_ = 0;
  unsigned appels_ = 0;
  std::chrono::steady_clock::time_point debut_;
  Avancement* englobant_;
};

namespace detail {
/// The text of a progress line: what, how far, the rate and the time left where known, at
/// most largeur - 3 characters. Apart for its tests.
std::string ligneAvancement(const char* programme, const std::string& quoi, double fait,
                            double total, const char* unite, double secondes,
                            std::size_t largeur);
}  // namespace detail

}  // namespace premiers

#endif
