/// @file  butee.cpp
/// @brief The stops of the walks from factors, verdicts and roots.
#include "arith/butee.hpp"

#include "base/entiers.hpp"

#include <limits>

namespace premiers::arith {

namespace {

constexpr i64 maxI64 = std::numeric_limits<i64>::max();

Arret apres64(u64 x) {
  if (x >= static_cast<u64>(maxI64)) return Arret::auDela();
  const u64 p = premierApres(x);
  if (p == 0 || p > static_cast<u64>(maxI64)) return Arret::auDela();
  return Arret::de(static_cast<i64>(p));
}

}  // namespace

Arret arretSur(const NTL::ZZ& p) {
  if (NTL::NumBits(p) > 63) return Arret::auDela();
  return Arret::de(NTL::to_long(p));
}

Arret premierAuDessus(const NTL::ZZ& x) {
  if (NTL::NumBits(x) > 63) return Arret::auDela();
  return apres64(static_cast<u64>(NTL::to_long(x)));
}

Arret arretFactorisation(const std::vector<Facteur>& facteurs) {
  if (facteurs.empty()) return Arret::aucun();
  const Facteur& dernier = facteurs.back();
  if (dernier.exposant > 1) return arretSur(dernier.premier);
  NTL::ZZ seuil = NTL::SqrRoot(dernier.premier);
  if (facteurs.size() > 1 && facteurs[facteurs.size() - 2].premier > seuil)
    seuil = facteurs[facteurs.size() - 2].premier;
  return premierAuDessus(seuil);
}

Arret arretPrimalite(const NTL::ZZ& S, bool premier, const NTL::ZZ& plusPetit) {
  if (premier) return premierAuDessus(NTL::SqrRoot(S));
  return arretSur(plusPetit);
}

Arret arretIntervalle(i64 debut, i64 fin) {
  i64 a = debut < 5 ? 5 : debut;
  if (a % 2 == 0) ++a;
  if (fin < a) return Arret::aucun();
  i64 s = fin % 2 != 0 ? fin : fin - 1;
  // From the top down: the stop of a number is at most the first prime above its root,
  // which does not grow as the numbers go down; once that bound is no further than the
  // best stop found, no lower number can go further. A prime reaches the bound, so the
  // scan ends at the first prime met (within a few dozen numbers).
  Arret meilleur = Arret::aucun();
  u64 racine = 0;
  Arret borne;
  bool borneConnue = false;
  for (; s >= a; s -= 2) {
    const u64 r = racine64(static_cast<u64>(s));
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
    meilleur = plusLoin(meilleur, Arret::de(static_cast<i64>(plusPetitFacteur64(static_cast<u64>(s)))));
  }
  return meilleur;
}

Arret plusLoin(const Arret& a, const Arret& b) {
  if (a.genre != b.genre) return static_cast<int>(a.genre) > static_cast<int>(b.genre) ? a : b;
  return a.premier >= b.premier ? a : b;
}

}  // namespace premiers::arith
