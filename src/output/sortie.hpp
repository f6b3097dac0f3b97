/// @file  sortie.hpp
/// @brief Buffered output of texts, numbers and entries "   [ rank : prime ] " or " p , "
///        for the screens that list primes by the million.
#ifndef PREMIERS_SORTIE_HPP
#define PREMIERS_SORTIE_HPP

#include "base/entiers.hpp"
#include "base/decimal.hpp"
#include "terminal/interruption.hpp"
#include "terminal/standard.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

namespace premiers {

/// Collects output in memory and hands it to fluxSortie in pieces of at most 64 KiB on a
/// terminal, 1 MiB elsewhere: when the buffer fills, on vider() and at the end of the
/// scope. Nothing is flushed per entry, so the owner must call vider() before anything
/// else prints (a question, for instance).
/// Each piece is a check point of Ctrl-C, and what was not handed over when Ctrl-C stopped
/// the work is dropped: a slow terminal shows the menu again after one piece at most.
class SortieTamponnee {
 public:
  SortieTamponnee()
      : capacite_(capaciteSortie()),
        tampon_(std::make_unique_for_overwrite<char[]>(capacite_ + debordDecimal)),
        interruptions_(interruptionsLancees()) {}
  ~SortieTamponnee() {
    if (interruptionsLancees() != interruptions_) return;  // stopped by Ctrl-C: dropped
    envoyer(tampon_.get(), n_);
  }
  SortieTamponnee(const SortieTamponnee&) = delete;
  SortieTamponnee& operator=(const SortieTamponnee&) = delete;

  SortieTamponnee& operator<<(std::string_view texte) {
    // A large text (a part of a search made elsewhere) goes out as it is, in pieces, not
    // copied.
    if (texte.size() >= std::size_t{1} << 16 || n_ + texte.size() > capacite_) {
      vider();
      if (texte.size() >= std::size_t{1} << 16 || texte.size() > capacite_) {
        for (std::size_t fait = 0; fait < texte.size(); fait += capacite_) {
          if (fait > 0) verifierInterruption();
          envoyer(texte.data() + fait, std::min(capacite_, texte.size() - fait));
        }
        return *this;
      }
    }
    copier(texte.data(), texte.size());
    return *this;
  }

  SortieTamponnee& operator<<(i64 n) {
    place(plusLongNombre);
    nombre(n);
    return *this;
  }

  /// The entry "   [ rang : p ] ", and the heading " \n    n  :  " of a run of a fixed
  /// difference, written at c (debordDecimal bytes after them may be overwritten): the end.
  /// Also for texts made away from the screen.
  [[gnu::always_inline]] static char* ecrireEntree(char* c, i64 rang, i64 p) {
    std::memcpy(c, "   [ ", 5);
    c = ecrireDecimal(c + 5, rang);
    std::memcpy(c, " : ", 3);
    c = ecrireDecimal(c + 3, p);
    std::memcpy(c, " ] ", 3);
    return c + 3;
  }
  [[gnu::always_inline]] static char* ecrireEnTeteSerie(char* c, i64 n) {
    std::memcpy(c, " \n    ", 6);
    c = ecrireDecimal(c + 6, n);
    std::memcpy(c, "  :  ", 5);
    return c + 5;
  }
  /// Their lengths with numbers of at most chiffres digits.
  static constexpr std::size_t longueurEntree(int chiffresRang, int chiffresP) {
    return 11 + static_cast<std::size_t>(chiffresRang + chiffresP);
  }
  static constexpr std::size_t longueurEnTeteSerie(int chiffresN) { return 11 + static_cast<std::size_t>(chiffresN); }

  void entree(i64 rang, i64 p) {
    place(longueurEntree(plusLongNombre, plusLongNombre));
    // Through a local cursor: the compiler must assume that a byte written through the
    // buffer may change n_.
    n_ = static_cast<std::size_t>(ecrireEntree(tampon_.get() + n_, rang, p) - tampon_.get());
  }

  void enTeteSerie(i64 n) {
    place(longueurEnTeteSerie(plusLongNombre));
    n_ = static_cast<std::size_t>(ecrireEnTeteSerie(tampon_.get() + n_, n) - tampon_.get());
  }

  /// The entry of a listing: the block break " \n \n \n " first before ranks 1, 101, 201...
  void entreeListe(i64 rang, i64 p) {
    if ((rang - 1) % 100 == 0) *this << " \n \n \n ";
    entree(rang, p);
  }

  /// A prime of the range listing: " p , ".
  void premierListe(i64 p) {
    place(1 + plusLongNombre + 3u);
    tampon_[n_++] = ' ';
    nombre(p);
    copier(" , ", 3);
  }

  /// Hands the buffer to fluxSortie, and also flushes fluxSortie when the last flush is
  /// older than a fifth of a second: a long computation shows its progress without a
  /// flush per entry. The clock is read only once every 1024 calls: it is called per entry.
  /// Also a check point of Ctrl-C.
  void progression() {
    if (++appels_ % 1024 != 0) return;
    verifierInterruption();
    auto maintenant = std::chrono::steady_clock::now();
    if (maintenant - dernierEnvoi_ < std::chrono::milliseconds(200)) return;
    dernierEnvoi_ = maintenant;
    vider();
    fluxSortie->flush();
  }

  /// Hands the buffer to fluxSortie, after a check point: on Ctrl-C it is dropped instead.
  void vider() {
    if (n_ == 0) return;
    if (interruptionEnAttente()) {
      n_ = 0;
      verifierInterruption();
    }
    envoyer(tampon_.get(), n_);
    n_ = 0;
  }

 private:
  // The pieces: 64 KiB when standard output is a terminal, where each one is a check point
  // at the terminal's pace; 1 MiB elsewhere (a file, a pipe), in fewer writes.
  static std::size_t capaciteSortie() {
    static const std::size_t c = ::isatty(1) == 1 ? std::size_t{1} << 16 : std::size_t{1} << 20;
    return c;
  }
  static constexpr int plusLongNombre = 20;  // "-9223372036854775808"

  static void envoyer(const char* octets, std::size_t longueur) {
    if (longueur > 0) fluxSortie->write(octets, static_cast<std::streamsize>(longueur));
  }
  // Makes room for octets more bytes.
  void place(std::size_t octets) {
    if (n_ + octets > capacite_) vider();
  }
  void copier(const char* octets, std::size_t longueur) {
    std::memcpy(tampon_.get() + n_, octets, longueur);
    n_ += longueur;
  }
  void nombre(i64 n) { n_ = static_cast<std::size_t>(ecrireDecimal(tampon_.get() + n_, n) - tampon_.get()); }

  const std::size_t capacite_;
  std::unique_ptr<char[]> tampon_;
  std::size_t n_ = 0;
  unsigned appels_ = 0;
  unsigned interruptions_;  // interruptionsLancees() when made
  std::chrono::steady_clock::time_point dernierEnvoi_ = std::chrono::steady_clock::now();
};

}  // namespace premiers

#endif
