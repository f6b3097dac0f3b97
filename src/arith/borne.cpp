/// @file  borne.cpp
/// @brief The bounded search for the smallest prime factor: the primes come from the sieve
///        kernel window by window; the primes of a window are multiplied into a residue
///        modulo n by Montgomery steps (a limb per step, GMP's mpn layer), and only a window
///        whose residue shares a factor with n is tried prime by prime.
#include "arith/borne.hpp"

#include "arith/courbes.hpp"
#include "arith/facteurs.hpp"
#include "store/messages.hpp"
#include "store/noyau.hpp"

#include <gmp.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>
#include <string>
#include <vector>

namespace premiers::arith {

namespace {

using u32 = std::uint32_t;

// Odd numbers per window of the parallel search: 8 Mi of them, 1 MiB of bits. The windows
// before it grow from 16 Ki to 1 Mi odd numbers (the many numbers with a small factor
// stop early; their lists of primes stay small).
constexpr std::size_t bitsFenetre = std::size_t{1} << 23;
constexpr std::size_t bitsPremiereFenetre = std::size_t{1} << 14;
constexpr std::size_t bitsFenetreSequentielle = std::size_t{1} << 20;

// The small searches and the hand-over to a full factorisation.
constexpr u64 petiteBorne = u64{1} << 20;

// n's limbs, least significant first.
std::vector<mp_limb_t> membres(const NTL::ZZ& n) {
  const long octets = NTL::NumBytes(n);
  std::vector<unsigned char> b(static_cast<std::size_t>((octets + 7) / 8) * 8, 0);
  NTL::BytesFromZZ(b.data(), n, static_cast<long>(b.size()));
  std::vector<mp_limb_t> m(b.size() / 8, 0);
  for (std::size_t j = 0; j < m.size(); ++j)
    for (int o = 7; o >= 0; --o) m[j] = (m[j] << 8) | b[j * 8 + static_cast<std::size_t>(o)];
  return m;
}

// Products of primes modulo an odd n, kept as r * 2^(-64 k) for k steps (a unit factor,
// which changes no gcd with n).
class Produit {
 public:
  explicit Produit(const NTL::ZZ& n)
      : n_(membres(n)), a_(n_.size() + 1, 0), b_(n_.size() + 1, 0), r_(a_.data() + 1), t_(b_.data()) {
    // -1/n modulo 2^64 by Newton's iteration (each step doubles the exact bits).
    const mp_limb_t n0 = n_[0];
    mp_limb_t inv = n0;
    for (int k = 0; k < 6; ++k) inv *= 2 - n0 * inv;
    moinsInverse_ = -inv;
    reinitialiser();
  }

  void reinitialiser() {
    std::fill(r_, r_ + n_.size(), 0);
    r_[0] = 1;
  }

  // r <- r * q / 2^64 modulo n (q < 2^64, r < n before and after). The result is left in
  // the upper limbs of the product, which become r: no copy.
  void multiplier(mp_limb_t q) {
    const auto k = static_cast<mp_size_t>(n_.size());
    t_[n_.size()] = mpn_mul_1(t_, r_, k, q);
    const mp_limb_t m = t_[0] * moinsInverse_;
    const mp_limb_t retenue = mpn_addmul_1(t_, n_.data(), k, m);  // t_[0] becomes 0
    const mp_limb_t haut = t_[n_.size()] + retenue;
    const bool debord = haut < retenue;
    t_[n_.size()] = haut;
    mp_limb_t* resultat = t_ + 1;
    // (t + m n) / 2^64 < 2 n: one subtraction at most.
    if (debord || mpn_cmp(resultat, n_.data(), k) >= 0) mpn_sub_n(resultat, resultat, n_.data(), k);
    t_ = r_ - 1;
    r_ = resultat;
  }

  // Whether the product shares a factor with n (a zero residue does: n divides it).
  bool partageUnFacteur() const {
    mpz_t r, n, g;
    mpz_init(g);
    mpz_roinit_n(r, r_, static_cast<mp_size_t>(n_.size()));
    mpz_roinit_n(n, n_.data(), static_cast<mp_size_t>(n_.size()));
    mpz_gcd(g, r, n);
    const bool partage = mpz_cmp_ui(g, 1) != 0;
    mpz_clear(g);
    return partage;
  }

