/// @file  butee.cpp
/// @brief The stops of the walks from factors, verdicts and roots.
#include "arith/butee.hpp"

#include "base/entiers.hpp"

#include <limits>

namespace premiers::arith {

namespace {

constexpr i64 maxI64 = std::numeric_limits<i64>::max();

DernierEssai apres64(u64 x) {
  if (x >= static_cast<u64>(maxI64)) return DernierEssai::auDela();
  const u64 p = premierApres(x);
  if (p == 0 || p > static_cast<u64>(maxI64)) return DernierEssai::auDela();
  return DernierEssai::de(static_cast<i64>(p));
}

}  // namespace

DernierEssai dernierEssaiSur(const NTL::ZZ& p) {
  if (NTL::NumBits(p) > 63) return DernierEssai::auDela();
  return DernierEssai::de(versI64(p));
}

DernierEssai dernierEssaiAuDessus(const NTL::ZZ& x) {
  if (NTL::NumBits(x) > 63) return DernierEssai::auDela();
  return apres64(versU64(x));
}

DernierEssai dernierEssaiFactorisation(const std::vector<Facteur>& facteurs) {
  if (facteurs.empty()) return DernierEssai::aucun();
  const Facteur& dernier = facteurs.back();
  if (dernier.exposant > 1) return dernierEssaiSur(dernier.premier);
  NTL::ZZ seuil = NTL::SqrRoot(dernier.premier);
  if (facteurs.size() > 1 && facteurs[facteurs.size() - 2].premier > seuil)
    seuil = facteurs[facteurs.size() - 2].premier;
  return dernierEssaiAuDessus(seuil);
}

DernierEssai dernierEssaiPrimalite(const NTL::ZZ& S, bool premier, const NTL::ZZ& plusPetit) {
  if (premier) return dernierEssaiAuDessus(NTL::SqrRoot(S));
  return dernierEssaiSur(plusPetit);
}

DernierEssai dernierEssaiIntervalle(i64 debut, i64 fin) {
  i64 a = debut < 5 ? 5 : debut;
  if (a % 2 == 0) ++a;
  if (fin < a) return DernierEssai::aucun();
  i64 s = fin % 2 != 0 ? fin : fin - 1;
  // From the top down: the stop of a number is at most the first prime above its root,
  // which does not grow as the numbers go down; once that bound is no further than the
  // best stop found, no lower number can go further. A prime reaches the bound, so the
  // scan ends at the first prime met (within a few dozen numbers).
  DernierEssai meilleur = DernierEssai::aucun();
  u64 racine = 0;
  DernierEssai borne;
  bool borneConnue = false;
  for (; s >= a; s -= 2) {
    const auto r = static_cast<u64>(racineIntervalle(s));
    if (!borneConnue || r != racine) {
      racine = r;
      borne = apres64(r);
      borneConnue = true;
    }
    if (plusLoin(meilleur, borne) == meilleur) break;
    if (estPremier64(static_cast<u64>(s))) {
      meilleur = plusLoin(meilleur, borne);
      break;
    }
    meilleur = plusLoin(meilleur, DernierEssai::de(static_cast<i64>(plusPetitFacteur64(static_cast<u64>(s)))));
  }
  return meilleur;
}

DernierEssai plusLoin(const DernierEssai& a, const DernierEssai& b) {
  if (a.genre != b.genre) return static_cast<int>(a.genre) > static_cast<int>(b.genre) ? a : b;
  return a.premier >= b.premier ? a : b;
}

}  // namespace premiers::arith
