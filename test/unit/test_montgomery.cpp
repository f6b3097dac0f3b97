// The modular arithmetic: the inverse modulo 2^64; products, sums and powers modulo a
// word and modulo several words, each against plain integer arithmetic (128-bit
// integers, GMP) on odd moduli at the edges and drawn at random.
#include "arith/montgomery.hpp"

#include <gtest/gtest.h>

#include <gmp.h>

#include <random>
#include <vector>

using namespace premiers;
using namespace premiers::arith;
using u64 = std::uint64_t;

namespace {

TEST(Montgomery, inverse_modulo_2_64) {
  std::mt19937_64 alea(1);
  std::vector<u64> cas = {1, 3, 5, 7, 0xFFFFFFFFFFFFFFFFull, 0x8000000000000001ull, 0xFFFFFFFFull};
  for (int i = 0; i < 10000; ++i) cas.push_back(alea() | 1);
  for (u64 q : cas) ASSERT_EQ(q * inverse64(q), 1u) << q;
  static_assert(inverse64(3) * 3 == 1);
}

// a b modulo n, a + b, a - b, a / 2 and a^e, back from Montgomery form.
TEST(Montgomery, un_mot) {
  std::mt19937_64 alea(2);
  std::vector<u64> modules = {3, 5, 0xFFFFFFFFFFFFFFC5ull, 0xFFFFFFFFFFFFFFFFull, 0x8000000000000001ull, 1000003};
  for (int i = 0; i < 200; ++i) modules.push_back(alea() | 1);
  for (u64 n : modules) {
    SCOPED_TRACE(n);
    const Montgomery m(n);
    // x in Montgomery form times 1 (not in that form) is x back.
    auto depuis = [&](u64 x) { return m.reduire(x); };
    for (int j = 0; j < 20; ++j) {
      const u64 a = alea() % n, b = alea() % n, e = alea() % 1000 + 1;
      const u64 ma = m.vers(a), mb = m.vers(b);
      EXPECT_EQ(depuis(m.mul(ma, mb)), static_cast<u64>(static_cast<u128>(a) * b % n));
      EXPECT_EQ(depuis(m.add(ma, mb)), static_cast<u64>((static_cast<u128>(a) + b) % n));
      EXPECT_EQ(depuis(m.sub(ma, mb)), static_cast<u64>((static_cast<u128>(a) + n - b) % n));
      EXPECT_EQ(m.add(m.moitie(ma), m.moitie(ma)), ma);
      u64 p = 1;
      for (u64 k = 0; k < e; ++k) p = static_cast<u64>(static_cast<u128>(p) * a % n);
      EXPECT_EQ(depuis(m.puissance(ma, e)), p);
    }
    EXPECT_EQ(depuis(m.un()), 1 % n);
    EXPECT_EQ(depuis(m.moinsUn()), n - 1);
  }
}

// Several words: a b 2^(-64 k) and q r 2^(-64) modulo n, against GMP, for 1 to 6 limbs.
TEST(Montgomery, plusieurs_mots) {
  gmp_randstate_t etat;
  gmp_randinit_default(etat);
  gmp_randseed_ui(etat, 3);
  mpz_t n, a, b, attendu, obtenu, r;
  mpz_inits(n, a, b, attendu, obtenu, r, nullptr);
  for (std::size_t k = 1; k <= 6; ++k) {
    for (int essai = 0; essai < 50; ++essai) {
      SCOPED_TRACE(testing::Message() << k << " limbs, draw " << essai);
      mpz_urandomb(n, etat, static_cast<mp_bitcnt_t>(64 * k));
      mpz_setbit(n, static_cast<mp_bitcnt_t>(64 * k - 1 - (essai % 3 == 0 ? 0 : essai % 60)));
      mpz_setbit(n, 0);
      if (essai == 0) {  // 2^(64 k) - 1: every limb full
        mpz_set_ui(n, 1);
        mpz_mul_2exp(n, n, static_cast<mp_bitcnt_t>(64 * k));
        mpz_sub_ui(n, n, 1);
      }
      std::vector<mp_limb_t> mots(k);
      for (std::size_t j = 0; j < k; ++j) mots[j] = mpz_getlimbn(n, static_cast<mp_size_t>(j));
      const MontgomeryMots m(mots);
      mpz_urandomm(a, etat, n);
      mpz_urandomm(b, etat, n);
      std::vector<mp_limb_t> va(k), vb(k), vr(k), travail(2 * k), t(k + 1);
      for (std::size_t j = 0; j < k; ++j) {
        va[j] = mpz_getlimbn(a, static_cast<mp_size_t>(j));
        vb[j] = mpz_getlimbn(b, static_cast<mp_size_t>(j));
      }
      // R = 2^(64 k): a b / R modulo n.
      mpz_set_ui(r, 1);
      mpz_mul_2exp(r, r, static_cast<mp_bitcnt_t>(64 * k));
      mpz_invert(r, r, n);
      mpz_mul(attendu, a, b);
      mpz_mul(attendu, attendu, r);
      mpz_mod(attendu, attendu, n);
      m.mul(vr.data(), va.data(), vb.data(), travail.data());
      mpz_roinit_n(obtenu, vr.data(), static_cast<mp_size_t>(k));
      EXPECT_EQ(mpz_cmp(obtenu, attendu), 0);
      m.mul(va.data(), va.data(), va.data(), travail.data());  // the square, in place
      mpz_mul(attendu, a, a);
      mpz_mul(attendu, attendu, r);
      mpz_mod(attendu, attendu, n);
      mpz_roinit_n(obtenu, va.data(), static_cast<mp_size_t>(k));
      EXPECT_EQ(mpz_cmp(obtenu, attendu), 0);
      // One limb q: b q / 2^64 modulo n.
      const mp_limb_t q = mpz_getlimbn(a, 0) | 1;
      t[k] = mpn_mul_1(t.data(), vb.data(), static_cast<mp_size_t>(k), q);
      m.reduireMot(t.data());
      mpz_set_ui(r, 1);
      mpz_mul_2exp(r, r, 64);
      mpz_invert(r, r, n);
      mpz_mul_ui(attendu, b, q);
      mpz_mul(attendu, attendu, r);
      mpz_mod(attendu, attendu, n);
      mpz_roinit_n(obtenu, t.data() + 1, static_cast<mp_size_t>(k));
      EXPECT_EQ(mpz_cmp(obtenu, attendu), 0);
    }
  }
  mpz_clears(n, a, b, attendu, obtenu, r, nullptr);
  gmp_randclear(etat);
}

}  // namespace
