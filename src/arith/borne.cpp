/// @file  borne.cpp
/// @brief The bounded search for the smallest prime factor: the primes come from
///        libprimesieve window by window; the primes of a window are multiplied into a
///        residue modulo n by Montgomery steps (a limb per step, GMP's mpn layer), and only
///        a window whose residue shares a factor with n is tried prime by prime.
#include "arith/borne.hpp"

#include "arith/courbes.hpp"
#include "arith/facteurs.hpp"
#include "arith/generateur.hpp"
#include "arith/montgomery.hpp"
#include "terminal/equipe.hpp"
#include "terminal/interruption.hpp"

#include <gmp.h>

#include <algorithm>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

namespace premiers::arith {

namespace {

// Numbers per window of the parallel search: 16 Mi. The windows before it grow from 32 Ki
// to 2 Mi numbers (the many numbers with a small factor stop early; their lots of primes
// stay small).
constexpr u64 largeurFenetre = u64{1} << 24;
constexpr u64 largeurPremiereFenetre = u64{1} << 15;
constexpr u64 largeurFenetreSequentielle = u64{1} << 21;

// The small searches and the hand-over to a full factorisation.
constexpr u64 petiteBorne = u64{1} << 20;

// n's limbs, least significant first.
std::vector<mp_limb_t> membres(const NTL::ZZ& n) {
  const std::vector<u64> mots = versMots(n);
  return {mots.begin(), mots.end()};
}

// Products of primes modulo an odd n, kept as r * 2^(-64 k) for k steps (a unit factor,
// which changes no gcd with n).
class Produit {
 public:
  explicit Produit(const NTL::ZZ& n)
      : m_(membres(n)), a_(m_.k() + 1, 0), b_(m_.k() + 1, 0), r_(a_.data() + 1), t_(b_.data()) {
    reinitialiser();
  }

  void reinitialiser() {
    std::fill(r_, r_ + m_.k(), 0);
    r_[0] = 1;
  }

  // r <- r * q / 2^64 modulo n (q < 2^64, r < n before and after). The result is left in
  // the upper limbs of the product, which become r: no copy.
  void multiplier(mp_limb_t q) {
    t_[m_.k()] = mpn_mul_1(t_, r_, static_cast<mp_size_t>(m_.k()), q);
    m_.reduireMot(t_);
    mp_limb_t* resultat = t_ + 1;
    t_ = r_ - 1;
    r_ = resultat;
  }

  // Whether the product shares a factor with n (a zero residue does: n divides it).
  bool partageUnFacteur() const {
    mpz_t r, n, g;
    mpz_init(g);
    mpz_roinit_n(r, r_, static_cast<mp_size_t>(m_.k()));
    mpz_roinit_n(n, m_.n(), static_cast<mp_size_t>(m_.k()));
    mpz_gcd(g, r, n);
    const bool partage = mpz_cmp_ui(g, 1) != 0;
    mpz_clear(g);
    return partage;
  }

 private:
  MontgomeryMots m_;
  std::vector<mp_limb_t> a_, b_;  // the two buffers of k + 1 limbs
  mp_limb_t* r_;                  // r, the upper k limbs of one buffer
  mp_limb_t* t_;                  // the other buffer, for the next product
};

// The primes from 3 on, window after window, the first windows small.
class Premiers {
 public:
  Premiers() {
    premiers_.partirSansFin(3);
    prochain_ = premiers_.suivant();
  }

  // The primes of the next window, ascending.
  const std::vector<u64>& suivants() {
    const u64 fin = base_ + largeur_ - 1;
    sortie_.clear();
    for (; prochain_ != 0 && prochain_ <= fin; prochain_ = premiers_.suivant()) sortie_.push_back(prochain_);
    base_ = fin + 1;
    largeur_ = std::min(2 * largeur_, largeurFenetreSequentielle);
    return sortie_;
  }

  // Where the next window starts, and whether the windows have reached their full size.
  u64 base() const { return base_; }
  bool pleineTaille() const { return largeur_ == largeurFenetreSequentielle; }

