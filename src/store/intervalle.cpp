/// @file  intervalle.cpp
/// @brief The range sieve: windows of odd numbers crossed off with the stored primes only,
///        the store grown as one prime walk per number would grow it; and that reference
///        way itself, one walk per number.
#include "store/intervalle.hpp"

#include "store/fenetre.hpp"
#include "store/noyau.hpp"

#include <algorithm>
#include <bit>
#include <vector>

namespace premiers {

using noyau::u32;
using noyau::u64;

namespace {

// The reference way: one prime walk per odd number from 5 on, each stopping at the first
// trial prime that divides the number or exceeds its integer square root.
BilanIntervalle premiersEntreParMarches(FluxListe& flux, i64 debut, i64 jusqua, const Rendu& rendre) {
  BilanIntervalle bilan;
  const i64 npAvant = np;
  for (i64 n = debut; n <= 3 && n <= jusqua; ++n) {
    if (n < 2) continue;
    ++bilan.compte;
    if (rendre) rendre(&n, 1);
  }
  i64 s = debut <= 5 ? 5 : (debut % 2 != 0 ? debut : debut + 1);
  for (; s <= jusqua; s += 2) {
    const i64 racineS = racine(s);
    Marche marche(flux);
    int verdict = 0;
    while (verdict == 0) {
      i64 p = marche.suivant();
      if (racineS < p) verdict = 1;
      else if (s % p == 0) verdict = 2;
    }
    marche.terminer();
    if (verdict == 1) {
      ++bilan.compte;
      if (rendre) rendre(&s, 1);
    }
    if (jusqua - s < 2) break;  // never steps past 2^63 - 1
  }
  bilan.ajoutes = np - npAvant;
  return bilan;
}

}  // namespace

BilanIntervalle premiersEntre(FluxListe& flux, i64 debut, i64 jusqua, const Rendu& rendre) {
  BilanIntervalle bilan;
  if (debut < 1) debut = 1;
  if (jusqua < debut) return bilan;
  if (extensionParDivision()) return premiersEntreParMarches(flux, debut, jusqua, rendre);
  // 2 and 3 are primes without the store.
  {
    i64 petits[2];
    std::size_t n = 0;
    for (i64 p : {2, 3})
      if (debut <= p && p <= jusqua) petits[n++] = p;
    bilan.compte += static_cast<i64>(n);
    if (n && rendre) rendre(petits, n);
  }
  if (jusqua < 5) return bilan;
  u64 a = static_cast<u64>(std::max<i64>(debut, 5));
  if (a % 2 == 0) ++a;
  const u64 F = static_cast<u64>(jusqua);
  if (a > F) return bilan;

  const std::size_t bitsMax = bitsFenetreMax();
  std::vector<u64> mots(noyau::motsPour(bitsMax + 64));
  std::vector<u32> decalages;
  std::vector<i64> tampon;
  constexpr std::size_t tailleTampon = 4096;
  if (rendre) tampon.reserve(tailleTampon);

  i64 npEcrit = np;  // count in the header file
  for (;;) {
    const u64 base = noyau::aligner(a);
    const u64 e = std::min(a + 2 * (bitsMax - 1), F);
    const std::size_t nbBits = static_cast<std::size_t>((e - base) / 2 + 1);
    const u64 racineE = racine64(e);
    // Only stored primes may cross numbers off here, the pattern's too: a number whose
    // smallest factor is not stored yet needs a walk beyond the list.
    const u64 limite = std::min(static_cast<u64>(Npremnp), racineE);
    noyau::preCriblerJusqua(mots.data(), nbBits, base, limite);
    criblerParStockes(flux, mots.data(), nbBits, base, limite, decalages);
    noyau::effacerAvant(mots.data(), static_cast<std::size_t>((a - base) / 2));

    // The walk of a number S needs primes beyond the store while no stored prime divides
    // S and its root is not below the last stored prime. The largest undecided number
    // drives the growth: each new prime crosses off its multiples, until the largest
    // number left has a root below the last prime.
    std::size_t sommet = noyau::precedentPose(mots.data(), nbBits, nbBits - 1);
    if (sommet < nbBits &&
        racine(static_cast<i64>(base + 2 * sommet)) >= Npremnp) {
      while (sommet < nbBits &&
             racine(static_cast<i64>(base + 2 * sommet)) >= Npremnp) {
        etendre(flux, np);
        ++bilan.ajoutes;
        auto q = static_cast<u64>(Npremnp);
        if (q <= racineE) {
          noyau::barrer(mots.data(), nbBits, base, q);
          if (!noyau::estPose(mots.data(), sommet))
            sommet = noyau::precedentPose(mots.data(), nbBits, sommet);
        }
      }
      np1 = np;
      // The header follows at the end; along the way, each time the store has doubled
      // since it was last written (a rewrite costs a file replacement).
      if (np - npEcrit >= npEcrit) {
        reecrireEntete();
        npEcrit = np;
      }
    }

    if (rendre) {
      std::size_t nbMots = noyau::motsPour(nbBits);
      for (std::size_t w = 0; w < nbMots; ++w) {
        u64 x = mots[w];
        while (x) {
          auto b = static_cast<u64>(std::countr_zero(x));
          x &= x - 1;
          tampon.push_back(static_cast<i64>(base + 2 * (w * 64 + b)));
          if (tampon.size() == tailleTampon) {
            bilan.compte += static_cast<i64>(tampon.size());
            rendre(tampon.data(), tampon.size());
            tampon.clear();
          }
        }
      }
      if (!tampon.empty()) {
        bilan.compte += static_cast<i64>(tampon.size());
        rendre(tampon.data(), tampon.size());
        tampon.clear();
      }
    } else {
      bilan.compte += static_cast<i64>(noyau::compterPoses(mots.data(), nbBits));
    }
    if (e >= F) break;
    a = e + 2;
  }
  if (np != npEcrit) reecrireEntete();
  return bilan;
}

}  // namespace premiers
