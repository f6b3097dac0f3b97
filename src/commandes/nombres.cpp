/// @file  nombres.cpp
/// @brief Proven primes of any size near a number, and counts up to 10^31.
#include "commandes/nombres.hpp"

#include "arith/comptage.hpp"
#include "base/decimal.hpp"
#include "arith/facteurs.hpp"
#include "arith/generateur.hpp"
#include "terminal/avancement.hpp"
#include "terminal/interruption.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <vector>

namespace premiers::commandes {

namespace {

using arith::u128;
using arith::u64;

// Sorenson and Webster (2015): below this bound, the strong probable-prime tests to the
// bases 2, 3, 5, ..., 41 admit no composite.
const NTL::ZZ& borneSorenson() {
  static const NTL::ZZ b = NTL::conv<NTL::ZZ>("3317044064679887385961981");
  return b;
}

const std::vector<u64>& petitsPremiers(u64 jusqua) {
  static std::vector<u64> p;
  if (p.empty() || p.back() < jusqua) {
    p.clear();
    arith::Generateur g(2, jusqua);
    for (auto b = g.bloc(); !b.empty(); b = g.bloc()) p.insert(p.end(), b.begin(), b.end());
  }
  return p;
}

constexpr u64 deux64Moins1 = std::numeric_limits<u64>::max();

bool tientEn64(const NTL::ZZ& n) { return NTL::NumBits(n) <= 64; }

// The first prime from depart on in the direction sens (+1 or -1), depart > 2^17: windows
// of numbers sieved by the primes below 2^16, the survivors tested.
NTL::ZZ chercher(NTL::ZZ depart, int sens) {
  constexpr long largeur = 1 << 14;
  const std::vector<u64>& premiers = petitsPremiers(1 << 16);
  std::vector<char> compose(largeur);
  Avancement ligne(sens > 0 ? "recherche du nombre premier suivant" : "recherche du nombre premier precedent", 0,
                   nullptr);
  for (;;) {
    verifierInterruption();
    ligne.montrer();
    std::fill(compose.begin(), compose.end(), 0);
    for (u64 p : premiers) {
      const long r = NTL::rem(depart, static_cast<long>(p));
      const long pp = static_cast<long>(p);
      // depart + s*j is a multiple of p for j = -s*r mod p.
      long j = sens > 0 ? (r == 0 ? 0 : pp - r) : r;
      for (; j < largeur; j += pp) compose[static_cast<std::size_t>(j)] = 1;
    }
    for (long j = 0; j < largeur; ++j) {
      if (compose[static_cast<std::size_t>(j)]) continue;
      const NTL::ZZ n = sens > 0 ? depart + j : depart - j;
      if (NTL::MillerWitness(n, NTL::ZZ(2))) continue;
      if (premierProuve(n)) return n;
    }
    depart = sens > 0 ? depart + largeur : depart - largeur;
  }
}

}  // namespace

bool premierProuve(const NTL::ZZ& n) {
  if (n < 2) return false;
  if (tientEn64(n)) return arith::estPremier64(arith::versU64(n));
  // NTL's MillerWitness never returns on an even modulus.
  if (!NTL::IsOdd(n)) return false;
  if (n < borneSorenson()) {
    for (long b : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41})
      if (NTL::MillerWitness(n, NTL::ZZ(b))) return false;
    return true;
  }
  return arith::estPremier(n);
}

NTL::ZZ suivantDe(const NTL::ZZ& n) {
  if (tientEn64(n)) {
    if (const u64 p = arith::premierApres(arith::versU64(n))) return arith::depuisU64(p);
    return chercher(arith::depuisU64(deux64Moins1) + 1, 1);
  }
  return chercher(n + 1, 1);
}

bool precedentDe(const NTL::ZZ& n, NTL::ZZ& p) {
  if (n <= 2) return false;
  if (NTL::NumBits(n) <= 18) {
    for (u64 x = arith::versU64(n) - 1;; --x)
      if (arith::estPremier64(x)) {
        p = arith::depuisU64(x);
        return true;
      }
  }
  if (tientEn64(n)) {
    // Gaps below 2^64 are at most 1550: BPSW, a proof there, on each odd number.
    Avancement ligne("recherche du nombre premier precedent", 0, nullptr);
    u64 x = arith::versU64(n) - 1;
    if (x % 2 == 0) --x;
    for (;; x -= 2)
      if (arith::estPremier64(x)) {
        p = arith::depuisU64(x);
        return true;
      }
  }
  p = chercher(n - 1, -1);
  return true;
}

namespace {

u128 versU128(const std::string& t) {
  u128 x = 0;
  for (char c : t) x = x * 10 + static_cast<unsigned>(c - '0');
  return x;
}

// The primes of [a, b] (b - a < 2^40, a > 2^40) counted number by number: sieved by the
// primes below 2^20, each survivor proven.
u128 compterFenetre(u128 a, u128 b) {
  constexpr u64 crible = 1 << 20;
  constexpr u64 largeur = 1 << 16;
  const std::vector<u64>& premiers = petitsPremiers(crible);
  std::vector<char> compose(largeur);
  Avancement ligne("comptage par tests", static_cast<double>(b - a + 1), "nombres");
  u128 total = 0;
  for (u128 debut = a;; debut += largeur) {
    verifierInterruption();
    const u64 n = static_cast<u64>(std::min<u128>(largeur - 1, b - debut)) + 1;
    std::fill(compose.begin(), compose.begin() + static_cast<long>(n), 0);
    for (u64 p : premiers) {
      const u64 r = static_cast<u64>(debut % p);
      for (u64 j = r == 0 ? 0 : p - r; j < n; j += p) compose[j] = 1;
    }
    for (u64 j = 0; j < n; ++j) {
      if (compose[j]) continue;
      const u128 x = debut + j;
      if (x <= deux64Moins1) {
        total += arith::estPremier64(static_cast<u64>(x));
        continue;
      }
      const NTL::ZZ z = arith::depuisU128(x);
      if (!NTL::MillerWitness(z, NTL::ZZ(2)) && premierProuve(z)) ++total;
    }
    ligne.fait(static_cast<double>(debut - a + n));
    if (b - debut < largeur) break;
  }
  return total;
}

}  // namespace

std::string compterGrand(const std::string& a, const std::string& b) {
  const u128 A = versU128(a), B = versU128(b);
  const long double x = static_cast<long double>(B);
  const long double largeur = static_cast<long double>(B - A) + 1;
  // The costs measured here: a count by primecount about 4.5e-12 x^(2/3) s on 15 threads;
  // a tested number about 13 us per prime below 3.3e24, 800 us above (PARI's proof).
  const long double parPremier = x < 3.3e24L ? 13e-6L : 800e-6L;
  const long double fenetre = largeur / std::log(x) * parPremier + largeur * 5e-9L;
  const long double deuxComptes = 2 * 4.5e-12L * std::pow(x, 2.0L / 3);
  if (A > (u128{1} << 40) && B - A < (u128{1} << 40) && fenetre < deuxComptes)
    return decimal128(compterFenetre(A, B));
  const u128 haut = versU128(arith::piGrand(b));
  const u128 bas = A > 2 ? versU128(arith::piGrand(decimal128(A - 1))) : 0;
  return decimal128(haut - bas);
}

}  // namespace premiers::commandes
