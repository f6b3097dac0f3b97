/// @file  siqs.cpp
/// @brief The sieve: the multiplier by the Knuth-Schroeppel function, the factor base,
///        the polynomials (A a product of s primes of the base, 2^(s-1) values of B in Gray
///        code order), the sieve in blocks of the first-level cache with the smallest
///        primes left out and a bucket sieve for the primes above a block, the candidates
///        divided by root checks and by their bucket's entries, the single and double
///        large prime variations with the cycles counted as relations arrive.
#include "arith/siqs.hpp"

#include "terminal/avancement.hpp"
#include "terminal/equipe.hpp"
#include "terminal/interruption.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <unordered_map>

#include <sys/resource.h>
#include <unistd.h>

namespace premiers::arith::siqs {

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;
__extension__ using u128 = unsigned __int128;

constexpr u32 tailleBloc = 32768;  // bytes of one sieve block: the first-level cache
constexpr int bitsBloc = 15;
constexpr u32 loin = 0x40000000;  // a root that is never reached (the primes of A)
constexpr u32 maxBase = (1u << (32 - bitsBloc)) - 1;

class Mpz {
 public:
  Mpz() { mpz_init(v_); }
  ~Mpz() { mpz_clear(v_); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
  operator mpz_ptr() { return v_; }
  operator mpz_srcptr() const { return v_; }
  __mpz_struct* operator->() { return v_; }
  const __mpz_struct* operator->() const { return v_; }

 private:
  mpz_t v_;
};

u64 mulmod(u64 a, u64 b, u64 m) { return static_cast<u64>(static_cast<u128>(a) * b % m); }

u64 puissance(u64 b, u64 e, u64 m) {
  u64 r = 1 % m;
  b %= m;
  while (e) {
    if (e & 1) r = mulmod(r, b, m);
    b = mulmod(b, b, m);
    e >>= 1;
  }
  return r;
}

u32 inverse(u32 a, u32 p) {
  std::int64_t t = 0, nt = 1, r = p, nr = a % p;
  while (nr) {
    const std::int64_t q = r / nr;
    std::swap(t, nt);
    nt -= q * t;
    std::swap(r, nr);
    nr -= q * r;
  }
  if (t < 0) t += p;
  return static_cast<u32>(t);
}

// A square root of a modulo the odd prime p (a a square), by Tonelli and Shanks.
u32 racineMod(u32 a, u32 p) {
  a %= p;
  if (a == 0) return 0;
  if (p % 4 == 3) return static_cast<u32>(puissance(a, (p + 1) / 4, p));
  u32 q = p - 1, s = 0;
  while ((q & 1) == 0) q >>= 1, ++s;
  u32 z = 2;
  while (puissance(z, (p - 1) / 2, p) != p - 1) ++z;
  u64 m = s, c = puissance(z, q, p), t = puissance(a, q, p), r = puissance(a, (q + 1) / 2, p);
  while (t != 1) {
    u64 i = 0, tt = t;
    while (tt != 1) tt = mulmod(tt, tt, p), ++i;
    u64 b = c;
    for (u64 j = 0; j + 1 < m - i; ++j) b = mulmod(b, b, p);
    m = i;
    c = mulmod(b, b, p);
    t = mulmod(t, c, p);
    r = mulmod(r, b, p);
  }
  return static_cast<u32>(r);
}

// Fermat's test to base 2: false proves n composite.
bool probablePremier(u64 n) { return n > 1 && (n == 2 || puissance(2, n - 1, n) == 1); }

u64 pgcd(u64 a, u64 b) {
  while (b) std::swap(a %= b, b);
  return a;
}

// A factor of the composite n < 2^64 (not a prime power of tiny primes), by Pollard and
// Brent; 0 when the tries fail.
u64 rho(u64 n) {
  if (n % 2 == 0) return 2;
  for (u64 c = 1; c < 20; ++c) {
    u64 y = 2, x = 2, q = 1, g = 1, ys = 2;
    const u64 m = 64;
    u64 r = 1;
    auto f = [&](u64 v) { return (mulmod(v, v, n) + c) % n; };
    do {
      x = y;
      for (u64 i = 0; i < r; ++i) y = f(y);
      u64 k = 0;
      do {
        ys = y;
        for (u64 i = 0; i < std::min(m, r - k); ++i) {
          y = f(y);
          q = mulmod(q, x > y ? x - y : y - x, n);
        }
        g = pgcd(q, n);
        k += m;
      } while (k < r && g == 1);
      r *= 2;
    } while (g == 1 && r < (1u << 20));
    if (g == n) {
      do {
        ys = f(ys);
        g = pgcd(x > ys ? x - ys : ys - x, n);
      } while (g == 1);
    }
    if (g != n && g != 1) return g;
  }
  return 0;
}

std::vector<u32> premiersJusqua(u32 n) {
  std::vector<char> c(n + 1, 1);
  std::vector<u32> p;
  for (u32 i = 2; i <= n; ++i) {
    if (!c[i]) continue;
    p.push_back(i);
    for (u64 j = static_cast<u64>(i) * i; j <= n; j += i) c[j] = 0;
  }
  return p;
}

// The primes from here on go through the buckets: few hits a block, where the sieve's
// loop would cost more than the hits themselves.
constexpr u32 seuilSeaux() { return 8192; }

// The parameters by size: factor base, sieve blocks (both sides), large prime bound as
// a multiple of the largest prime of the base, the double large primes.
struct Reglage {
  double chiffres;
  double base;
  double blocs;
  double multGrand;
};
constexpr Reglage reglages[] = {
    {18, 80, 1, 30},        {25, 150, 1, 30},      {30, 220, 1, 40},     {35, 320, 1, 60},
    {40, 600, 1, 80},       {45, 800, 2, 100},     {50, 1400, 2, 150},   {55, 2800, 2, 150},
    {60, 4500, 4, 150},     {65, 7000, 4, 150},    {70, 10000, 6, 150},  {75, 12000, 6, 150},
    {80, 16500, 8, 150},    {85, 24000, 8, 150},   {90, 34000, 10, 150}, {95, 48000, 12, 150},
    {100, 64000, 14, 150},  {110, 100000, 16, 150},
};

Reglage reglage(double chiffres) {
  const std::size_t n = std::size(reglages);
  if (chiffres <= reglages[0].chiffres) return reglages[0];
  for (std::size_t i = 1; i < n; ++i)
    if (chiffres <= reglages[i].chiffres) {
      const Reglage& a = reglages[i - 1];
      const Reglage& b = reglages[i];
      const double t = (chiffres - a.chiffres) / (b.chiffres - a.chiffres);
      return {chiffres, a.base + t * (b.base - a.base), std::round(a.blocs + t * (b.blocs - a.blocs)),
              a.multGrand + t * (b.multGrand - a.multGrand)};
    }
  return reglages[n - 1];
}

// The multiplier k that makes the most small primes divide the values (Knuth and
// Schroeppel): odd and square-free below 100.
u32 multiplicateur(mpz_srcptr n, const std::vector<u32>& petits) {
  static constexpr u32 candidats[] = {1,  3,  5,  7,  11, 13, 15, 17, 19, 21, 23, 29, 31, 33,
                                      35, 37, 39, 41, 43, 47, 51, 53, 55, 57, 59, 61, 65, 67,
                                      69, 71, 73, 77, 79, 83, 85, 87, 89, 91, 93, 95, 97};
  u32 meilleur = 1;
  double score = -1e300;
  const u32 n8 = static_cast<u32>(mpz_fdiv_ui(n, 8));
  for (u32 k : candidats) {
    double f = -0.5 * std::log(static_cast<double>(k));
    const u32 kn8 = (k * n8) % 8;
    if (kn8 == 1)
      f += 2 * std::log(2.0);
    else if (kn8 == 5)
      f += std::log(2.0);
    else
      f += 0.5 * std::log(2.0);
    for (u32 p : petits) {
      if (p == 2) continue;
      if (p > 1000) break;
      const double lp = std::log(static_cast<double>(p));
      if (k % p == 0) {
        f += lp / p;
        continue;
      }
      const u32 r = static_cast<u32>((static_cast<u64>(mpz_fdiv_ui(n, p)) * k) % p);
      if (r != 0 && puissance(r, (p - 1) / 2, p) == 1) f += 2 * lp / (p - 1);
    }
    if (f > score) score = f, meilleur = k;
  }
  return meilleur;
}

// The relations gathered, compactly: a header each, and their factor indices and the
// limbs of |Y| side by side in one store of pieces (no copy as it grows, no allocation
// of their own): about two thirds of the memory of a Releve each.
class Releves {
 public:
  void ajouter(const Releve& r) {
    Entete e;
    e.grands[0] = r.grands[0];
    e.grands[1] = r.grands[1];
    e.debut = donnees_.size();
    e.facteurs = static_cast<std::uint16_t>(r.facteurs.size());
    e.limbes = static_cast<std::uint8_t>(r.y.size());
    e.negatif = r.negatif;
    donnees_.insert(donnees_.end(), r.facteurs.begin(), r.facteurs.end());
    for (mp_limb_t l : r.y) {
      donnees_.push_back(static_cast<u32>(l));
      donnees_.push_back(static_cast<u32>(static_cast<u64>(l) >> 32));
    }
    entetes_.push_back(e);
  }
  std::size_t size() const { return entetes_.size(); }
  const u64* grands(std::size_t i) const { return entetes_[i].grands; }
  // Relation i's factor indices, appended to v.
  void facteurs(std::size_t i, std::vector<u32>& v) const {
    const Entete& e = entetes_[i];
    v.insert(v.end(), donnees_.begin() + static_cast<std::ptrdiff_t>(e.debut),
             donnees_.begin() + static_cast<std::ptrdiff_t>(e.debut + e.facteurs));
  }
  Releve releve(std::size_t i) const {
    const Entete& e = entetes_[i];
    Releve r;
    facteurs(i, r.facteurs);
    r.grands[0] = e.grands[0];
    r.grands[1] = e.grands[1];
    r.negatif = e.negatif;
    for (std::size_t k = 0; k < e.limbes; ++k) {
      const u64 bas = donnees_[e.debut + e.facteurs + 2 * k], haut = donnees_[e.debut + e.facteurs + 2 * k + 1];
      r.y.push_back(static_cast<mp_limb_t>(bas | (haut << 32)));
    }
    return r;
  }

