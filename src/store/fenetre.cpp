/// @file  fenetre.cpp
/// @brief The extension window: grows from 4096 odd numbers to 1 MiB of bits, ends where
///        the stored primes stop deciding, and keeps the sieving primes it read.
#include "store/fenetre.hpp"

#include "store/format.hpp"
#include "store/memoire.hpp"
#include "store/noyau.hpp"
#include "store/parcours.hpp"
#include "terminal/interruption.hpp"

#include <algorithm>
#include <limits>

namespace premiers {

using noyau::u32;
using noyau::u64;

namespace {

constexpr u64 maxI64 = static_cast<u64>(std::numeric_limits<i64>::max());
// Above this, P * (P + 2) is past 2^63 - 1 (and might overflow): no cap is needed.
constexpr u64 racineMax = 3037000499;

// 8M odd numbers less one word, so that a window lined up on its base fits in 1 MiB.
constexpr std::size_t bitsFenetreDefaut = (std::size_t{1} << 23) - 64;
constexpr std::size_t bitsFenetreInitiale = std::size_t{1} << 12;
std::size_t bitsMax = bitsFenetreDefaut;  // smaller in tests

// Sieving primes read or crossed off between two check points of Ctrl-C: a few
// milliseconds of work, where a window near 2^63 has a hundred million of them.
constexpr std::size_t parLot = std::size_t{1} << 20;

// Makes the kept sieving primes reach limite (or fill up).
void completer(FluxListe& flux, u64 limite) {
  std::vector<u32>& v = memoire.criblants;
  if (memoire.criblantsPlein || (!v.empty() && v.back() >= limite)) return;
  Parcours parcours(flux);
  parcours.depart(static_cast<i64>(v.size()) + 2);
  i64 p = 0;
  while (v.empty() || v.back() < limite) {
    if (v.size() >= prefixeMax) {
      memoire.criblantsPlein = true;
      return;
    }
    if (!parcours.suivant(p)) stockEndommage(dommage::diviseurManquant);
    if (p < 3 || static_cast<u64>(p) > std::numeric_limits<u32>::max()) {
      memoire.criblantsPlein = true;
      return;
    }
    v.push_back(static_cast<u32>(p));
    if (v.size() % parLot == 0) verifierInterruption();
  }
}

// The window from debut (odd), when every prime up to P is stored: it ends at most at
// P * (P + 2), whose root is P.
void construire(FluxListe& flux, u64 debut, u64 P) {
  FenetreExtension& f = memoire.fenetre;
  f.valide = false;
  u64 base = noyau::aligner(debut);
  u64 fin = debut + 2 * (f.taille - 1);
  if (P <= racineMax) fin = std::min(fin, P * (P + 2));
  fin = std::min(fin, maxI64);
  if (fin < debut) stockEndommage(dommage::diviseurManquant);  // cannot happen: the next prime is below 2 P
  f.nbBits = static_cast<std::size_t>((fin - base) / 2 + 1);
  f.mots.resize(noyau::motsPour(f.nbBits));
  noyau::preCribler(f.mots.data(), f.nbBits, base);
  criblerParStockes(flux, f.mots.data(), f.nbBits, base, racine64(fin), f.decalages);
  f.base = base;
  f.debut = debut;
  f.fin = base + 2 * (f.nbBits - 1);
  f.valide = true;
  f.taille = std::min(f.taille * 2, bitsMax);
}

// The first prime of the window at or after n, or 0.
u64 chercher(u64 n) {
  const FenetreExtension& f = memoire.fenetre;
  if (n > f.fin) return 0;
  std::size_t j = noyau::suivantPose(f.mots.data(), f.nbBits, static_cast<std::size_t>((n - f.base) / 2));
  return j < f.nbBits ? f.base + 2 * j : 0;
}

// The window knows what follows P: P is the number just below its start, or a prime in it.
bool connait(u64 P) {
  const FenetreExtension& f = memoire.fenetre;
  if (!f.valide || P + 2 < f.debut || P > f.fin) return false;
  return P + 2 == f.debut ||
         noyau::estPose(f.mots.data(), static_cast<std::size_t>((P - f.base) / 2));
}

}  // namespace

void criblerParStockes(FluxListe& flux, u64* mots, std::size_t nbBits, u64 base, u64 limite,
                       std::vector<u32>& decalages) {
  completer(flux, limite);
  const std::vector<u32>& v = memoire.criblants;
  std::size_t n = static_cast<std::size_t>(
      std::upper_bound(v.begin(), v.end(), limite) - v.begin());
  for (std::size_t k = 0; k < n; k += parLot) {
    if (k > 0) verifierInterruption();
    noyau::cribler(mots, nbBits, base, v.data() + k, std::min(parLot, n - k), decalages);
  }
  if (n < v.size() || (!v.empty() && v.back() >= limite)) return;
  Parcours parcours(flux);
  parcours.depart(static_cast<i64>(v.size()) + 2);
  i64 p = 0;
  for (std::size_t lus = 1;; ++lus) {
    if (!parcours.suivant(p)) stockEndommage(dommage::diviseurManquant);
    if (static_cast<u64>(p) > limite) return;
    noyau::barrer(mots, nbBits, base, static_cast<u64>(p));
    if (lus % parLot == 0) verifierInterruption();
  }
}

std::size_t bitsFenetreMax() { return bitsMax; }

void reglerFenetres(std::size_t bits) {
  bitsMax = bits ? bits : bitsFenetreDefaut;
  memoire.fenetre = FenetreExtension{};
}

i64 premierApres(FluxListe& flux, i64 dernier) {
  const auto P = static_cast<u64>(dernier);
  u64 depart = P + 2;
  if (!connait(P)) {
    memoire.fenetre.taille = std::min(bitsFenetreInitiale, bitsMax);
    if (depart > maxI64) depart = maxI64;  // only to report the ceiling below
    construire(flux, depart, P);
  }
  u64 c = 0;
  while ((c = chercher(depart)) == 0) {
    if (memoire.fenetre.fin >= maxI64 - 1) throw erreur_stock(plafondAtteint);
    depart = memoire.fenetre.fin + 2;
    construire(flux, depart, P);
  }
  return static_cast<i64>(c);
}

}  // namespace premiers
