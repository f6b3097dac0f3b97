/// @file  bibliotheque.cpp
/// @brief Factorisation by src/arith instead of the walk: the same text, the same
///        store afterwards wherever the growth fits.
#include "factor/bibliotheque.hpp"

#include "arith/butee.hpp"
#include "input/controle.hpp"
#include "state/etat.hpp"
#include "store/facade.hpp"
#include "terminal/standard.hpp"

#include <iostream>

namespace premiers {

void afficherFacteurs(std::ostream& out, const NTL::ZZ& N, const std::vector<arith::Facteur>& facteurs) {
  out << " \n \n \t " << N;
  if (facteurs.size() == 1 && facteurs[0].exposant == 1) {
    out << "  est un nombre premier. ";
    return;
  }
  out << " =  ";
  for (std::size_t j = 0; j < facteurs.size(); ++j) {
    out << '(' << facteurs[j].premier << ')';
    if (facteurs[j].exposant != 1) out << '^' << facteurs[j].exposant;
    if (j + 1 != facteurs.size()) out << " X ";
  }
}

namespace {

// The walk's entries: one per distinct factor, the last one (-1) standing for S2.
void noterEntrees(const std::vector<arith::Facteur>& facteurs) {
  nf = static_cast<int>(facteurs.size());
  Nfact.assign(facteurs.size() + 1, 0);
  Nexpo.assign(facteurs.size() + 1, 0);
  for (std::size_t j = 0; j < facteurs.size(); ++j) {
    const bool grand = NTL::NumBits(facteurs[j].premier) > 63;
    Nfact[j + 1] = (j + 1 == facteurs.size() || grand) ? -1 : arith::versI64(facteurs[j].premier);
    Nexpo[j + 1] = facteurs[j].exposant;
  }
  if (!facteurs.empty()) S2 = facteurs.back().premier;
  S = 1;
}

}  // namespace

void decomposerParBibliotheque(FluxListe& flux) {
  std::vector<arith::Facteur> facteurs;
  if (!essayer([&] { facteurs = arith::factoriser(S1); })) return;
  noterEntrees(facteurs);
  afficherFacteurs(*fluxSortie, S1, facteurs);
  const arith::DernierEssai dernierEssai = arith::dernierEssaiFactorisation(facteurs);
  if (stopTenu(dernierEssai)) return;  // nothing to grow: the next prompt flushes the answer
  // The answer first: a long growth follows it.
  fluxSortie->flush();
  Question question;
  grandirAuPremier(flux, dernierEssai, question);
}

}  // namespace premiers