 private:
  struct Entete {
    u64 grands[2];
    u64 debut;                // of its data in donnees_
    std::uint16_t facteurs;   // indices, with multiplicity
    std::uint8_t limbes;      // of |Y|
    bool negatif;
  };
  std::deque<Entete> entetes_;
  std::deque<u32> donnees_;
};

// Everything the workers share: the number, the factor base, the parameters, the
// relations gathered so far and their cycles.
struct Crible {
  Mpz n, kn;
  u32 k = 1;
  std::vector<u32> p;     // index 0: -1 (value 1), index 1: 2, then odd primes
  std::vector<u32> t;     // a square root of kN modulo p
  std::vector<std::uint8_t> lg;  // scaled logarithms
  std::vector<u32> inv, lim;     // d divisible by p[i] when d inv[i] <= lim[i] (mod 2^32)
  u32 taille = 0;         // primes in the base (with -1)
  u32 debutCrible = 2;    // first sieved index
  u32 debutGrand = 0;     // first index above a block (bucket sieve)
  u32 blocs = 1;          // blocks of the interval [-M, M)
  u32 M = 0;
  std::uint8_t initial = 0;  // the byte every position starts from (128 - threshold)
  u64 grand1 = 0;         // a single large prime below this
  u64 grand2 = 0;         // a double large prime cofactor below this (0: none)
  // The polynomials' A: s primes of the base taken in [qmin, qmax).
  u32 s = 2, qmin = 2, qmax = 3;
  double cibleLog = 0;    // log2 of the ideal A
  u64 graine = 0;

