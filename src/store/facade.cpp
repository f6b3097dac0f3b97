/// @file  facade.cpp
/// @brief The face's own operations: the growth calls (judged, refused or grown), the
///        judgements of the calculation screen, the recovery after a failed append.
#include "store/facade.hpp"

#include "arith/borne.hpp"
#include "arith/comptage.hpp"
#include "arith/facteurs.hpp"
#include "base/causes.hpp"
#include "store/croissance/croissance.hpp"
#include "store/croissance/intervalle.hpp"
#include "store/fichiers/liste_entete.hpp"
#include "store/fichiers/inscription.hpp"
#include "store/format/messages.hpp"
#include "terminal/standard.hpp"

#include <cstdint>
#include <limits>

namespace premiers {

struct AccesQuestion {
  static Refus& refus(Question& q) { return *q.refus_; }
};

namespace {

Refus& refusDe(Question& q) { return AccesQuestion::refus(q); }

// Up to this many new primes, [=K] and [=-K] are answered by computing them: the answer
// comes at once. Beyond, the library answers first and the growth follows.
constexpr i64 petiteCroissance = 65536;

// Nothing shown yet: the refusal says that nothing was computed.
bool refuserAvant(const Projet& projet) {
  if (projet.tient) return false;
  ecrireDiagnostic(ligneRefus(projet, true));
  return true;
}

}  // namespace

i64 listerPremiersEntre(FluxListe& flux, i64 debut, i64 jusqua, const Rendu& rendre) {
  return premiersEntre(flux, debut, jusqua, rendre).compte;
}

Question::Question(bool differee) : refus_(std::make_unique<Refus>(differee)) {}

Question::~Question() = default;

bool grandirAuPremier(FluxListe& flux, const arith::DernierEssai& dernierEssai, Question& q) {
  return grandirJusqua(flux, dernierEssai, refusDe(q));
}

bool grandirAuRang(FluxListe& flux, i64 compte, Question& q) { return grandirJusquauRang(flux, compte, refusDe(q)); }

bool grandirSurIntervalle(FluxListe& flux, i64 depart, i64 jusqua, Question& q) {
  return grandirJusqua(flux, arith::dernierEssaiIntervalle(depart, jusqua), refusDe(q));
}

bool grandirAuPlusPetitFacteur(FluxListe& flux, const NTL::ZZ& n, Question& q) {
  // The means read once for this number: the search's bound and the growth's judgement.
  const Moyens moyens = moyensAnnexes();
  const std::uint64_t p = arith::plusPetitFacteurJusqua(n, static_cast<std::uint64_t>(premierAtteignable(moyens)));
  if (p == 0) {
    refusDe(q).dire(jugerAuDelaDuPossible(moyens));
    return false;
  }
  const arith::DernierEssai dernierEssai = arith::DernierEssai::de(static_cast<i64>(p));
  if (stopTenu(dernierEssai)) return true;
  return grandirJusqua(flux, dernierEssai, refusDe(q), moyens);
}

bool refuserAvantRangs(i64 compte) { return refuserAvant(jugerRangs(compte, moyensActuels())); }

bool refuserAvantValeur(i64 borne) {
  // Up to the first prime above borne, which the computation stores.
  const std::uint64_t suivant = arith::premierApres(static_cast<std::uint64_t>(borne));
  return refuserAvant(jugerDernierEssai(suivant == 0 || suivant > static_cast<std::uint64_t>(std::numeric_limits<i64>::max())
                                            ? arith::DernierEssai::auDela()
                                            : arith::DernierEssai::de(static_cast<i64>(suivant)),
                                        moyensActuels()));
}

bool refuserRang(i64 rang) {
  if (rang <= arith::rangMax) return false;
  ecrireDiagnostic(croissance::rangTropGrand(rang));
  return true;
}

bool parLaBibliotheque(i64 compte) {
  // A growth on the side of the answer: within the store's planned size.
  const Projet projet = jugerRangs(compte, moyensAnnexes());
  return !projet.tient || compte - np > petiteCroissance;
}

void reprendreApresAjout(const stock_inutilisable& e, std::unique_ptr<FluxListe>& flux) {
  // When the header could not follow either (no room even for its replacement), the run
  // goes on without writing: the header counts fewer primes than the list, never more,
  // and the next start makes it follow.
  const bool suivi = etatStock.compteEntete == etatStock.compteListe;
  if (!suivi && e.erreur == 0) throw e;
  ecrireDiagnostic(croissance::calculInterrompu(e.constat, etatStock.dernierListe));
  flux.reset();
  if (!suivi) {
    figerStock(causeErreur(e.erreur));
    np = etatStock.compteListe;
    Npremnp = etatStock.dernierListe;
  }
  flux = std::make_unique<FluxListe>();
  lireEntete();
}

}  // namespace premiers
