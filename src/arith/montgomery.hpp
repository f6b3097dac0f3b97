/// @file  montgomery.hpp
/// @brief The program's one modular arithmetic: the inverse modulo 2^64, residues modulo
///        an odd word in Montgomery form (the factorisation below 2^64), and residues
///        modulo an odd number of several words on GMP's limbs (ECM, the bounded factor
///        search).
#ifndef PREMIERS_MONTGOMERY_HPP
#define PREMIERS_MONTGOMERY_HPP

#include "base/entiers.hpp"

#include <gmp.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace premiers::arith {

/// The inverse of an odd q modulo 2^64: (3q) xor 2 is exact to 5 bits, and each step of
/// Newton's iteration doubles the exact bits. A few multiplications, which the compiler
/// spreads over vector lanes in a loop.
constexpr std::uint64_t inverse64(std::uint64_t q) {
  std::uint64_t inv = (3 * q) ^ 2;
  for (int k = 0; k < 4; ++k) inv *= 2 - q * inv;
  return inv;
}

/// Arithmetic modulo an odd n < 2^64 in Montgomery form: x stands for x * 2^64 modulo n.
class Montgomery {
 public:
  using u64 = std::uint64_t;
  explicit Montgomery(u64 n) : n_(n), inverse_(inverse64(n)), un_((0 - n) % n) {}

  u64 module() const { return n_; }
  u64 un() const { return un_; }  // 1
  u64 moinsUn() const { return n_ - un_; }

  /// t / 2^64 modulo n, for t < n * 2^64.
  u64 reduire(u128 t) const {
    const auto haut = static_cast<u64>(t >> 64);
    const u64 m = static_cast<u64>(t) * inverse_;
    const auto mn = static_cast<u64>((static_cast<u128>(m) * n_) >> 64);
    return haut >= mn ? haut - mn : haut - mn + n_;
  }
  u64 mul(u64 a, u64 b) const { return reduire(static_cast<u128>(a) * b); }
  u64 add(u64 a, u64 b) const { return a >= n_ - b ? a - (n_ - b) : a + b; }
  u64 sub(u64 a, u64 b) const { return a >= b ? a - b : a - b + n_; }
  u64 moitie(u64 a) const { return (a & 1) == 0 ? a >> 1 : (a >> 1) + (n_ >> 1) + 1; }

  /// x (any value below 2^64) in Montgomery form.
  u64 vers(u64 x) const { return static_cast<u64>((static_cast<u128>(x % n_) << 64) % n_); }

  /// base^e, e >= 1.
  u64 puissance(u64 base, u64 e) const {
    u64 r = base;
    for (int bit = 62 - std::countl_zero(e); bit >= 0; --bit) {
      r = mul(r, r);
      if ((e >> bit) & 1) r = mul(r, base);
    }
    return r;
  }

 private:
  u64 n_, inverse_, un_;
};

/// Residues modulo an odd n of k limbs (GMP's mpn layer), k limbs each, kept as
/// x 2^(64 k) modulo n by the full product, or multiplied by one limb at a time (each step
/// a factor 2^-64 more: a unit, which changes no gcd with n).
class MontgomeryMots {
 public:
  using Membre = mp_limb_t;
  /// n's limbs, least significant first (the last one not 0, n odd).
  explicit MontgomeryMots(std::vector<Membre> n);

  std::size_t k() const { return n_.size(); }
  const Membre* n() const { return n_.data(); }

  /// r = a b / 2^(64 k) modulo n (a, b < n); r may be a or b; travail: 2 k limbs.
  void mul(Membre* r, const Membre* a, const Membre* b, Membre* travail) const;

  /// t (k + 1 limbs, below n 2^64) becomes (t / 2^64) modulo n, in its upper k limbs.
  void reduireMot(Membre* t) const {
    const auto k = static_cast<mp_size_t>(n_.size());
    const Membre m = t[0] * moinsInverse_;
    const Membre retenue = mpn_addmul_1(t, n_.data(), k, m);  // t[0] becomes 0
    const Membre haut = t[n_.size()] + retenue;
    const bool debord = haut < retenue;
    t[n_.size()] = haut;
    Membre* resultat = t + 1;
    // (t + m n) / 2^64 < 2 n: one subtraction at most.
    if (debord || mpn_cmp(resultat, n_.data(), k) >= 0) mpn_sub_n(resultat, resultat, n_.data(), k);
  }

  void add(Membre* r, const Membre* a, const Membre* b) const {
    const auto k = static_cast<mp_size_t>(n_.size());
    if (mpn_add_n(r, a, b, k) != 0 || mpn_cmp(r, n_.data(), k) >= 0) mpn_sub_n(r, r, n_.data(), k);
  }

  void sub(Membre* r, const Membre* a, const Membre* b) const {
    const auto k = static_cast<mp_size_t>(n_.size());
    if (mpn_sub_n(r, a, b, k) != 0) mpn_add_n(r, r, n_.data(), k);
  }

 private:
  std::vector<Membre> n_;
  Membre moinsInverse_;  // -1/n modulo 2^64
};

}  // namespace premiers::arith

#endif