  // What the workers bring.
  std::mutex m;
  Releves releves;
  std::set<std::vector<u32>> dejaA;
  std::unordered_map<u64, u32> sommets;  // a large prime -> its vertex (0: the value 1)
  std::vector<u32> parent;               // union-find over the vertices
  u64 completes = 0, cycles = 0;
  u64 voulues = 0;
  std::atomic<bool> assez{false};
  std::atomic<u64> polynomes{0};

  u32 trouver(u32 x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  }
  u32 sommet(u64 v) {
    if (v == 1) return 0;
    auto [it, neuf] = sommets.try_emplace(v, static_cast<u32>(parent.size()));
    if (neuf) parent.push_back(it->second);
    return it->second;
  }
  // Under m: one relation more, and whether it closes a cycle.
  void ajouter(Releve&& r) {
    if (r.grands[0] == 1 && r.grands[1] == 1) {
      ++completes;
    } else {
      const u32 a = trouver(sommet(r.grands[0]));
      const u32 b = trouver(sommet(r.grands[1]));
      if (a == b)
        ++cycles;
      else
        parent[a] = b;
    }
    releves.ajouter(r);
  }
};

// One worker's state: the roots of the current polynomial, the buckets, the block.
struct Poste {
  const Crible& c;
  std::vector<u32> ainv, r1, r2, pos1, pos2, bainv;
  // The buckets: block b's entries from seaux[b * capacite] to fins[b].
  std::vector<u32> seaux;
  std::vector<u32*> fins;
  std::size_t capacite = 0;
  alignas(64) std::uint8_t bloc[tailleBloc];
  Mpz A, B, C, g, yv, tmp, deuxB;
  std::vector<Mpz> Bj;
  std::vector<u32> q;  // indices of A's primes
  std::vector<Releve> nouvelles;
  std::vector<u32> facteurs;
  std::vector<u32> positions;                // a block's candidates
  std::vector<std::pair<u32, u32>> paires;   // (candidate, large prime index) from the bucket
  std::uint64_t alea;

  explicit Poste(const Crible& cr)
      : c(cr), ainv(cr.taille), r1(cr.taille), r2(cr.taille), pos1(cr.taille), pos2(cr.taille),
        fins(cr.blocs), Bj(cr.s), alea(0) {
    bainv.resize(static_cast<std::size_t>(cr.s) * cr.taille);
    // At most 2 (block / p + 1) entries of each large prime in a block.
    for (u32 i = cr.debutGrand; i < cr.taille; ++i) capacite += 2 * (tailleBloc / cr.p[i] + 1);
    capacite += 16;
    seaux.resize(capacite * cr.blocs);
  }

  u64 hasard() {
    alea += 0x9e3779b97f4a7c15ULL;
    u64 x = alea;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
  }

  // A new A (its primes not used before): s - 1 primes at random in [qmin, qmax), the
  // last one bringing A closest to its ideal size.
  bool choisirA(Crible& cr) {
    for (int essai = 0; essai < 200; ++essai) {
      q.clear();
      double lA = 0;
      const u32 etendue = c.qmax - c.qmin;
      int garde = 0;
      while (q.size() + 1 < c.s && garde++ < 1000) {
        const u32 i = c.qmin + static_cast<u32>(hasard() % etendue);
        if (c.t[i] == 0 || std::find(q.begin(), q.end(), i) != q.end()) continue;
        q.push_back(i);
        lA += std::log2(static_cast<double>(c.p[i]));
      }
      if (q.size() + 1 != c.s) return false;
      const double reste = std::exp2(c.cibleLog - lA);
      // The index of the prime nearest to reste, not among the others.
      u32 i = static_cast<u32>(std::lower_bound(c.p.begin() + 2, c.p.begin() + c.taille, static_cast<u32>(std::min(reste, 4e9))) - c.p.begin());
      if (i >= c.taille) i = c.taille - 1;
      if (i < 2) i = 2;
      u32 choisi = 0;
      for (u32 d = 0; d < 64 && choisi == 0; ++d)
        for (u32 j : {i + d, i - d}) {
          if (j < 2 || j >= c.taille || j > i + d || c.t[j] == 0) continue;
          if (std::find(q.begin(), q.end(), j) != q.end()) continue;
          choisi = j;
          break;
        }
      if (choisi == 0) continue;
      q.push_back(choisi);
      std::vector<u32> cle = q;
      std::sort(cle.begin(), cle.end());
      std::lock_guard<std::mutex> v(cr.m);
      if (cr.dejaA.insert(cle).second) return true;
    }
    return false;
  }