 private:
  Generateur premiers_;
  u64 prochain_ = 0;  // the first prime of the next window
  std::vector<u64> sortie_;
  u64 base_ = 1;
  u64 largeur_ = largeurPremiereFenetre;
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

// Multiplies the primes that premiers gives into produit (reset first), a block of the
// library at a time: no allocation, for the threads.
void multiplierSuite(Produit& produit, Generateur& premiers) {
  produit.reinitialiser();
  mp_limb_t q = 1;
  for (std::span<const u64> bloc = premiers.bloc(); !bloc.empty(); bloc = premiers.bloc())
    for (const u64 p : bloc) {
      if (q > ~mp_limb_t{0} / p) {
        produit.multiplier(q);
        q = 1;
      }
      q *= p;
    }
  produit.multiplier(q);
}

// The full-size windows from base on, several at once on the machine's cores (fewer when
// threads or their buffers cannot be had, one at the least): the smallest prime up to
// limite that divides n, else 0. The threads only generate primes and multiply them into
// products made beforehand (a window whose primes run out of memory on a thread is done
// again here once the threads are joined); the gcds are taken here, and a window whose
// product shares a factor with n is generated again and tried prime by prime.
u64 balayerEnParallele(const NTL::ZZ& n, u64 base, u64 limite) {
  struct Tache {
    std::unique_ptr<Produit> produit;
    Generateur premiers;
    bool manque = false;  // memory ran out for the window's primes
  };
  Equipe equipe(16);
  const unsigned voulus = equipe.taille();
  std::vector<Tache> taches;
  try {
    taches.reserve(voulus);
    while (taches.size() < voulus) {
      Tache t;
      t.produit = std::make_unique<Produit>(n);
      taches.push_back(std::move(t));
    }
  } catch (const std::bad_alloc&) {
    if (taches.empty()) throw;
    // Memory is short: give back two windows' worth for the rest of the work.
    for (int k = 0; k < 2 && taches.size() > 1; ++k) taches.pop_back();
  }
  // Window j of a round holds the numbers from b = base + j largeurFenetre on, up to limite.
  auto fenetre = [&](Generateur& premiers, u64 b) { premiers.partir(b, std::min(b + (largeurFenetre - 1), limite)); };
  while (base <= limite) {
    verifierInterruption();  // between two rounds
    const u64 reste = (limite - base) / largeurFenetre + 1;  // windows still needed
    const auto nombre = static_cast<unsigned>(std::min<u64>(reste, taches.size()));
    auto calculer = [&](unsigned j) {
      fenetre(taches[j].premiers, base + j * largeurFenetre);
      multiplierSuite(*taches[j].produit, taches[j].premiers);
    };
    equipe.pour(nombre, [&](unsigned, std::int64_t j) {
      try {
        calculer(static_cast<unsigned>(j));
        taches[static_cast<std::size_t>(j)].manque = false;
      } catch (const std::bad_alloc&) {
        taches[static_cast<std::size_t>(j)].manque = true;
      }
    });
    // Memory that is still short ends the search with its error.
    for (unsigned j = 0; j < nombre; ++j)
      if (taches[j].manque) calculer(j);
    for (unsigned j = 0; j < nombre; ++j) {
      if (!taches[j].produit->partageUnFacteur()) continue;
      // Generated again, and tried prime by prime.
      Generateur& premiers = taches[j].premiers;
      fenetre(premiers, base + j * largeurFenetre);
      for (u64 p = premiers.suivant(); p != 0; p = premiers.suivant())
        if (NTL::rem(n, static_cast<long>(p)) == 0) return p;
      return 0;
    }
    base += nombre * largeurFenetre;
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
    const u64 p = plusPetitFacteur64(versU64(n));
    return p <= limite ? p : 0;
  }
  if (!NTL::IsOdd(n)) return 2;
  Produit produit(n);
  Premiers premiers;
  bool rapideEssaye = false;
  u64 limiteTrouvee = 0;  // a prime factor found, which the limit became
  for (;;) {
    verifierInterruption();  // a window at a time: the search may run to a far limit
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
    const NTL::ZZ borne = depuisU64(limite);
    if (NTL::NumBits(n) <= bitsFactorisationComplete) {
      const NTL::ZZ p = plusPetitFacteur(n);
      return p <= borne ? versU64(p) : 0;
    }
    // Beyond, a quick search for factors: a complete factorisation is the answer; a prime
    // factor found bounds the search, which goes on to the smaller of it and the limit,
    // the only way to know that no smaller prime divides n.
    rapideEssaye = true;
    bool complete = false;
    const NTL::ZZ f = facteurRapide(n, complete);
    if (complete) return f <= borne ? versU64(f) : 0;
    if (f != 0 && f <= borne) {
      limiteTrouvee = versU64(f);
      limite = limiteTrouvee;
    }
  }
}

}  // namespace

u64 plusPetitFacteurJusqua(const NTL::ZZ& n, u64 limite) {
  return sansManqueDeMemoire([&] { return chercher(n, limite); });
}

}  // namespace premiers::arith
