/// @file  courbes.cpp
/// @brief ECM on GMP's limbs: residues in Montgomery form, the curve By^2 = x^3 + Ax^2 + x
///        in X:Z coordinates (doubling and differential addition, no inversion), the first
///        stage up to B1 by one ladder over the product of the prime powers up to B1, the
///        second stage over the primes up to B2, two primes i D - j and i D + j for each
///        product term.
#include "arith/courbes.hpp"

#include "arith/generateur.hpp"
#include "arith/montgomery.hpp"
#include "arith/mpz.hpp"

#include <gmp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

namespace premiers::arith {

namespace {

using Membre = mp_limb_t;

// The first stage's bound, the second's, the giant step and the number of curves:
// factors of 40 bits are found by these curves in most cases (by each curve in about
// one case out of ten), factors of 30 bits almost always.
constexpr unsigned long B1 = 2000;
constexpr unsigned long B2 = 100000;
constexpr unsigned long D = 210;
constexpr int nombreCourbes = 24;
static_assert(B1 / D >= 2, "the giant steps start from (B1 / D - 1) D");

// Residues modulo the odd n of k limbs, kept as x 2^(64 k) modulo n, k limbs each
// (arith/montgomery), with n as an integer.
class Anneau {
 public:
  explicit Anneau(mpz_srcptr n) : k_(mpz_size(n)), m_(membres(n)), t_(2 * k_) { mpz_set(nEntier_, n); }

  std::size_t k() const { return k_; }
  mpz_srcptr n() const { return nEntier_; }

  // r = a b / 2^(64 k) modulo n; r may be a or b.
  void mul(Membre* r, const Membre* a, const Membre* b) { m_.mul(r, a, b, t_.data()); }
  void add(Membre* r, const Membre* a, const Membre* b) const { m_.add(r, a, b); }
  void sub(Membre* r, const Membre* a, const Membre* b) const { m_.sub(r, a, b); }

  // x (0 <= x < n) into r, in Montgomery form.
  void vers(Membre* r, mpz_srcptr x) const {
    Mpz t;
    mpz_mul_2exp(t, x, 64 * k_);
    mpz_mod(t, t, nEntier_);
    for (std::size_t j = 0; j < k_; ++j) r[j] = mpz_getlimbn(t, static_cast<mp_size_t>(j));
  }

  // The residue of r as an integer (still in Montgomery form: a unit times it).
  void entier(mpz_ptr x, const Membre* r) const {
    mpz_t vue;
    mpz_roinit_n(vue, r, static_cast<mp_size_t>(k_));
    mpz_set(x, vue);
  }

 private:
  static std::vector<Membre> membres(mpz_srcptr n) {
    std::vector<Membre> v(mpz_size(n));
    for (std::size_t j = 0; j < v.size(); ++j) v[j] = mpz_getlimbn(n, static_cast<mp_size_t>(j));
    return v;
  }

  std::size_t k_;
  MontgomeryMots m_;
  std::vector<Membre> t_;
  Mpz nEntier_;
};

// A point in X:Z coordinates, 2 k limbs.
struct Point {
  explicit Point(std::size_t membres) : v(2 * membres), k(membres) {}
  Membre* x() { return v.data(); }
  Membre* z() { return v.data() + k; }
  const Membre* x() const { return v.data(); }
  const Membre* z() const { return v.data() + k; }
  std::vector<Membre> v;
  std::size_t k;
};

// The curve's arithmetic, with its work residues.
class Courbe {
 public:
  Courbe(Anneau& a, const std::vector<Membre>& a24) : a_(a), a24_(a24), t_(6 * a.k()) {}

  // r = 2 p; r may be p.
  void doubler(Point& r, const Point& p) {
    Membre *s = t(0), *d = t(1), *u = t(2);
    a_.add(s, p.x(), p.z());
    a_.sub(d, p.x(), p.z());
    a_.mul(s, s, s);  // (X + Z)^2
    a_.mul(d, d, d);  // (X - Z)^2
    a_.mul(r.x(), s, d);
    a_.sub(s, s, d);  // 4 X Z
    a_.mul(u, a24_.data(), s);
    a_.add(u, u, d);
    a_.mul(r.z(), s, u);
  }

  // r = p + q, given e = p - q; r may be p or q, not e.
  void ajouter(Point& r, const Point& p, const Point& q, const Point& e) {
    Membre *a = t(0), *b = t(1), *u = t(2), *v = t(3);
    a_.sub(a, p.x(), p.z());
    a_.add(b, q.x(), q.z());
    a_.mul(u, a, b);
    a_.add(a, p.x(), p.z());
    a_.sub(b, q.x(), q.z());
    a_.mul(v, a, b);
    a_.add(a, u, v);
    a_.sub(b, u, v);
    a_.mul(a, a, a);
    a_.mul(b, b, b);
    a_.mul(r.x(), e.z(), a);
    a_.mul(r.z(), e.x(), b);
  }

