/// @file  ecriture.hpp
/// @brief Buffered output of texts, numbers and entries "   [ rank : prime ] " or " p , "
///        for the screens that list primes by the million.
#ifndef PREMIERS_ECRITURE_HPP
#define PREMIERS_ECRITURE_HPP

#include "input/controle.hpp"
#include "state/etat.hpp"
#include "terminal/interruption.hpp"

#include <bit>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

namespace premiers {

namespace detail {

// The 8 decimal digits of v (below 10^8, leading zeros included) as 8 characters, the
// first one in the lowest byte: the halves, quarters and eighths of the digits are split
// in parallel lanes of one word by multiplications with reciprocals.
inline std::uint64_t huitCaracteres(std::uint64_t v) {
  const std::uint64_t moities = v / 10000;
  std::uint64_t x = moities | ((v - moities * 10000) << 32);  // 2 x 4 digits
  const std::uint64_t centaines = ((x * 10486) >> 20) & 0x0000007F0000007FULL;
  x = centaines | ((x - centaines * 100) << 16);  // 4 x 2 digits
  const std::uint64_t dizaines = ((x * 103) >> 10) & 0x000F000F000F000FULL;
  x = dizaines | ((x - dizaines * 10) << 8);  // 8 x 1 digit
  return x + 0x3030303030303030ULL;
}

// Number of decimal digits of v, below 10^8.
inline int chiffres8(std::uint64_t v) {
  return 1 + (v >= 10) + (v >= 100) + (v >= 1000) + (v >= 10000) + (v >= 100000) + (v >= 1000000) +
         (v >= 10000000);
}

// "00" to "99".
inline constexpr char deuxChiffres[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes n in decimal at c (up to 20 characters; as much as 16 bytes may be written
// beyond them) and returns the end.
inline char* ecrireDecimal(char* c, i64 n) {
  if constexpr (std::endian::native == std::endian::little) {
    if (n >= 0 && n < INT64_C(10000000000)) {
      auto u = static_cast<std::uint64_t>(n);
      if (u < 100000000) {
        const int d = chiffres8(u);
        const std::uint64_t texte = huitCaracteres(u) >> (8 * (8 - d));
        std::memcpy(c, &texte, 8);
        return c + d;
      }
      // 9 or 10 digits: the first one or two from a table, then 8.
      const std::uint64_t tete = u / 100000000;
      const std::uint64_t texte = huitCaracteres(u - tete * 100000000);
      const int d = tete >= 10 ? 2 : 1;
      std::memcpy(c, deuxChiffres + 2 * tete + 2 - d, 2);
      std::memcpy(c + d, &texte, 8);
      return c + d + 8;
    }
    if (n >= 0 && n < INT64_C(10000000000000000)) {
      // Up to 16 digits: twice 8.
      const auto u = static_cast<std::uint64_t>(n);
      const std::uint64_t tete = u / 100000000;
      const int d = chiffres8(tete);
      const std::uint64_t debut = huitCaracteres(tete) >> (8 * (8 - d));
      const std::uint64_t suite = huitCaracteres(u - tete * 100000000);
      std::memcpy(c, &debut, 8);
      std::memcpy(c + d, &suite, 8);
      return c + d + 8;
    }
  }
  return std::to_chars(c, c + 20, n).ptr;
}

}  // namespace detail

/// Collects output in memory and hands it to fluxSortie in large writes: when the buffer
/// fills, on vider() and at the end of the scope. Nothing is flushed per entry, so the
/// owner must call vider() before anything else prints (a question, for instance).
class Ecriture {
 public:
  Ecriture() : tampon_(std::make_unique_for_overwrite<char[]>(capacite + debord)) {}
  ~Ecriture() { vider(); }
  Ecriture(const Ecriture&) = delete;
  Ecriture& operator=(const Ecriture&) = delete;

  Ecriture& operator<<(std::string_view texte) {
    if (n_ + texte.size() > capacite) {
      vider();
      if (texte.size() > capacite) {
        fluxSortie->write(texte.data(), static_cast<std::streamsize>(texte.size()));
        return *this;
      }
    }
    copier(texte.data(), texte.size());
    return *this;
  }

  Ecriture& operator<<(i64 n) {
    place(plusLongNombre);
    nombre(n);
    return *this;
  }

  /// The entry "   [ rang : p ] ".
  void entree(i64 rang, i64 p) {
    place(5 + 3 + 3 + 2 * plusLongNombre);
    // Through a local cursor: the compiler must assume that a byte written through the
    // buffer may change n_.
    char* c = tampon_.get() + n_;
    std::memcpy(c, "   [ ", 5);
    c = detail::ecrireDecimal(c + 5, rang);
    std::memcpy(c, " : ", 3);
    c = detail::ecrireDecimal(c + 3, p);
    std::memcpy(c, " ] ", 3);
    n_ = static_cast<std::size_t>(c + 3 - tampon_.get());
  }

  /// The entry of a listing: the block break " \n \n \n " first before ranks 1, 101, 201...
  void entreeListe(i64 rang, i64 p) {
    if ((rang - 1) % 100 == 0) *this << " \n \n \n ";
    entree(rang, p);
  }

  /// A prime of the range listing: " p , ".
  void premierListe(i64 p) {
    place(1 + plusLongNombre + 3);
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

  void vider() {
    if (n_ == 0) return;
    fluxSortie->write(tampon_.get(), static_cast<std::streamsize>(n_));
    n_ = 0;
  }

 private:
  static constexpr std::size_t capacite = std::size_t{1} << 16;
  static constexpr std::size_t plusLongNombre = 20;  // "-9223372036854775808"
  static constexpr std::size_t debord = 16;          // bytes a number may write beyond itself

  // Makes room for octets more bytes.
  void place(std::size_t octets) {
    if (n_ + octets > capacite) vider();
  }
  void copier(const char* octets, std::size_t longueur) {
    std::memcpy(tampon_.get() + n_, octets, longueur);
    n_ += longueur;
  }
  void nombre(i64 n) { n_ = static_cast<std::size_t>(detail::ecrireDecimal(tampon_.get() + n_, n) - tampon_.get()); }

  std::unique_ptr<char[]> tampon_;
  std::size_t n_ = 0;
  unsigned appels_ = 0;
  std::chrono::steady_clock::time_point dernierEnvoi_ = std::chrono::steady_clock::now();
};

}  // namespace premiers

#endif
