/// @file  intervalle.cpp
/// @brief The range listing: the store grown as one prime walk per number would grow it,
///        then the primes from libprimesieve; and that reference way itself, one walk per
///        number.
#include "store/croissance/intervalle.hpp"

#include "arith/butee.hpp"
#include "arith/generateur.hpp"
#include "store/croissance/croissance.hpp"
#include "terminal/avancement.hpp"
#include "terminal/interruption.hpp"

#include <cstdint>
#include <span>

namespace premiers {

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
    // Past the root, no trial prime divides s: the verdicts are those of the integer root.
    const i64 racineS = racineIntervalle(s);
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

namespace {

// The program's way: the walks' growth, then the generator's primes.
BilanIntervalle premiersEntreParGenerateur(FluxListe& flux, i64 debut, i64 jusqua, const Rendu& rendre) {
  BilanIntervalle bilan;
  // The walks' growth first, computed from the numbers' verdicts and smallest factors,
  // within the disk's means (nothing to do when the caller has grown the store already).
  const i64 npAvant = np;
  Refus refus;
  grandirJusqua(flux, arith::dernierEssaiIntervalle(debut, jusqua), refus);
  bilan.ajoutes = np - npAvant;
  if (bilan.ajoutes > 0) np1 = np;

  // The primes themselves, a block of the library's sieve at a time.
  const auto bas = static_cast<std::uint64_t>(debut), haut = static_cast<std::uint64_t>(jusqua);
  Avancement avancement("nombres premiers entre deux bornes", static_cast<double>(haut - bas + 1), "nombres");
  arith::Generateur generateur(bas, haut);
  for (;;) {
    // Between two blocks, the store whole: Ctrl-C stops the listing here.
    verifierInterruption();
    const std::span<const std::uint64_t> bloc = generateur.bloc();
    if (bloc.empty()) break;
    bilan.compte += static_cast<i64>(bloc.size());
    // The primes are below 2^63: the signed view of the same words holds the same values.
    if (rendre) rendre(reinterpret_cast<const i64*>(bloc.data()), bloc.size());
    avancement.fait(static_cast<double>(bloc.back() - bas));
    avancement.montrer();
  }
  return bilan;
}

}  // namespace

BilanIntervalle (*voieIntervalle)(FluxListe& flux, i64 debut, i64 jusqua,
                                  const Rendu& rendre) = premiersEntreParGenerateur;

BilanIntervalle premiersEntre(FluxListe& flux, i64 debut, i64 jusqua, const Rendu& rendre) {
  if (debut < 1) debut = 1;
  if (jusqua < debut) return {};
  return voieIntervalle(flux, debut, jusqua, rendre);
}

}  // namespace premiers
