/// @file  bornes.cpp
/// @brief The numbers of the command lines: N in plain decimal, bounds and ranks as
///        decimals, M e E or B ^ E, up to 2^63 - 1 or, for a count, 10^31.
#include "options/options.hpp"

#include "base/decimal.hpp"

#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace premiers::options {

namespace {

__extension__ typedef unsigned __int128 u128;

// Decimal digits only, at most max.
bool lireDecimal128(std::string_view texte, u128 max, u128& x) {
  if (texte.empty()) return false;
  x = 0;
  for (char c : texte) {
    if (c < '0' || c > '9') return false;
    const unsigned d = static_cast<unsigned>(c - '0');
    if (x > (max - d) / 10) return false;
    x = x * 10 + d;
  }
  return true;
}

// A decimal, M e E or B ^ E, at most max.
bool lireExpression(std::string_view texte, u128 max, u128& x) {
  const std::size_t e = texte.find_first_of("eE^");
  if (e == std::string_view::npos) return lireDecimal128(texte, max, x);
  u128 base = 0, puissance = 0;
  if (!lireDecimal128(texte.substr(0, e), max, base) || !lireDecimal128(texte.substr(e + 1), max, puissance))
    return false;
  const bool puissanceDe = texte[e] == '^';
  // M e E is M times 10^E; B ^ E with B at most 1 stays B (1 for E = 0).
  const u128 facteur = puissanceDe ? base : 10;
  u128 r = puissanceDe ? 1 : base;
  if (r == 0 || facteur <= 1) {
    x = puissanceDe && puissance > 0 ? base : r;
    return true;
  }
  // r >= 1 and facteur >= 2: at most 127 steps before r would pass max.
  for (u128 j = 0; j < puissance; ++j) {
    if (r > max / facteur) return false;
    r *= facteur;
  }
  x = r;
  return true;
}

constexpr u128 dixPuissance31() {
  u128 r = 1;
  for (int j = 0; j < 31; ++j) r *= 10;
  return r;
}

}  // namespace

bool lireNombre(std::string_view texte, std::string& forme) {
  if (texte.empty()) return false;
  for (char c : texte)
    if (c < '0' || c > '9') return false;
  const std::size_t debut = texte.find_first_not_of('0');
  if (debut == std::string_view::npos) return false;  // 0
  forme.assign(texte.substr(debut));
  return true;
}

bool lireBorne(std::string_view texte, i64& x) {
  u128 v = 0;
  if (!lireExpression(texte, static_cast<u128>(std::numeric_limits<i64>::max()), v)) return false;
  x = static_cast<i64>(v);
  return true;
}

bool lireGrandeBorne(std::string_view texte, std::string& forme) {
  u128 v = 0;
  if (!lireExpression(texte, dixPuissance31(), v)) return false;
  forme = decimal128(v);
  return true;
}

}  // namespace premiers::options