  // A, the B_j, the roots of the first B and the steps of the others.
  void preparerA() {
    mpz_set_ui(A, 1);
    for (u32 i : q) mpz_mul_ui(A, A, c.p[i]);
    mpz_set_ui(B, 0);
    for (u32 j = 0; j < c.s; ++j) {
      const u32 qj = c.p[q[j]];
      mpz_divexact_ui(tmp, A, qj);
      const u32 inv = inverse(static_cast<u32>(mpz_fdiv_ui(tmp, qj)), qj);
      u32 gamma = static_cast<u32>((static_cast<u64>(c.t[q[j]]) * inv) % qj);
      if (gamma > qj / 2) gamma = qj - gamma;
      mpz_mul_ui(Bj[j], tmp, gamma);
      mpz_add(B, B, Bj[j]);
    }
    for (u32 i = 2; i < c.taille; ++i) {
      const u32 p = c.p[i];
      const u32 am = static_cast<u32>(mpz_fdiv_ui(A, p));
      if (am == 0) {
        r1[i] = r2[i] = loin;
        for (u32 j = 0; j < c.s; ++j) bainv[static_cast<std::size_t>(j) * c.taille + i] = 0;
        continue;
      }
      const u32 a = inverse(am, p);
      ainv[i] = a;
      for (u32 j = 0; j < c.s; ++j)
        bainv[static_cast<std::size_t>(j) * c.taille + i] =
            static_cast<u32>((2 * static_cast<u64>(mpz_fdiv_ui(Bj[j], p)) * a) % p);
      const u64 bm = mpz_fdiv_ui(B, p), mm = c.M % p;
      r1[i] = static_cast<u32>((static_cast<u64>(a) * ((c.t[i] + p - bm) % p) + mm) % p);
      r2[i] = static_cast<u32>((static_cast<u64>(a) * ((2 * static_cast<u64>(p) - c.t[i] - bm) % p) + mm) % p);
    }
  }

  // From B to B + 2 d B_j (d = +1 or -1): each root moves by -d 2 B_j / A.
  void changerB(u32 j, bool plus) {
    if (plus)
      mpz_addmul_ui(B, Bj[j], 2);
    else
      mpz_submul_ui(B, Bj[j], 2);
    const u32* pas = bainv.data() + static_cast<std::size_t>(j) * c.taille;
    const u32* pr = c.p.data();
    // Roots and steps below p < 2^31: the sign of the difference says whether to add p
    // back (no branch: the loop is vectorised).
    std::int32_t* s1 = reinterpret_cast<std::int32_t*>(r1.data());
    std::int32_t* s2 = reinterpret_cast<std::int32_t*>(r2.data());
    const std::int32_t* sp = reinterpret_cast<const std::int32_t*>(pr);
    const std::int32_t* sb = reinterpret_cast<const std::int32_t*>(pas);
    if (plus) {
      for (u32 i = 2; i < c.taille; ++i) {
        const std::int32_t p = sp[i], b = sb[i];
        const std::int32_t x = s1[i] - b, y = s2[i] - b;
        s1[i] = x + (p & (x >> 31));
        s2[i] = y + (p & (y >> 31));
      }
    } else {
      for (u32 i = 2; i < c.taille; ++i) {
        const std::int32_t p = sp[i], b = sb[i];
        const std::int32_t x = s1[i] + b - p, y = s2[i] + b - p;
        s1[i] = x + (p & (x >> 31));
        s2[i] = y + (p & (y >> 31));
      }
    }
    for (u32 i : q) r1[i] = r2[i] = loin;
  }

  // The bucket sieve of the primes above a block: each of their positions in the
  // interval, filed under its block.
  void remplirSeaux() {
    u32** f = fins.data();
    for (u32 b = 0; b < c.blocs; ++b) f[b] = seaux.data() + b * capacite;
    const u32 fin = c.blocs * tailleBloc;
    const u32* pr = c.p.data();
    for (u32 i = c.debutGrand; i < c.taille; ++i) {
      const u32 p = pr[i];
      const u32 a = r1[i], b = r2[i];
      const u32 marque = i << bitsBloc;
      for (u32 x = a; x < fin; x += p) *f[x >> bitsBloc]++ = marque | (x & (tailleBloc - 1));
      if (b != a)
        for (u32 x = b; x < fin; x += p) *f[x >> bitsBloc]++ = marque | (x & (tailleBloc - 1));
    }
  }
  const u32* debutSeau(u32 b) const { return seaux.data() + b * capacite; }

  void tamiserBloc(u32 numero) {
    std::memset(bloc, c.initial, tailleBloc);
    const u32* pr = c.p.data();
    const std::uint8_t* lg = c.lg.data();
    std::uint8_t* b = bloc;
    for (u32 i = c.debutCrible; i < c.debutGrand; ++i) {
      const u32 p = pr[i];
      const std::uint8_t l = lg[i];
      u32 x = pos1[i], y = pos2[i];
      if (y < x) std::swap(x, y);
      // Both roots while the farther is in the block, then the nearer alone.
      while (y < tailleBloc) {
        b[x] += l;
        b[y] += l;
        x += p;
        y += p;
      }
      if (x < tailleBloc) {
        b[x] += l;
        x += p;
      }
      pos1[i] = x - tailleBloc;
      pos2[i] = y - tailleBloc;
    }
    for (const u32* e = debutSeau(numero); e != fins[numero]; ++e) b[*e & (tailleBloc - 1)] += lg[*e >> bitsBloc];
  }

