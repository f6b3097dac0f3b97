/// @file  montgomery.cpp
/// @brief The product of two residues of several limbs: GMP's product, then the
///        reduction a limb at a time.
#include "arith/montgomery.hpp"

#include <algorithm>
#include <utility>

namespace premiers::arith {

MontgomeryMots::MontgomeryMots(std::vector<Membre> n) : n_(std::move(n)), moinsInverse_(0 - inverse64(n_[0])) {}

void MontgomeryMots::mul(Membre* r, const Membre* a, const Membre* b, Membre* t) const {
  const auto k = static_cast<mp_size_t>(n_.size());
  if (a == b)
    mpn_sqr(t, a, k);
  else
    mpn_mul_n(t, a, b, k);
  Membre haut = 0;  // what the reduction carries out of t's 2 k limbs
  for (mp_size_t i = 0; i < k; ++i) {
    const Membre c = mpn_addmul_1(t + i, n_.data(), k, t[i] * moinsInverse_);
    haut += mpn_add_1(t + i + k, t + i + k, k - i, c);
  }
  // (t + m n) / 2^(64 k) < 2 n: one subtraction at most.
  Membre* resultat = t + k;
  if (haut != 0 || mpn_cmp(resultat, n_.data(), k) >= 0)
    mpn_sub_n(r, resultat, n_.data(), k);
  else
    std::copy(resultat, resultat + k, r);
}

}  // namespace premiers::arith
