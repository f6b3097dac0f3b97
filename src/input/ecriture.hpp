/// @file  ecriture.hpp
/// @brief Buffered output of texts, numbers and entries "   [ rank : prime ] " or " p , "
///        for the screens that list primes by the million.
#ifndef PREMIERS_ECRITURE_HPP
#define PREMIERS_ECRITURE_HPP

#include "input/controle.hpp"
#include "state/etat.hpp"

#include <charconv>
#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

namespace premiers {

/// Collects output in memory and hands it to fluxSortie in large writes: when the buffer
/// fills, on vider() and at the end of the scope. Nothing is flushed per entry, so the
/// owner must call vider() before anything else prints (a question, for instance).
class Ecriture {
 public:
  Ecriture() { tampon_.reserve(capacite + 64); }
  ~Ecriture() { vider(); }
  Ecriture(const Ecriture&) = delete;
  Ecriture& operator=(const Ecriture&) = delete;

  Ecriture& operator<<(std::string_view texte) {
    tampon_.append(texte);
    if (tampon_.size() >= capacite) vider();
    return *this;
  }

  Ecriture& operator<<(i64 n) {
    nombre(n);
    if (tampon_.size() >= capacite) vider();
    return *this;
  }

  /// The entry "   [ rang : p ] ".
  void entree(i64 rang, i64 p) {
    tampon_.append("   [ ", 5);
    nombre(rang);
    tampon_.append(" : ", 3);
    nombre(p);
    tampon_.append(" ] ", 3);
    if (tampon_.size() >= capacite) vider();
  }

  /// The entry of a listing: the block break " \n \n \n " first before ranks 1, 101, 201...
  void entreeListe(i64 rang, i64 p) {
    if ((rang - 1) % 100 == 0) tampon_.append(" \n \n \n ");
    entree(rang, p);
  }

  /// A prime of the range listing: " p , ".
  void premierListe(i64 p) {
    tampon_.push_back(' ');
    nombre(p);
    tampon_.append(" , ", 3);
    if (tampon_.size() >= capacite) vider();
  }

  /// Hands the buffer to fluxSortie, and also flushes fluxSortie when the last flush is
  /// older than a fifth of a second: a long computation shows its progress without a
  /// flush per entry.
  void progression() {
    auto maintenant = std::chrono::steady_clock::now();
    if (maintenant - dernierEnvoi_ < std::chrono::milliseconds(200)) return;
    dernierEnvoi_ = maintenant;
    vider();
    fluxSortie->flush();
  }

  void vider() {
    if (tampon_.empty()) return;
    fluxSortie->write(tampon_.data(), static_cast<std::streamsize>(tampon_.size()));
    tampon_.clear();
  }

 private:
  void nombre(i64 n) {
    char chiffres[24];
    auto res = std::to_chars(chiffres, chiffres + sizeof chiffres, n);
    tampon_.append(chiffres, res.ptr);
  }

  static constexpr std::size_t capacite = std::size_t{1} << 16;
  std::string tampon_;
  std::chrono::steady_clock::time_point dernierEnvoi_ = std::chrono::steady_clock::now();
};

}  // namespace premiers

#endif