  // g(x) = A x^2 + 2 B x + C at the interval's position i, divided over the base; kept
  // when what is left is 1 or one or two large primes.
  void candidat(u32 numero, u32 j, u32 rang) {
    const u32 ind = numero * tailleBloc + j;
    const long x = static_cast<long>(ind) - static_cast<long>(c.M);
    mpz_mul_si(g, A, x);
    mpz_add(yv, g, B);  // Y = A x + B
    mpz_add(g, g, deuxB);
    mpz_mul_si(g, g, x);
    mpz_add(g, g, C);
    facteurs.clear();
    if (mpz_sgn(g) == 0) return;
    if (mpz_sgn(g) < 0) {
      facteurs.push_back(0);
      mpz_neg(g, g);
    }
    for (u32 i : q) facteurs.push_back(i);
    const auto deux = mpz_scan1(g, 0);
    for (mp_bitcnt_t e = 0; e < deux; ++e) facteurs.push_back(1);
    mpz_tdiv_q_2exp(g, g, deux);
    const u32* pr = c.p.data();
    for (u32 i : q)
      while (mpz_divisible_ui_p(g, pr[i])) {
        mpz_divexact_ui(g, g, pr[i]);
        facteurs.push_back(i);
      }
    const u32* inv = c.inv.data();
    const u32* lim = c.lim.data();
    for (u32 i = 2; i < c.debutGrand; ++i) {
      // ind = r1 or r2 modulo p: the position's value is divisible by p.
      const u32 p = pr[i];
      const u32 d1 = (ind + p - r1[i]) * inv[i], d2 = (ind + p - r2[i]) * inv[i];
      if (d1 > lim[i] && d2 > lim[i]) continue;
      while (mpz_divisible_ui_p(g, p)) {
        mpz_divexact_ui(g, g, p);
        facteurs.push_back(i);
      }
    }
    for (const auto& [k, i] : paires) {
      if (k != rang) continue;
      while (mpz_divisible_ui_p(g, pr[i])) {
        mpz_divexact_ui(g, g, pr[i]);
        facteurs.push_back(i);
      }
    }
    Releve r;
    if (mpz_cmp_ui(g, 1) != 0) {
      if (mpz_sizeinbase(g, 2) > 64) return;
      const u64 reste = mpz_get_ui(g);
      if (reste < c.grand1) {
        r.grands[0] = reste;
      } else {
        if (c.grand2 == 0 || reste >= c.grand2 || probablePremier(reste)) return;
        const u64 a = rho(reste);
        if (a == 0) return;
        const u64 b = reste / a;
        if (a >= c.grand1 || b >= c.grand1) return;
        r.grands[0] = std::min(a, b);
        r.grands[1] = std::max(a, b);
      }
    }
    r.facteurs = facteurs;
    r.negatif = mpz_sgn(yv) < 0;
    r.y.resize(mpz_size(yv));
    for (std::size_t l = 0; l < r.y.size(); ++l) r.y[l] = mpz_getlimbn(yv, static_cast<mp_size_t>(l));
    nouvelles.push_back(std::move(r));
  }

  // The candidates of block b in positions (their rank in their byte of the block).
  void traiterCandidats(u32 b) {
    paires.clear();
    const u32 n = static_cast<u32>(positions.size());
    for (const u32* e = debutSeau(b); e != fins[b]; ++e) {
      const u32 o = *e & (tailleBloc - 1);
      const std::uint8_t v = bloc[o];
      // A byte not yet ranked may carry the mark too: the rank must point back to it.
      if ((v & 0x80) && (v & 0x7fu) < n && positions[v & 0x7f] == o) paires.emplace_back(v & 0x7f, *e >> bitsBloc);
    }
    for (u32 k = 0; k < n; ++k) candidat(b, positions[k], k);
    for (u32 o : positions) bloc[o] = 0;
    positions.clear();
  }

