/// @file  siqs_base.cpp
/// @brief The sieve's parameters by size, the multiplier by the Knuth-Schroeppel
///        function, the factor base and its tables, the shape of the polynomials' A; and
///        the arithmetic of words the sieve needs (inverse, square root modulo a prime).
#include "arith/siqs_crible.hpp"

#include <algorithm>
#include <cmath>
#include <random>

namespace premiers::arith::siqs {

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

namespace {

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
constexpr Reglage reglages[] = {
    {18, 80, 1, 30},        {25, 150, 1, 30},      {30, 220, 1, 40},     {35, 320, 1, 60},
    {40, 600, 1, 80},       {45, 800, 2, 100},     {50, 1400, 2, 150},   {55, 2800, 2, 150},
    {60, 4500, 4, 150},     {65, 7000, 4, 150},    {70, 10000, 6, 150},  {75, 12000, 6, 150},
    {80, 16500, 8, 150},    {85, 24000, 8, 150},   {90, 34000, 10, 150}, {95, 48000, 12, 150},
    {100, 64000, 14, 150},  {110, 100000, 16, 150},
};

}  // namespace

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

namespace {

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

// The factor base: -1, 2, then the odd primes where kN is a square (and those dividing
// k), voulus in all; a prime dividing n goes to facteur (true).
bool construireBase(Crible& c, mpz_srcptr n, mpz_t facteur, u32 voulus) {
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
  return false;
}

// The interval, the primes left out of the sieve and those of the buckets, the large
// prime bounds.
void fixerIntervalle(Crible& c, const Reglage& r, bool doubles) {
  const u32 pmax = c.p.back();
  c.blocs = static_cast<u32>(std::max(1.0, r.blocs));
  c.M = c.blocs * tailleBloc / 2;
  c.debutCrible = 2;
  while (c.debutCrible < c.taille && c.p[c.debutCrible] < 100) ++c.debutCrible;
  c.debutGrand = c.debutCrible;
  while (c.debutGrand < c.taille && c.p[c.debutGrand] < seuilSeaux()) ++c.debutGrand;
  c.grand1 = static_cast<u64>(r.multGrand * pmax);
  c.grand2 = doubles ? c.grand1 * c.grand1 / 16 : 0;
}

// The threshold: log2 of the values (M sqrt(kN / 2)), less the large primes allowed,
// less what the primes left out of the sieve bring on average. Sets the starting byte;
// returns the scale of the logarithms.
double fixerSeuil(Crible& c, double chiffres, bool doubles) {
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
  c.echelle = echelle;
  // The rest of a candidate, once the primes that are not sieved are divided out, has at
  // most the bits of its value less what the sieve brought; 4 bits more for the rounded
  // logarithms.
  c.bitsReste = std::log2(static_cast<double>(doubles ? c.grand2 : c.grand1)) + 4;
  return echelle;
}

// The tables of the base: the divisibility test by multiplication, the scaled logarithms.
void remplirTables(Crible& c, double echelle) {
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
}

// A = q_1 ... q_s near sqrt(2 kN) / M, its primes near 2000 (smaller for small n).
void choisirFormeA(Crible& c) {
  const double lkn = static_cast<double>(mpz_sizeinbase(c.kn, 2));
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
}

}  // namespace

bool preparer(Crible& c, mpz_srcptr n, mpz_t facteur, double partBase) {
  mpz_set(c.n, n);
  const double chiffres = static_cast<double>(mpz_sizeinbase(n, 10));
  const Reglage r = reglage(chiffres);

  std::vector<u32> petits = premiersJusqua(1000);
  c.k = multiplicateur(n, petits);
  mpz_mul_ui(c.kn, n, c.k);
  const u32 voulus = std::min<u32>(static_cast<u32>(std::max(basePlancher, r.base * partBase)), maxBase);
  if (construireBase(c, n, facteur, voulus)) return true;
  const bool doubles = chiffres >= chiffresDoubles;
  fixerIntervalle(c, r, doubles);
  remplirTables(c, fixerSeuil(c, chiffres, doubles));
  choisirFormeA(c);
  c.voulues = c.taille + 96;
  std::random_device alea;
  c.graine = (static_cast<u64>(alea()) << 32) ^ alea();
  c.parent.assign(1, 0);
  return false;
}

}  // namespace premiers::arith::siqs