  // r = m p for m >= 1 (the ladder: R1 - R0 = p throughout); r is not p.
  template <typename Bits>
  void multiplier(Point& r, const Point& p, long nombreBits, Bits bit) {
    Point& r0 = r;
    Point r1(a_.k());
    r0.v = p.v;
    doubler(r1, p);
    for (long b = nombreBits - 2; b >= 0; --b) {
      if (bit(b)) {
        ajouter(r0, r0, r1, p);
        doubler(r1, r1);
      } else {
        ajouter(r1, r0, r1, p);
        doubler(r0, r0);
      }
    }
  }

  void multiplier(Point& r, const Point& p, mpz_srcptr m) {
    multiplier(r, p, static_cast<long>(mpz_sizeinbase(m, 2)), [m](long b) { return mpz_tstbit(m, static_cast<mp_bitcnt_t>(b)) != 0; });
  }
  void multiplier(Point& r, const Point& p, unsigned long m) {
    long bits = 0;
    while (bits < 64 && (m >> bits) != 0) ++bits;
    multiplier(r, p, bits, [m](long b) { return ((m >> b) & 1) != 0; });
  }

 private:
  Membre* t(int j) { return t_.data() + static_cast<std::size_t>(j) * a_.k(); }

  Anneau& a_;
  const std::vector<Membre>& a24_;
  std::vector<Membre> t_;
};

// The product of the largest powers of the primes up to B1 that are at most B1.
const Mpz& produitPremiereEtape() {
  static const Mpz* k = [] {
    auto* p = new Mpz;
    mpz_set_ui(*p, 1);
    Generateur premiers(2, B1);
    for (unsigned long q; (q = premiers.suivant()) != 0;) {
      unsigned long puissance = q;
      while (puissance <= B1 / q) puissance *= q;
      mpz_mul_ui(*p, *p, puissance);
    }
    return p;
  }();
  return *k;
}

// The second stage's plan: the odd j < D / 2 prime to D (the baby steps), and for each
// giant step i from i0 on, which of them make i D - j or i D + j a prime in (B1, B2].
struct Plan {
  std::vector<unsigned long> petits;
  unsigned long i0 = 0;
  std::vector<std::uint32_t> masques;  // one per giant step, bit b for petits[b]
};

const Plan& plan() {
  static const Plan* p = [] {
    auto* r = new Plan;
    std::vector<bool> premier(B2 + 1, false);  // the primes of (B1, B2]
    Generateur premiers(B1 + 1, B2);
    for (unsigned long q; (q = premiers.suivant()) != 0;) premier[q] = true;
    auto premierEntre = [&](unsigned long q) { return q <= B2 && premier[q]; };
    for (unsigned long j = 1; j < D / 2; j += 2)
      if (std::gcd(j, D) == 1) r->petits.push_back(j);
    r->i0 = B1 / D;
    for (unsigned long i = r->i0; i * D <= B2 + D; ++i) {
      std::uint32_t m = 0;
      for (std::size_t b = 0; b < r->petits.size(); ++b)
        if (premierEntre(i * D - r->petits[b]) || premierEntre(i * D + r->petits[b])) m |= std::uint32_t{1} << b;
      r->masques.push_back(m);
    }
    return r;
  }();
  return *p;
}

// Whether g (a gcd with n) is a proper factor.
bool propre(mpz_srcptr g, mpz_srcptr n) { return mpz_cmp_ui(g, 1) != 0 && mpz_cmp(g, n) != 0; }

// Suyama's curve of parameter sigma: u = sigma^2 - 5, v = 4 sigma, the point (u^3 : v^3)
// into p and (A + 2) / 4 = (v - u)^3 (3 u + v) / (16 u^3 v) into a24, in Montgomery form.
// False when 16 u^3 v has no inverse modulo n, its gcd with n into f.
bool suyama(Anneau& anneau, unsigned long sigma, std::vector<Membre>& a24, Point& p, mpz_ptr f) {
  mpz_srcptr n = anneau.n();
  Mpz u, v, x0, z0, num, den, t;
  mpz_set_ui(u, sigma);
  mpz_mul(u, u, u);
  mpz_sub_ui(u, u, 5);
  mpz_set_ui(v, 4 * sigma);
  mpz_powm_ui(x0, u, 3, n);
  mpz_powm_ui(z0, v, 3, n);
  mpz_sub(t, v, u);
  mpz_mod(t, t, n);
  mpz_powm_ui(num, t, 3, n);
  mpz_mul_ui(t, u, 3);
  mpz_add(t, t, v);
  mpz_mul(num, num, t);
  mpz_mod(num, num, n);
  mpz_mul(den, x0, v);
  mpz_mul_ui(den, den, 16);
  mpz_mod(den, den, n);
  if (mpz_invert(t, den, n) == 0) {
    mpz_gcd(f, den, n);
    return false;
  }
  mpz_mul(num, num, t);
  mpz_mod(num, num, n);
  a24.resize(anneau.k());
  anneau.vers(a24.data(), num);
  anneau.vers(p.x(), x0);
  anneau.vers(p.z(), z0);
  return true;
}

// The x of the baby steps j Q of the plan (odd j below D / 2), with Z = 1, into xs; false
// when a Z has no inverse modulo n, its gcd with n into f.
bool petitsPas(Anneau& anneau, Courbe& courbe, const Point& q, std::vector<std::vector<Membre>>& xs, mpz_ptr f) {
  mpz_srcptr n = anneau.n();
  const std::size_t k = anneau.k();
  std::vector<Point> impairs;  // Q, 3 Q, 5 Q, ... below D / 2
  impairs.reserve(D / 4 + 1);
  impairs.push_back(q);
  Point deux(k);
  courbe.doubler(deux, q);
  for (unsigned long j = 3; j < D / 2; j += 2) {
    Point s(k);
    if (j == 3)
      courbe.ajouter(s, impairs.back(), deux, q);
    else
      courbe.ajouter(s, impairs.back(), deux, impairs[impairs.size() - 2]);
    impairs.push_back(std::move(s));
  }
  Mpz zi, t;
  for (unsigned long j : plan().petits) {
    const Point& s = impairs[(j - 1) / 2];
    anneau.entier(zi, s.z());
    if (mpz_invert(zi, zi, n) == 0) {
      mpz_gcd(f, zi, n);
      return false;
    }
    // (X 2^64k) / (Z 2^64k) is x itself, which vers puts in Montgomery form.
    anneau.entier(t, s.x());
    mpz_mul(t, t, zi);
    mpz_mod(t, t, n);
    xs.emplace_back(k);
    anneau.vers(xs.back().data(), t);
  }
  return true;
}

// The second stage from Q: the giant steps i D Q one after the other, and the product of
// X_i - x_j Z_i over the plan; its gcd with n into f.
void secondeEtape(Anneau& anneau, Courbe& courbe, const Point& q, const std::vector<std::vector<Membre>>& xs,
                  mpz_ptr f) {
  const std::size_t k = anneau.k();
  const Plan& pl = plan();
  Point pas(k), avant(k), courant(k), suivant(k);
  courbe.multiplier(pas, q, D);
  courbe.multiplier(avant, q, (pl.i0 - 1) * D);
  courbe.multiplier(courant, q, pl.i0 * D);
  std::vector<Membre> produit(k), terme(k);
  Mpz t;
  mpz_set_ui(t, 1);
  anneau.vers(produit.data(), t);
  for (std::uint32_t masque : pl.masques) {
    for (std::size_t b = 0; masque != 0; ++b, masque >>= 1) {
      if ((masque & 1) == 0) continue;
      anneau.mul(terme.data(), xs[b].data(), courant.z());
      anneau.sub(terme.data(), courant.x(), terme.data());
      anneau.mul(produit.data(), produit.data(), terme.data());
    }
    courbe.ajouter(suivant, courant, pas, avant);
    std::swap(avant.v, courant.v);
    std::swap(courant.v, suivant.v);
  }
  anneau.entier(t, produit.data());
  mpz_gcd(f, t, anneau.n());
}

// One curve of parameter sigma: a proper factor into f, or false.
bool essayerCourbe(Anneau& anneau, unsigned long sigma, mpz_ptr f) {
  mpz_srcptr n = anneau.n();
  const std::size_t k = anneau.k();
  std::vector<Membre> a24;
  Point p(k), q(k);
  if (!suyama(anneau, sigma, a24, p, f)) return propre(f, n);
  Courbe courbe(anneau, a24);

  // First stage.
  courbe.multiplier(q, p, produitPremiereEtape());
  Mpz t;
  anneau.entier(t, q.z());
  mpz_gcd(f, t, n);
  if (mpz_cmp_ui(f, 1) != 0) return propre(f, n);

  // Second stage, from the baby steps with Z = 1.
  std::vector<std::vector<Membre>> xs;
  if (!petitsPas(anneau, courbe, q, xs, f)) return propre(f, n);
  secondeEtape(anneau, courbe, q, xs, f);
  return propre(f, n);
}

}  // namespace

NTL::ZZ facteurParCourbes(const NTL::ZZ& n) {
  // n's bytes into GMP and back: NTL keeps its own representation.
  const long octets = NTL::NumBytes(n);
  std::vector<unsigned char> b(static_cast<std::size_t>(octets));
  NTL::BytesFromZZ(b.data(), n, octets);
  Mpz m, f;
  mpz_import(m, b.size(), -1, 1, 0, 0, b.data());
  Anneau anneau(m);
  for (int c = 0; c < nombreCourbes; ++c) {
    if (!essayerCourbe(anneau, 6 + static_cast<unsigned long>(c), f)) continue;
    std::vector<unsigned char> s((mpz_sizeinbase(f, 2) + 7) / 8);
    std::size_t ecrits = 0;
    mpz_export(s.data(), &ecrits, -1, 1, 0, 0, f);
    return NTL::ZZFromBytes(s.data(), static_cast<long>(ecrits));
  }
  return NTL::ZZ(0);
}

}  // namespace premiers::arith