  // The whole interval of the current polynomial.
  void tamiser() {
    mpz_mul(C, B, B);
    mpz_sub(C, C, c.kn);
    mpz_divexact(C, C, A);
    mpz_mul_2exp(deuxB, B, 1);
    for (u32 i = c.debutCrible; i < c.debutGrand; ++i) {
      pos1[i] = r1[i];
      pos2[i] = r2[i] == r1[i] ? loin : r2[i];
    }
    remplirSeaux();
    for (u32 b = 0; b < c.blocs; ++b) {
      tamiserBloc(b);
      const u64* mots = reinterpret_cast<const u64*>(bloc);
      positions.clear();
      for (u32 w = 0; w < tailleBloc / 8; w += 4) {
        if (((mots[w] | mots[w + 1] | mots[w + 2] | mots[w + 3]) & 0x8080808080808080ULL) == 0) continue;
        for (u32 o = w * 8; o < (w + 4) * 8; ++o)
          if (bloc[o] & 0x80) {
            // Its rank in the byte itself: one pass over the bucket then finds the large
            // primes of 127 candidates at a time.
            bloc[o] = static_cast<std::uint8_t>(0x80 | positions.size());
            positions.push_back(o);
            if (positions.size() == 127) traiterCandidats(b);
          }
      }
      if (!positions.empty()) traiterCandidats(b);
    }
  }
};

// The relations a worker found, given to the gathering; raises the stop once there are
// enough.
void rendre(Crible& c, Poste& poste, Equipe& equipe) {
  if (poste.nouvelles.empty()) return;
  std::lock_guard<std::mutex> v(c.m);
  for (Releve& r : poste.nouvelles) c.ajouter(std::move(r));
  poste.nouvelles.clear();
  if (c.completes + c.cycles >= c.voulues) {
    c.assez.store(true);
    equipe.arreter();
  }
}

// One polynomial A and all its B, on one worker.
bool traiterA(Crible& c, Poste& poste, Equipe& equipe, std::int64_t indice) {
  poste.alea = c.graine ^ (static_cast<u64>(indice) * 0x2545f4914f6cdd1dULL);
  if (!poste.choisirA(c)) return false;
  poste.preparerA();
  const u32 nombreB = 1u << (c.s - 1);
  for (u32 ib = 0; ib < nombreB; ++ib) {
    if (equipe.arrete() || c.assez.load(std::memory_order_relaxed)) break;
    if (ib > 0) {
      const u32 v = static_cast<u32>(__builtin_ctz(ib));
      const u32 gris = ib ^ (ib >> 1);
      poste.changerB(v + 1, ((gris >> v) & 1) == 0);
    }
    poste.tamiser();
    c.polynomes.fetch_add(1, std::memory_order_relaxed);
    if (poste.nouvelles.size() >= 32) rendre(c, poste, equipe);
  }
  rendre(c, poste, equipe);
  return true;
}

// The double large primes from this size on (measured: a gain from 70 digits on).
constexpr double chiffresDoubles = 68;
// The bytes of one relation kept, with its share of the graph of the large primes.
constexpr double octetsParReleve = 220;

// The smallest factor base the sieve falls back to under a small address space.
constexpr double basePlancher = 300;

// The factor base and the parameters for n, the base partBase of the table's; a factor of
// n found on the way goes to facteur (true).
bool preparer(Crible& c, mpz_srcptr n, mpz_t facteur, double partBase) {
  mpz_set(c.n, n);
  const double chiffres = static_cast<double>(mpz_sizeinbase(n, 10));
  const Reglage r = reglage(chiffres);

  std::vector<u32> petits = premiersJusqua(1000);
  c.k = multiplicateur(n, petits);
  mpz_mul_ui(c.kn, n, c.k);
  const u32 voulus = std::min<u32>(static_cast<u32>(std::max(basePlancher, r.base * partBase)), maxBase);
  u32 borne = 1 << 16;
  std::vector<u32> premiers;
  for (;;) {
    premiers = premiersJusqua(borne);
    // About half the primes are in the base.
    if (premiers.size() / 2 > voulus + voulus / 4 + 100) break;
    borne *= 2;
  }
  c.p = {1, 2};
  c.t = {0, 1};
  for (u32 p : premiers) {
    if (p == 2) continue;
    if (c.p.size() >= voulus) break;
    const u32 residu = static_cast<u32>(mpz_fdiv_ui(c.kn, p));
    if (residu == 0) {
      if (mpz_divisible_ui_p(n, p)) {
        mpz_set_ui(facteur, p);
        return true;
      }
      c.p.push_back(p);
      c.t.push_back(0);
      continue;
    }
    if (puissance(residu, (p - 1) / 2, p) != 1) continue;
    c.p.push_back(p);
    c.t.push_back(racineMod(residu, p));
  }
  c.taille = static_cast<u32>(c.p.size());
  const u32 pmax = c.p.back();
  c.blocs = static_cast<u32>(std::max(1.0, r.blocs));
  c.M = c.blocs * tailleBloc / 2;
  c.debutCrible = 2;
  while (c.debutCrible < c.taille && c.p[c.debutCrible] < 100) ++c.debutCrible;
  c.debutGrand = c.debutCrible;
  while (c.debutGrand < c.taille && c.p[c.debutGrand] < seuilSeaux()) ++c.debutGrand;
  c.grand1 = static_cast<u64>(r.multGrand * pmax);
  const bool doubles = chiffres >= chiffresDoubles;
  c.grand2 = doubles ? c.grand1 * c.grand1 / 16 : 0;
  // The threshold: log2 of the values (M sqrt(kN / 2)), less the large primes allowed,
  // less what the primes left out of the sieve bring on average.
  const double lkn = static_cast<double>(mpz_sizeinbase(c.kn, 2));
  double seuil = std::log2(static_cast<double>(c.M)) + (lkn - 1) / 2 - 0.5;
  seuil -= doubles ? std::log2(static_cast<double>(c.grand2)) * 0.92 : std::log2(static_cast<double>(c.grand1));
  double petitsApport = 1.5;  // the prime 2
  for (u32 i = 2; i < c.debutCrible; ++i) {
    const double lp = std::log2(static_cast<double>(c.p[i]));
    petitsApport += c.t[i] == 0 ? lp / c.p[i] : 2 * lp / (c.p[i] - 1);
  }
  seuil -= petitsApport;
  // Measured: more candidates pay, their division being cheap beside the sieve.
  seuil -= (doubles || chiffres < 55) ? 8 : 16;
  // The scale of the logarithms: the threshold stays below 100 in a byte.
  const double echelle = seuil > 100 ? 100 / seuil : 1.0;
  seuil *= echelle;
  c.initial = static_cast<std::uint8_t>(128 - std::max(1.0, std::round(seuil)));
  c.inv.assign(c.taille, 0);
  c.lim.assign(c.taille, 0);
  for (u32 i = 2; i < c.taille; ++i) {
    u32 x = c.p[i];  // the inverse of p modulo 2^32, by Newton's iteration
    for (int e = 0; e < 5; ++e) x *= 2 - c.p[i] * x;
    c.inv[i] = x;
    c.lim[i] = 0xffffffffu / c.p[i];
  }
  c.lg.assign(c.taille, 0);
  for (u32 i = 2; i < c.taille; ++i)
    c.lg[i] = static_cast<std::uint8_t>(std::lround(std::log2(static_cast<double>(c.p[i])) * echelle));
  // A = q_1 ... q_s near sqrt(2 kN) / M, its primes near 2000 (smaller for small n).
  c.cibleLog = (lkn + 1) / 2 - std::log2(static_cast<double>(c.M));
  const double qVoulu = std::min(2000.0, static_cast<double>(c.p[c.taille * 2 / 3]));
  c.s = static_cast<u32>(std::max(2.0, std::round(c.cibleLog / std::log2(qVoulu))));
  c.s = std::min<u32>(c.s, 20);
  const double q = std::exp2(c.cibleLog / c.s);
  const auto indice = [&](double v) {
    return static_cast<u32>(std::lower_bound(c.p.begin() + 2, c.p.begin() + c.taille, static_cast<u32>(std::min(v, 4e9))) - c.p.begin());
  };
  c.qmin = std::max<u32>(std::max<u32>(c.debutCrible, 2), indice(q / 1.6));
  c.qmax = std::min<u32>(c.taille, std::max(indice(q * 1.6), c.qmin + 2 * c.s + 10));
  if (c.qmax <= c.qmin + c.s) c.qmin = std::max<u32>(2, c.qmax > 2 * c.s + 12 ? c.qmax - 2 * c.s - 12 : 2);
  c.voulues = c.taille + 96;
  std::random_device alea;
  c.graine = (static_cast<u64>(alea()) << 32) ^ alea();
  c.parent.assign(1, 0);
  return false;
}

// The rows of the matrix: each full relation, and each cycle of the graph of the large
// primes (a vertex a large prime, 1 the vertex 0, an edge a relation): a spanning forest,
// then each edge outside it closes the cycle of its two tree paths.
std::vector<std::vector<u32>> cyclesEnLignes(const Crible& c) {
  std::vector<std::vector<u32>> lignes;
  const u32 nbSommets = static_cast<u32>(c.parent.size());
  std::vector<std::pair<u32, u32>> aretes;  // the vertices of each partial relation
  std::vector<u32> releveDe;
  std::unordered_map<u64, u32> const& s = c.sommets;
  auto sommet = [&](u64 v) -> u32 { return v == 1 ? 0 : s.at(v); };
  for (u32 i = 0; i < c.releves.size(); ++i) {
    const u64* grands = c.releves.grands(i);
    if (grands[0] == 1 && grands[1] == 1) {
      lignes.push_back({i});
      continue;
    }
    aretes.emplace_back(sommet(grands[0]), sommet(grands[1]));
    releveDe.push_back(i);
  }
  // Adjacency lists (CSR).
  std::vector<u32> debut(nbSommets + 1, 0);
  for (auto [a, b] : aretes) {
    ++debut[a + 1];
    if (a != b) ++debut[b + 1];
  }
  for (u32 v = 0; v < nbSommets; ++v) debut[v + 1] += debut[v];
  std::vector<u32> voisins(debut[nbSommets]), place(debut.begin(), debut.end() - 1);
  for (u32 e = 0; e < aretes.size(); ++e) {
    auto [a, b] = aretes[e];
    voisins[place[a]++] = e;
    if (a != b) voisins[place[b]++] = e;
  }
  constexpr u32 aucun = ~0u;
  std::vector<u32> pere(nbSommets, aucun), areteDuPere(nbSommets, aucun), profondeur(nbSommets, 0);
  std::vector<char> dansArbre(aretes.size(), 0);
  std::vector<u32> file;
  for (u32 racine = 0; racine < nbSommets; ++racine) {
    if (pere[racine] != aucun) continue;
    pere[racine] = racine;
    file.assign(1, racine);
    for (std::size_t t = 0; t < file.size(); ++t) {
      const u32 v = file[t];
      for (u32 k = debut[v]; k < debut[v + 1]; ++k) {
        const u32 e = voisins[k];
        const u32 w = aretes[e].first == v ? aretes[e].second : aretes[e].first;
        if (pere[w] != aucun) continue;
        pere[w] = v;
        areteDuPere[w] = e;
        profondeur[w] = profondeur[v] + 1;
        dansArbre[e] = 1;
        file.push_back(w);
      }
    }
  }
  for (u32 e = 0; e < aretes.size(); ++e) {
    if (dansArbre[e]) continue;
    std::vector<u32> cycle{releveDe[e]};
    u32 a = aretes[e].first, b = aretes[e].second;
    while (a != b) {
      if (profondeur[a] < profondeur[b]) std::swap(a, b);
      cycle.push_back(releveDe[areteDuPere[a]]);
      a = pere[a];
    }
    lignes.push_back(std::move(cycle));
  }
  return lignes;
}

bool combiner(mpz_t facteur, const Crible& c) {
  const std::vector<std::vector<u32>> lignes = cyclesEnLignes(c);
  verifierInterruption();
  std::vector<std::vector<u32>> colonnes(lignes.size());
  for (std::size_t l = 0; l < lignes.size(); ++l)
    for (u32 r : lignes[l]) c.releves.facteurs(r, colonnes[l]);
  const auto deps = dependances(colonnes, c.taille, 64);
  colonnes = {};
  std::vector<u32> choisis;
  std::vector<Releve> utiles;
  std::unordered_map<u32, u32> place;
  for (const auto& d : deps) {
    verifierInterruption();
    // The relations of the dependency taken out of the store, numbered in their order.
    choisis.clear();
    utiles.clear();
    place.clear();
    for (u32 l : d)
      for (u32 r : lignes[l]) {
        const auto [it, neuf] = place.try_emplace(r, static_cast<u32>(utiles.size()));
        if (neuf) utiles.push_back(c.releves.releve(r));
        choisis.push_back(it->second);
      }
    if (racine(facteur, c.n, utiles, choisis, c.p)) return true;
  }
  return false;
}

}  // namespace

double tempsPrevu(int chiffres, unsigned fils) {
  // One thread, seconds, by digits (measured here); the threads divide it.
  static constexpr double uneFil[][2] = {{20, 0.005}, {30, 0.01}, {40, 0.03}, {50, 0.15},
                                         {60, 1.3},   {70, 14},   {80, 100}, {90, 800},
                                         {100, 6000}};
  double t = uneFil[0][1];
  for (std::size_t i = 1; i < std::size(uneFil); ++i) {
    if (chiffres <= uneFil[i][0]) {
      const double a = uneFil[i - 1][0], b = uneFil[i][0];
      t = std::exp(std::log(uneFil[i - 1][1]) + (chiffres - a) / (b - a) * (std::log(uneFil[i][1]) - std::log(uneFil[i - 1][1])));
      break;
    }
    t = uneFil[i][1];
  }
  return t / std::max(1u, fils);
}

namespace {

// One try of the sieve with the base partBase of the table's.
bool essayer(mpz_t facteur, mpz_srcptr n, Equipe& equipe, double partBase) {
  auto c = std::make_unique<Crible>();
  if (preparer(*c, n, facteur, partBase)) return true;
  std::vector<std::unique_ptr<Poste>> postes(equipe.taille());
  Avancement avancement("crible quadratique", static_cast<double>(c->voulues), "relations");
  const std::thread::id appelant = std::this_thread::get_id();
  std::int64_t suivant = 0;
  for (int tour = 0; tour < 4; ++tour) {
    // The A handed out until there are enough relations (the stop), or until no new
    // A can be found.
    std::atomic<int> sansA{0};
    bool epuise = false;
    const std::int64_t lot = std::int64_t{1} << 40;
    equipe.pour(lot, [&](unsigned travailleur, std::int64_t i) {
      if (!postes[travailleur]) postes[travailleur] = std::make_unique<Poste>(*c);
      Poste& poste = *postes[travailleur];
      if (traiterA(*c, poste, equipe, suivant + i)) {
        sansA.store(0);
      } else if (sansA.fetch_add(1) > 64) {
        std::lock_guard<std::mutex> v(c->m);
        epuise = true;
        equipe.arreter();
      }
      if (std::this_thread::get_id() == appelant) {
        std::lock_guard<std::mutex> v(c->m);
        avancement.fait(static_cast<double>(c->completes + c->cycles));
        avancement.montrer();
      }
    });
    verifierInterruption();
    suivant += lot;
    if (!c->assez.load()) {
      std::lock_guard<std::mutex> v(c->m);
      if (epuise) return false;  // no A left to try
    }
    // The workers' buckets and roots are not needed by the matrix step, whose child
    // process would hold them too: freed, and made again if more relations are needed.
    for (auto& poste : postes) poste.reset();
    if (combiner(facteur, *c)) return true;
    // Not enough independent dependencies: more relations.
    c->voulues += c->taille / 10 + 50;
    c->assez.store(false);
  }
  return false;
}


// The address space that RLIMIT_AS still leaves, in bytes (infinity without a limit).
double espaceLibre() {
  struct rlimit lim;
  if (::getrlimit(RLIMIT_AS, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return HUGE_VAL;
  long pages = 0;
  std::ifstream statm("/proc/self/statm");
  statm >> pages;
  return static_cast<double>(lim.rlim_cur) - static_cast<double>(pages) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// The sieve's peak of memory for a base of `base` primes on `postes` workers, in bytes
// (measured): the relations kept (about 15 a prime with the double large primes, 8
// without) and their graph, the dense matrix (in the child that solves it, three times
// its bits), each worker's roots and buckets, and a margin for the program's own.
double memoirePrevue(double base, bool doubles, unsigned postes) {
  const double releves = base * (doubles ? 15 : 8) * octetsParReleve;
  const double matrice = 3 * base * base / 8;
  const double poste = (256 << 10) + 40 * base;
  return releves + matrice + postes * poste + (4 << 20);
}

}  // namespace

bool factoriser(mpz_t facteur, mpz_srcptr n, Equipe& equipe) {
  // Under a small address space the base shrinks until its estimate fits (the relations
  // and the matrix grow with it); a try that runs out of memory all the same tries again
  // with a smaller one, down to the floor.
  const double chiffres = static_cast<double>(mpz_sizeinbase(n, 10));
  const double base = reglage(chiffres).base;
  const bool doubles = chiffres >= chiffresDoubles;
  const double libre = espaceLibre();
  double part = 1;
  while (base * part > basePlancher && memoirePrevue(base * part, doubles, equipe.taille()) > libre) part *= 0.8;
  for (;;) {
    try {
      return essayer(facteur, n, equipe, part);
    } catch (const std::bad_alloc&) {
      if (base * part <= basePlancher) throw;
    }
    part *= 0.6;
  }
}

}  // namespace premiers::arith::siqs
