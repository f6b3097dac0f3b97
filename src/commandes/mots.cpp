/// @file  mots.cpp
/// @brief Words read as numbers, quoted for standard error, and read from standard input.
#include "commandes/mots.hpp"

#include "base/causes.hpp"
#include "terminal/standard.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <vector>

namespace premiers::commandes {

namespace {

// An empty text is refused, which is how lireMot rejects "^5", "2^" and "2^5+".
bool chiffres(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

// Expects digits only, checked by the caller. Leading zeros are dropped first, and a text of zeros
// alone gives 0.
NTL::ZZ decimal(std::string_view t) {
  const std::size_t d = t.find_first_not_of('0');
  if (d == std::string_view::npos) return NTL::ZZ(0);
  return NTL::conv<NTL::ZZ>(std::string(t.substr(d)).c_str());
}

// A decimal that fits a long (an exponent): false when it does not.
bool petit(std::string_view t, long max, long& x) {
  x = 0;
  for (char c : t) {
    // Stopping as soon as max is passed keeps x small enough for the next multiplication by ten,
    // however many digits follow.
    x = x * 10 + (c - '0');
    if (x > max) return false;
  }
  return true;
}

bool estBlanc(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// Reads a decimal, A^B with an optional +C or -C, or AeB: "2^10+5" gives 1029 and "3e4" gives
// 30000. One leading + is accepted, no minus. The caller must not use n after false, as the last
// size test comes after it is set.
bool lireMot(std::string_view mot, NTL::ZZ& n) {
  if (!mot.empty() && mot[0] == '+') mot.remove_prefix(1);
  const std::size_t op = mot.find_first_of("^eE");
  if (op == std::string_view::npos) {
    if (!chiffres(mot)) return false;
    n = decimal(mot);
    return true;
  }
  const std::string_view a = mot.substr(0, op);
  std::string_view reste = mot.substr(op + 1);
  const bool puissance = mot[op] == '^';
  std::string_view c;
  int signe = 0;
  if (puissance) {
    const std::size_t s = reste.find_first_of("+-");
    if (s != std::string_view::npos) {
      signe = reste[s] == '+' ? 1 : -1;
      c = reste.substr(s + 1);
      reste = reste.substr(0, s);
      if (!chiffres(c)) return false;
    }
  }
  if (!chiffres(a) || !chiffres(reste)) return false;
  const NTL::ZZ base = puissance ? decimal(a) : NTL::ZZ(10);
  const long bitsBase = NTL::NumBits(base);
  long e = 0;
  // The result's size is known before it is computed: bits(base) * e at most, plus A's for AeB.
  const long bitsA = puissance ? 0 : NTL::NumBits(decimal(a));
  // Bases 0 and 1 never grow, so any exponent is accepted and a huge one is capped: only whether
  // it is zero matters, 0^0 giving 1.
  if (bitsBase <= 1) {
    if (!petit(reste, 1L << 40, e)) e = 1L << 40;
  } else if (!petit(reste, bitsMaxExpression, e) || (bitsBase - 1) * e + bitsA > bitsMaxExpression) {
    return false;
  }
  NTL::ZZ r = bitsBase <= 1 ? (e == 0 ? NTL::ZZ(1) : base) : NTL::power(base, e);
  if (!puissance) r *= decimal(a);
  if (signe != 0) {
    // A decimal digit is worth more than three bits, so a longer C, unless padded with zeros,
    // would exceed the limit; it is refused before the conversion.
    if (c.size() > static_cast<std::size_t>(bitsMaxExpression / 3 + 1)) return false;
    const NTL::ZZ cz = decimal(c);
    r = signe > 0 ? r + cz : r - cz;
    if (r < 0) return false;
  }
  n = r;
  return NTL::NumBits(n) <= bitsMaxExpression + 1;
}

// taille is the word's full length, which may exceed what mot holds. At most 40 bytes are shown,
// and bytes outside printable ASCII become escapes such as \x09, so a word cannot send control
// codes to the terminal.
std::string citer(std::string_view mot, std::size_t taille) {
  if (taille < mot.size()) taille = mot.size();
  constexpr std::size_t montre = 40;
  std::string r = "\"";
  for (std::size_t j = 0; j < mot.size() && j < montre; ++j) {
    const unsigned char c = static_cast<unsigned char>(mot[j]);
    if (c == '"' || c == '\\') {
      r += '\\';
      r += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      r += static_cast<char>(c);
    } else {
      char x[8];
      std::snprintf(x, sizeof x, "\\x%02x", c);
      r += x;
    }
  }
  r += '"';
  if (taille > montre) r += "... (" + std::to_string(taille) + " octets)";
  return r;
}

std::string motInvalide(std::string_view mot, std::size_t taille) {
  return "nombre invalide : " + citer(mot, taille) + " (un entier >= 0 en decimal, ou A^B, A^B+C, A^B-C, AeB)";
}

bool motsDeLEntree(const std::function<void(std::string_view mot, std::size_t taille)>& f) {
  constexpr std::size_t motMax = std::size_t{1} << 20;
  std::string mot;
  bool trop = false;
  std::size_t taille = 0;  // of the word being read, whole
  std::vector<char> tampon(1 << 16);
  // Hands over the finished word and resets the state. A zero size means successive blanks, or an
  // end of input right after one.
  auto finir = [&] {
    if (taille == 0) return;
    f(mot, taille);
    mot.clear();
    trop = false;
    taille = 0;
  };
  for (;;) {
    // Answers already written come out before a read that may block, so a program talking through
    // pipes gets them.
    std::cout.flush();
    const ssize_t lu = ::read(0, tampon.data(), tampon.size());
    if (lu < 0 && errno == EINTR) continue;
    if (lu < 0) {
      ecrireDiagnostic("l'entree standard ne peut pas etre lue (" + causeErreur(errno) + ")");
      return false;
    }
    if (lu == 0) break;
    const char* d = tampon.data();
    const char* fin = d + lu;
    while (d < fin) {
      if (estBlanc(*d)) {
        finir();
        ++d;
        continue;
      }
      const char* m = d;
      while (m < fin && !estBlanc(*m)) ++m;
      const std::size_t n = static_cast<std::size_t>(m - d);
      taille += n;
      if (taille > motMax) {
        // Only its beginning is kept, for the line that says it.
        if (!trop) mot.resize(64);
        trop = true;
      } else {
        mot.append(d, n);
      }
      d = m;
    }
  }
  // The last word may end with the input rather than with a blank.
  finir();
  return true;
}

}  // namespace premiers::commandes