 private:
  std::vector<mp_limb_t> n_, a_, b_;  // the two buffers of k + 1 limbs
  mp_limb_t* r_;                      // r, the upper k limbs of one buffer
  mp_limb_t* t_;                      // the other buffer, for the next product
  mp_limb_t moinsInverse_ = 0;
};

// The odd primes of the window of nbBits odd numbers from base (1 modulo 128), sieved by
// criblants (every prime whose square is at most the window's end).
void fenetre(u64 base, std::size_t nbBits, const std::vector<u32>& criblants, std::vector<u64>& mots,
             std::vector<u32>& decalages, std::vector<u64>& sortie) {
  if (mots.size() < noyau::motsPour(nbBits)) mots.resize(noyau::motsPour(nbBits));
  noyau::preCribler(mots.data(), nbBits, base);
  noyau::cribler(mots.data(), nbBits, base, criblants.data(), criblants.size(), decalages);
  sortie.clear();
  for (std::size_t w = 0; w < noyau::motsPour(nbBits); ++w)
    for (u64 x = mots[w]; x != 0; x &= x - 1)
      sortie.push_back(base + 2 * (w * 64 + static_cast<std::size_t>(__builtin_ctzll(x))));
}

// The sieving primes, below 2^32, sieved on demand from the primes below 2^16 and kept for
// the whole session: most searches need only the first few.
class Criblants {
 public:
  static Criblants& partages() {
    static Criblants c;
    return c;
  }

  // Every prime whose square is at most fin (fin < 2^64), and more.
  const std::vector<u32>& jusqua(u64 fin) {
    while (u64{jusqua_} * jusqua_ < fin && base_ < (u64{1} << 32)) {
      fenetre(base_, bits_, petits_, mots_, decalages_, tampon_);
      base_ += 2 * bits_;
      bits_ = std::min(2 * bits_, bitsFenetreSequentielle);
      for (u64 p : tampon_)
        if (p < (u64{1} << 32)) liste_.push_back(static_cast<u32>(p));
      jusqua_ = base_ - 2 >= (u64{1} << 32) ? ~u32{0} : static_cast<u32>(base_ - 2);
    }
    return liste_;
  }

 private:
  Criblants() {
    std::vector<bool> compose(1 << 16, false);
    for (u32 p = 2; p < (1u << 16); ++p) {
      if (compose[p]) continue;
      petits_.push_back(p);
      for (u32 m = p * p; m < (1u << 16); m += p) compose[m] = true;
    }
  }

  std::vector<u32> petits_, liste_, decalages_;
  std::vector<u64> mots_, tampon_;
  u64 base_ = 1;
  std::size_t bits_ = bitsPremiereFenetre;
  u32 jusqua_ = 0;
};

// The primes from 3 on, window after window, the first windows small.
class Premiers {
 public:
  // The primes of the next window, ascending.
  const std::vector<u64>& suivants() {
    fenetre(base_, bits_, Criblants::partages().jusqua(base_ + 2 * (bits_ - 1)), mots_, decalages_, sortie_);
    base_ += 2 * bits_;
    bits_ = std::min(2 * bits_, bitsFenetreSequentielle);
    return sortie_;
  }

  // Where the next window starts, and whether the windows have reached their full size.
  u64 base() const { return base_; }
  bool pleineTaille() const { return bits_ == bitsFenetreSequentielle; }

