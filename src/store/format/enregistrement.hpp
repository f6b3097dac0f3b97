/// @file  enregistrement.hpp
/// @brief The store's numbers and their text, at the bottom of the store: the one parser of
///        a record and of the header, and the list's geometry (offset of a rank, size of a
///        list). Digit counts and integer roots are in base/entiers.hpp, the decimal writer
///        in base/decimal.hpp.
///
/// A record of liste1.txt is 1 to 19 digits, the first not 0, at most 2^63 - 1, then one
/// space. NN1.txt is two such numbers separated by white space, white space allowed
/// around them. Every reader of a prime, a count or a header goes through these rules.
#ifndef PREMIERS_FORMAT_HPP
#define PREMIERS_FORMAT_HPP

#include "base/decimal.hpp"
#include "base/entiers.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace premiers {

/// The longest record: 19 digits (2^63 - 1 has 19) and the space.
inline constexpr int chiffresMax = 19;

// The record parser ###########################################################

namespace detail {

inline std::uint64_t mot(const char* c) {
  std::uint64_t w;
  std::memcpy(&w, c, 8);
  return w;
}

inline constexpr std::uint64_t puissances[9] = {1,      10,      100,      1000,     10000,
                                                100000, 1000000, 10000000, 100000000};

// Number of leading decimal digits in the 8 bytes w (first byte lowest), 8 when all are.
inline int chiffresEnTete(std::uint64_t w) {
  // A byte's high bit ends up set exactly when it is not a digit; carries and borrows only
  // move upward, past the first non-digit, so the lowest flagged byte is exact.
  std::uint64_t nonChiffre =
      ((w - 0x3030303030303030ULL) | (w + 0x4646464646464646ULL)) & 0x8080808080808080ULL;
  return nonChiffre ? __builtin_ctzll(nonChiffre) / 8 : 8;
}

// Value of the first n digits (0 to 8) of the 8 bytes w, the first byte the leading digit.
inline std::uint64_t valeurChiffres(std::uint64_t w, int n) {
  // Two half shifts, so that n = 0 shifts everything out instead of shifting by 64.
  const int demi = 4 * (8 - n);
  std::uint64_t x = ((w - 0x3030303030303030ULL) << demi) << demi;
  x = (x * 10 + (x >> 8)) & 0x00FF00FF00FF00FFULL;
  x = (x * 100 + (x >> 16)) & 0x0000FFFF0000FFFFULL;
  return (x * 10000 + (x >> 32)) & 0xFFFFFFFFULL;
}

}  // namespace detail

/// What lireEnregistrement found.
struct Enregistrement {
  enum class Etat {
    Entier,      // a record: valeur, and fin just after its space
    Incomplet,   // the bytes end within the digits of what may be a record
    Illisible,   // not a record: fin is the byte at fault (a byte that is neither a digit
                 // nor a space), or the record's first byte (no digit, a leading zero, more
                 // than 19 digits, a number beyond 2^63 - 1)
  };
  Etat etat;
  i64 valeur;
  const char* fin;
};

/// Parses the record that starts at c, the bytes at hand ending at limite.
inline Enregistrement lireEnregistrement(const char* c, const char* limite) {
  using E = Enregistrement::Etat;
  const char* q = c;
  std::uint64_t val = 0;
  if (limite - c >= 24) {
    // 8 bytes at a time, then byte by byte from 16 digits on.
    int n = 8;
    while (n == 8 && q - c < 16) {
      n = detail::chiffresEnTete(detail::mot(q));
      if (n) val = val * detail::puissances[n] + detail::valeurChiffres(detail::mot(q), n);
      q += n;
    }
    while (n == 8 && q - c <= chiffresMax && static_cast<unsigned>(*q - '0') <= 9) {
      val = val * 10 + static_cast<unsigned>(*q - '0');
      ++q;
    }
  } else {
    while (q < limite && q - c <= chiffresMax && static_cast<unsigned>(*q - '0') <= 9) {
      val = val * 10 + static_cast<unsigned>(*q - '0');
      ++q;
    }
    if (q == limite && q - c <= chiffresMax) return {E::Incomplet, 0, q};
  }
  if (q - c > chiffresMax) return {E::Illisible, 0, c};
  if (*q != ' ') return {E::Illisible, 0, q};
  if (q == c || *c == '0' || val > static_cast<std::uint64_t>(INT64_MAX)) return {E::Illisible, 0, c};
  return {E::Entier, static_cast<i64>(val), q + 1};
}

/// Parses the text of NN1.txt (n bytes): false unless it is exactly two numbers by the
/// record rules, separated by white space, with white space allowed around them.
bool lireTexteEntete(const char* texte, std::size_t n, i64& compte, i64& dernier);

/// Writes n in decimal at d, nothing beyond it, and returns the end (at most 20
/// characters). No library call: the seal and the hidden names use it from the handler.
inline char* ecrireNaturel(char* d, std::uint64_t n) noexcept {
  char inverses[20];
  int nb = 0;
  do {
    inverses[nb++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (nb > 0) *d++ = inverses[--nb];
  return d;
}

/// Writes "compte dernier" at c (up to 41 characters, debordDecimal more may be
/// overwritten); returns the end. No library call.
inline char* ecrireTexteEntete(char* c, i64 compte, i64 dernier) {
  c = ecrireDecimal(c, compte);
  *c++ = ' ';
  return ecrireDecimal(c, dernier);
}

// The list's geometry #########################################################
// The entries of d-digit primes all take d + 1 bytes and the count of primes below 10^d
// is known, so a rank's byte offset is plain arithmetic.

/// Byte offset of the entry of rank rang (rank 1, the prime 2, at offset 0). rang may be
/// np + 1: the offset just past a list of np entries, i.e. its size.
i64 decalageDeRang(i64 rang);

/// Rank of the entry that holds the byte at this offset (0 for a negative offset).
i64 rangDeDecalage(i64 decalage);

/// Digit count of the entry of rank rang (rank 1 to 4: 1 digit, 5 to 25: 2 digits...), and
/// the last rank whose entry has that many digits.
int chiffresDeRang(i64 rang);
i64 dernierRangAChiffres(int chiffres);

/// Whole records that a list of taille bytes holds (0 for taille <= 0).
i64 enregistrementsTenus(i64 taille);

/// The largest count whose list's size is below 2^63 bytes: every count read from a file
/// is checked against it before any arithmetic.
i64 rangMaxListe();

/// Byte size of the list of the first compte primes, when the last of them is dernier
/// (compte >= 2, at most rangMaxListe()); -1 when the two cannot belong together.
i64 tailleListe(i64 compte, i64 dernier);

}  // namespace premiers

#endif
