/// @file  facteurs64.cpp
/// @brief Machine integers: trial division by the primes below 2^11 (a multiplication by
///        the prime's inverse modulo 2^64 and a comparison each), then Pollard-Brent splits
///        in Montgomery arithmetic, each part proven prime by BPSW (a strong Miller-Rabin
///        test to base 2 and a strong Lucas test with Selfridge's parameters), which has
///        no counterexample below 2^64.
#include "arith/facteurs.hpp"

#include "arith/montgomery.hpp"
#include "base/entiers.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>

namespace premiers::arith {

namespace {

using i64 = std::int64_t;

// The odd primes below 2^11, each with its inverse modulo 2^64 and the largest quotient
// 2^64 / p: x is a multiple of p exactly when x * inverse <= that quotient.
constexpr u64 borneEssai = 2048;

struct Diviseur {
  u64 p, inverse, quotientMax;
};

constexpr std::size_t nombreImpairs() {
  std::size_t c = 0;
  for (u64 n = 3; n < borneEssai; n += 2) {
    bool premier = true;
    for (u64 d = 3; d * d <= n && premier; d += 2) premier = n % d != 0;
    c += premier;
  }
  return c;
}

constexpr auto diviseurs = [] {
  std::array<Diviseur, nombreImpairs()> t{};
  std::size_t c = 0;
  for (u64 n = 3; n < borneEssai; n += 2) {
    bool premier = true;
    for (u64 d = 3; d * d <= n && premier; d += 2) premier = n % d != 0;
    if (premier) t[c++] = {n, inverse64(n), ~u64{0} / n};
  }
  return t;
}();

inline bool divise(const Diviseur& d, u64 x) { return x * d.inverse <= d.quotientMax; }

u64 pgcd(u64 a, u64 b) {
  if (a == 0) return b;
  if (b == 0) return a;
  const int commun = std::countr_zero(a | b);
  a >>= std::countr_zero(a);
  do {
    b >>= std::countr_zero(b);
    if (a > b) std::swap(a, b);
    b -= a;
  } while (b != 0);
  return a << commun;
}

// The strong test to base 2 of an odd n > 2.
bool fortBase2(const Montgomery& m) {
  const u64 n = m.module();
  const int s = std::countr_zero(n - 1);
  u64 x = m.puissance(m.add(m.un(), m.un()), (n - 1) >> s);
  if (x == m.un() || x == m.moinsUn()) return true;
  for (int r = 1; r < s; ++r) {
    x = m.mul(x, x);
    if (x == m.moinsUn()) return true;
  }
  return false;
}

// The Jacobi symbol (a / n), n odd.
int jacobi(u64 a, u64 n) {
  a %= n;
  int t = 1;
  while (a != 0) {
    const int z = std::countr_zero(a);
    a >>= z;
    if ((z & 1) != 0 && (n % 8 == 3 || n % 8 == 5)) t = -t;
    if (a % 4 == 3 && n % 4 == 3) t = -t;
    std::swap(a, n);
    a %= n;
  }
  return n == 1 ? t : 0;
}

// The strong Lucas test with Selfridge's parameters: the first D of 5, -7, 9, -11, ...
// with (D / n) = -1, P = 1, Q = (1 - D) / 4. n odd, not a square, without a prime factor
// below 2^11.
bool fortLucas(const Montgomery& m) {
  const u64 n = m.module();
  i64 D = 5;
  while (jacobi(D > 0 ? static_cast<u64>(D) : n - static_cast<u64>(-D), n) != -1) D = D > 0 ? -D - 2 : -D + 2;
  const i64 Q = (1 - D) / 4;
  const u64 absQ = static_cast<u64>(Q < 0 ? -Q : Q);
  if (pgcd(absQ, n) != 1) return false;  // n > |Q|: a common factor is a proper one
  const u64 mD = D > 0 ? m.vers(static_cast<u64>(D)) : m.sub(0, m.vers(static_cast<u64>(-D)));
  const u64 mQ = Q >= 0 ? m.vers(static_cast<u64>(Q)) : m.sub(0, m.vers(absQ));
  // n + 1 = d 2^s, d odd (n + 1 does not wrap: 2^64 - 1 is a multiple of 3).
  const int s = std::countr_zero(n + 1);
  const u64 d = (n + 1) >> s;
  u64 U = m.un(), V = m.un(), Qk = mQ;  // U_1 = 1, V_1 = P = 1, Q^1
  for (int bit = 62 - std::countl_zero(d); bit >= 0; --bit) {
    U = m.mul(U, V);                          // U_2k = U_k V_k
    V = m.sub(m.mul(V, V), m.add(Qk, Qk));    // V_2k = V_k^2 - 2 Q^k
    Qk = m.mul(Qk, Qk);
    if ((d >> bit) & 1) {
      const u64 u = m.moitie(m.add(U, V));            // (P U_2k + V_2k) / 2
      V = m.moitie(m.add(m.mul(mD, U), V));           // (D U_2k + P V_2k) / 2
      U = u;
      Qk = m.mul(Qk, mQ);
    }
  }
  if (U == 0 || V == 0) return true;
  for (int r = 1; r < s; ++r) {
    V = m.sub(m.mul(V, V), m.add(Qk, Qk));  // V_(d 2^r)
    Qk = m.mul(Qk, Qk);
    if (V == 0) return true;
  }
  return false;
}

// Primality of an odd n without a prime factor below 2^11.
bool bpsw(u64 n) {
  const Montgomery m(n);
  if (!fortBase2(m)) return false;
  const u64 r = racine64(n);
  if (r * r == n) return false;  // a square has no D of symbol -1
  return fortLucas(m);
}

// Primality of an odd n > 1 without a prime factor below 2^11 (below 2^22 it is prime).
bool premierSansPetitFacteur(u64 n) { return n < borneEssai * borneEssai || bpsw(n); }

// A proper factor of the odd composite n (no prime factor below 2^11): Brent's cycle
// search on x -> x^2 + c, the differences multiplied together a batch at a time and one
// gcd per batch; a batch that overshoots is walked again step by step; another c when
// the walk closes on n itself.
u64 pollardBrent(u64 n) {
  const Montgomery m(n);
  constexpr u64 lot = 128;
  for (u64 c = 1;; ++c) {
    const auto f = [&](u64 x) { return m.add(m.mul(x, x), c); };
    u64 y = 2, x = y, ys = y, q = m.un(), g = 1;
    for (u64 r = 1; g == 1; r <<= 1) {
      x = y;
      for (u64 i = 0; i < r; ++i) y = f(y);
      for (u64 k = 0; k < r && g == 1; k += lot) {
        ys = y;
        const u64 pas = std::min(lot, r - k);
        for (u64 i = 0; i < pas; ++i) {
          y = f(y);
          q = m.mul(q, x > y ? x - y : y - x);
        }
        g = pgcd(q, n);
      }
    }
    if (g == n) {
      do {
        ys = f(ys);
        g = pgcd(x > ys ? x - ys : ys - x, n);
      } while (g == 1);
    }
    if (g != n) return g;
  }
}

// The prime factors of the odd n (no prime factor below 2^11, n > 1), each once per
// multiplicity, into sortie.
void decomposer(u64 n, std::vector<u64>& sortie) {
  u64 pile[64];
  int hauteur = 0;
  pile[hauteur++] = n;
  while (hauteur > 0) {
    const u64 x = pile[--hauteur];
    if (premierSansPetitFacteur(x)) {
      sortie.push_back(x);
      continue;
    }
    const u64 d = pollardBrent(x);
    pile[hauteur++] = d;
    pile[hauteur++] = x / d;
  }
}

}  // namespace

std::vector<Facteur64> factoriser64(u64 n) {
  std::vector<Facteur64> r;
  if (n <= 1) return r;
  if (const int deux = std::countr_zero(n); deux > 0) {
    r.push_back({2, deux});
    n >>= deux;
  }
  for (const Diviseur& d : diviseurs) {
    if (d.p * d.p > n) break;
    if (!divise(d, n)) continue;
    int e = 0;
    do {
      n *= d.inverse;  // the exact quotient
      ++e;
    } while (divise(d, n));
    r.push_back({d.p, e});
  }
  if (n == 1) return r;
  std::vector<u64> grands;
  decomposer(n, grands);
  std::sort(grands.begin(), grands.end());
  for (u64 p : grands) {
    if (!r.empty() && r.back().premier == p)
      ++r.back().exposant;
    else
      r.push_back({p, 1});
  }
  return r;
}

bool probablePremier64(u64 n) { return fortBase2(Montgomery(n)); }

u64 facteurPropre64(u64 n) { return pollardBrent(n); }

bool estPremier64(u64 n) {
  if (n < 4) return n >= 2;
  if ((n & 1) == 0) return false;
  for (const Diviseur& d : diviseurs) {
    if (d.p * d.p > n) return true;
    if (divise(d, n)) return false;
  }
  return bpsw(n);
}

u64 premierApres(u64 n) {
  if (n >= ~u64{0} - 58) return 0;  // the largest 64-bit prime is 2^64 - 59
  if (n < 2) return 2;
  for (u64 x = (n + 1) | 1;; x += 2)
    if (estPremier64(x)) return x;
}

u64 plusPetitFacteur64(u64 n) {
  if ((n & 1) == 0) return 2;
  return factoriser64(n).front().premier;
}

}  // namespace premiers::arith