 private:
  std::vector<u64> mots_, sortie_;
  std::vector<u32> decalages_;
  u64 base_ = 1;
  std::size_t bits_ = bitsPremiereFenetre;
};

// The smallest of the prime factors that ECM finds quickly (factors of up to about 40
// bits, in a tenth of a second at most on a 70-digit number; n has none below 2^20), each
// proven prime; 0 when it finds none. The exact smallest factor when the factorisation
// comes out complete (complete set).
NTL::ZZ facteurRapide(const NTL::ZZ& n, bool& complete) {
  std::vector<NTL::ZZ> aFendre{n}, premiers;
  bool entiere = true;
  while (!aFendre.empty()) {
    const NTL::ZZ x = aFendre.back();
    aFendre.pop_back();
    if (estPremier(x)) {
      premiers.push_back(x);
      continue;
    }
    if (NTL::NumBits(x) <= 64) {
      for (const Facteur64& f : factoriser64(static_cast<u64>(NTL::to_ulong(x))))
        premiers.push_back(NTL::conv<NTL::ZZ>(static_cast<unsigned long>(f.premier)));
      continue;
    }
    const NTL::ZZ f = facteurParCourbes(x);
    if (f == 0) {
      entiere = false;
      continue;
    }
    aFendre.push_back(f);
    aFendre.push_back(x / f);
  }
  complete = entiere;
  return premiers.empty() ? NTL::ZZ(0) : *std::min_element(premiers.begin(), premiers.end());
}

// Multiplies the primes of lot up to limite into produit (reset first), packed a few to a
// limb; returns how many there were.
std::size_t multiplierLot(Produit& produit, const std::vector<u64>& lot, u64 limite) {
  produit.reinitialiser();
  std::size_t fin = 0;
  mp_limb_t q = 1;
  for (; fin < lot.size() && lot[fin] <= limite; ++fin) {
    if (q > ~mp_limb_t{0} / lot[fin]) {
      produit.multiplier(q);
      q = 1;
    }
    q *= lot[fin];
  }
  produit.multiplier(q);
  return fin;
}

// The first of the primes lot[0 .. fin) that divides n, 0 when none does.
u64 premierDiviseur(const NTL::ZZ& n, const std::vector<u64>& lot, std::size_t fin) {
  for (std::size_t j = 0; j < fin; ++j)
    if (NTL::rem(n, static_cast<long>(lot[j])) == 0) return lot[j];
  return 0;
}

// Multiplies the primes of the sieved window (nbBits odd numbers from base) up to limite
// into produit (reset first), straight from the bits: no allocation, for the threads.
// Whether the window reaches past limite.
bool multiplierFenetre(Produit& produit, const std::vector<u64>& mots, std::size_t nbBits, u64 base, u64 limite) {
  produit.reinitialiser();
  mp_limb_t q = 1;
  for (std::size_t w = 0; w < noyau::motsPour(nbBits); ++w)
    for (u64 x = mots[w]; x != 0; x &= x - 1) {
      const u64 p = base + 2 * (w * 64 + static_cast<std::size_t>(__builtin_ctzll(x)));
      if (p > limite) {
        produit.multiplier(q);
        return true;
      }
      if (q > ~mp_limb_t{0} / p) {
        produit.multiplier(q);
        q = 1;
      }
      q *= p;
    }
  produit.multiplier(q);
  return false;
}

// The full-size windows from base on, several at once on the machine's cores (fewer when
// threads or their buffers cannot be had, one at the least): the smallest prime up to
// limite that divides n, else 0. The threads only sieve and multiply into buffers made
// beforehand; the gcds are taken here, and a window whose product shares a factor with n
// is sieved again and tried prime by prime.
u64 balayerEnParallele(const NTL::ZZ& n, u64 base, u64 limite) {
  struct Tache {
    std::unique_ptr<Produit> produit;
    std::vector<u64> mots;
    std::vector<u32> decalages;
  };
  const unsigned voulus = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<Tache> taches;
  try {
    taches.reserve(voulus);
    while (taches.size() < voulus) {
      Tache t;
      t.produit = std::make_unique<Produit>(n);
      t.mots.resize(noyau::motsPour(bitsFenetre));
      taches.push_back(std::move(t));
    }
  } catch (const std::bad_alloc&) {
    if (taches.empty()) throw;
    // Memory is short: give back two windows' worth for the rest of the work.
    for (int k = 0; k < 2 && taches.size() > 1; ++k) taches.pop_back();
  }
  const u64 largeur = 2 * u64{bitsFenetre};
  while (base <= limite) {
    const u64 reste = (limite - base) / largeur + 1;  // windows still needed
    const auto nombre = static_cast<unsigned>(std::min<u64>(reste, taches.size()));
    // The sieving primes first, then only read by the threads.
    const std::vector<u32>& criblants = Criblants::partages().jusqua(base + nombre * largeur - 2);
    for (unsigned j = 0; j < nombre; ++j) taches[j].decalages.reserve(criblants.size());
    auto travail = [&](unsigned j) {
      Tache& t = taches[j];
      const u64 b = base + j * largeur;
      noyau::preCribler(t.mots.data(), bitsFenetre, b);
      noyau::cribler(t.mots.data(), bitsFenetre, b, criblants.data(), criblants.size(), t.decalages);
      multiplierFenetre(*t.produit, t.mots, bitsFenetre, b, limite);
    };
    std::vector<std::thread> lances;
    lances.reserve(nombre);
    for (unsigned j = 1; j < nombre; ++j) {
      try {
        lances.emplace_back(travail, j);
      } catch (const std::system_error&) {
        break;
      }
    }
    travail(0);
    for (auto j = static_cast<unsigned>(lances.size()) + 1; j < nombre; ++j) travail(j);
    for (std::thread& l : lances) l.join();
    for (unsigned j = 0; j < nombre; ++j) {
      if (!taches[j].produit->partageUnFacteur()) continue;
      // Sieved again, and tried prime by prime straight from the bits.
      Tache& t = taches[j];
      const u64 b = base + j * largeur;
      noyau::preCribler(t.mots.data(), bitsFenetre, b);
      noyau::cribler(t.mots.data(), bitsFenetre, b, criblants.data(), criblants.size(), t.decalages);
      for (std::size_t w = 0; w < noyau::motsPour(bitsFenetre); ++w)
        for (u64 x = t.mots[w]; x != 0; x &= x - 1) {
          const u64 p = b + 2 * (w * 64 + static_cast<std::size_t>(__builtin_ctzll(x)));
          if (p > limite) return 0;
          if (NTL::rem(n, static_cast<long>(p)) == 0) return p;
        }
      return 0;
    }
    base += nombre * largeur;
  }
  return 0;
}

// Up to this size a full factorisation is quick.
constexpr long bitsFactorisationComplete = 170;

// Past this, the windows go on in parallel.
constexpr u64 debutParallele = u64{1} << 27;

u64 chercher(const NTL::ZZ& n, u64 limite) {
  if (limite < 2 || n < 2) return 0;
  if (NTL::NumBits(n) <= 64) {
    const u64 p = plusPetitFacteur64(static_cast<u64>(NTL::to_ulong(n)));
    return p <= limite ? p : 0;
  }
  if (!NTL::IsOdd(n)) return 2;
  Produit produit(n);
  Premiers premiers;
  bool rapideEssaye = false;
  u64 limiteTrouvee = 0;  // a prime factor found, which the limit became
  for (;;) {
    if (rapideEssaye && premiers.pleineTaille() && premiers.base() >= debutParallele) {
      const u64 p = balayerEnParallele(n, premiers.base(), limite);
      return p != 0 ? p : limiteTrouvee;
    }
    const std::vector<u64>& lot = premiers.suivants();  // never empty: the gaps are short
    const std::size_t fin = multiplierLot(produit, lot, limite);
    if (produit.partageUnFacteur()) return premierDiviseur(n, lot, fin);
    if (fin < lot.size()) return limiteTrouvee;  // the limit lies in this window
    if (lot.back() < petiteBorne || rapideEssaye) continue;
    // No factor below 2^20. Up to about 51 digits the library factorises the number in a
    // second at most (0.7 s for 52 digits here), faster than a long search.
    const NTL::ZZ borne = NTL::conv<NTL::ZZ>(static_cast<unsigned long>(limite));
    if (NTL::NumBits(n) <= bitsFactorisationComplete) {
      const NTL::ZZ p = plusPetitFacteur(n);
      return p <= borne ? static_cast<u64>(NTL::to_ulong(p)) : 0;
    }
    // Beyond, a quick search for factors: a complete factorisation is the answer; a prime
    // factor found bounds the search, which goes on to the smaller of it and the limit,
    // the only way to know that no smaller prime divides n.
    rapideEssaye = true;
    bool complete = false;
    const NTL::ZZ f = facteurRapide(n, complete);
    if (complete) return f <= borne ? static_cast<u64>(NTL::to_ulong(f)) : 0;
    if (f != 0 && f <= borne) {
      limiteTrouvee = static_cast<u64>(NTL::to_ulong(f));
      limite = limiteTrouvee;
    }
  }
}

}  // namespace

u64 plusPetitFacteurJusqua(const NTL::ZZ& n, u64 limite) {
  try {
    return chercher(n, limite);
  } catch (const std::bad_alloc&) {
    throw erreur_calcul(croissance::memoireInsuffisante());
  }
}

}  // namespace premiers::arith
