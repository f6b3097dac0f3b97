/// @file  prem.cpp
/// @brief Primality test by the field's libraries, the store grown as the walk would; the
///        reference way is trial division with the primes of the store.
#include "concat/prem.hpp"

#include "arith/butee.hpp"
#include "arith/borne.hpp"
#include "arith/facteurs.hpp"
#include "factor/essai.hpp"
#include "state/etat.hpp"

#include <optional>

namespace premiers {

namespace {

// Walks until the verdict in stop3 for a number s that fits in U: the stored primes are
// tested by blocks, without a division each (factor/essai.hpp), past the stored list one
// by one. Returns the trial prime that ended the walk.
template <class U, std::size_t (*decisif)(const i64*, std::size_t, U, std::uint64_t)>
std::uint64_t jugerParBlocs(Marche& marche, U s, std::uint64_t racineS) {
  std::uint64_t p = 0;
  while (stop3 == 0) {
    std::span<const i64> bloc = marche.devant();
    if (bloc.empty()) {
      p = static_cast<std::uint64_t>(marche.suivant());
    } else {
      const std::size_t j = decisif(bloc.data(), bloc.size(), s, racineS);
      if (j == bloc.size()) {
        marche.avancer(j);
        continue;
      }
      p = static_cast<std::uint64_t>(bloc[j]);
      marche.avancer(j + 1);
    }
    if (s % p == 0) stop3 = 2;
    if (racineS < p) stop3 = 1;  // past the root: this verdict wins over a divisor
  }
  return p;
}

AnalysePremiers* analyseCourante = nullptr;

}  // namespace

int premParDivision() {
  FluxListe monFlux;
  stop3 = 0;
  lireEntete();
  Marche marche(monFlux);

  // S does not change during the test, so its root is computed once.
  rS = SqrRoot(S);
  if (NumBits(S) <= 64) {
    // Native arithmetic: the pieces of the concatenation analyses mostly fit.
    const std::uint64_t s = arith::versU64(S);
    reste = s % jugerParBlocs<std::uint64_t, indiceDecisif>(marche, s, arith::versU64(rS));
  } else if (NumBits(S) <= 128) {
    // The same in 128-bit arithmetic: pieces of up to 38 digits.
    const u128 s = arith::versU128(S);
    reste = arith::depuisU64(static_cast<std::uint64_t>(s % jugerParBlocs<u128, indiceDecisif128>(marche, s, arith::versU64(rS))));
  } else {
    long resteLong = 0;
    while (stop3 == 0) {
      const i64 p = marche.suivant();
      resteLong = rem(S, static_cast<long>(p));
      if (resteLong == 0) stop3 = 2;
      if (rS < p) stop3 = 1;
    }
    reste = resteLong;
  }

  marche.terminer();
  return stop3 == 1 ? 1 : 0;
}

namespace {

// The walk leaves the stored list only when the root of S reaches the last stored prime;
// then its last trial prime is the first prime above the root of a prime S, or the
// smallest factor of a composite one.
void grandirPour(bool premier, AnalysePremiers& analyse) {
  arith::DernierEssai dernierEssai;
  if (NTL::NumBits(S) <= 64) {
    const std::uint64_t s = arith::versU64(S);
    const std::uint64_t racineS = racine64(s);
    dernierEssai = premier ? arith::dernierEssaiAuDessus(arith::depuisU64(racineS))
                           : arith::DernierEssai::de(static_cast<i64>(arith::plusPetitFacteur64(s)));
  } else {
    rS = SqrRoot(S);
    if (rS < Npremnp) return;
    if (!premier) {
      // The smallest factor is looked for only as far as the list may grow: beyond, the
      // growth does not fit whatever the factor is, and a full factorisation of a hard
      // composite could run for ever.
      grandirAuPlusPetitFacteur(analyse.flux(), S, analyse.question());
      return;
    }
    dernierEssai = arith::dernierEssaiAuDessus(rS);
  }
  if (stopTenu(dernierEssai)) return;
  grandirAuPremier(analyse.flux(), dernierEssai, analyse.question());
}

}  // namespace

AnalysePremiers::AnalysePremiers() : precedente_(analyseCourante) {
  lireEntete();
  question_.emplace(true);  // many numbers, one line at the end: the list as the analysis left it
  analyseCourante = this;
}

AnalysePremiers::~AnalysePremiers() { analyseCourante = precedente_; }

FluxListe& AnalysePremiers::flux() {
  if (!flux_) flux_ = std::make_unique<FluxListe>();
  return *flux_;
}

AnalysePremiers* AnalysePremiers::courante() { return analyseCourante; }

namespace {

// The program's way, for S above 2: the library's verdict, then the walk's growth.
int premParBibliotheque() {
  const bool machine = NTL::NumBits(S) <= 64;
  const std::uint64_t s = machine ? arith::versU64(S) : 0;
  std::unique_ptr<AnalysePremiers> seule;
  AnalysePremiers* analyse = analyseCourante;
  if (analyse == nullptr) {
    seule = std::make_unique<AnalysePremiers>();
    analyse = seule.get();
  }
  const bool premier = machine ? arith::estPremier64(s) : arith::estPremier(S);
  stop3 = premier ? 1 : 2;
  // The walk stays within the list while S is below the square of its last prime.
  const auto dernier = static_cast<u128>(Npremnp);
  if (!machine || static_cast<u128>(s) >= dernier * dernier) grandirPour(premier, *analyse);
  return premier ? 1 : 0;
}

}  // namespace

int (*voiePrem)() = premParBibliotheque;

int prem() {
  const bool machine = NTL::NumBits(S) <= 64;
  const std::uint64_t s = machine ? NTL::to_ulong(S) : 0;
  if (machine && s <= 2) return s == 2 ? 1 : 0;
  return voiePrem();
}

}  // namespace premiers
