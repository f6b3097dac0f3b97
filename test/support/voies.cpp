/// @file  voies.cpp
/// @brief The reference ways and imposed means, put in place of the program's own.
#include "support/voies.hpp"

#include "calc/premier.hpp"
#include "concat/prem.hpp"
#include "factor/decomp.hpp"
#include "range/liste.hpp"
#include "store/croissance/intervalle.hpp"
#include "store/croissance/stock.hpp"

namespace essai {

namespace {

using namespace premiers;

// One set of replaceable function pointers. enPlace and reference fill it by position, so the
// order of the fields must match in both.
struct Voies {
  void (*extension)(FluxListe&, i64&);
  BilanIntervalle (*intervalle)(FluxListe&, i64, i64, const Rendu&);
  int (*prem)();
  void (*decomposition)(FluxListe&);
  bool (*refusDemblee)();
  bool (*reponseDirecte)(FluxListe&);
  bool (*liste)(FluxListe&, i64, SortieTamponnee&, const std::function<void()>&);
};

Voies enPlace() {
  return {voieExtension, voieIntervalle,  voiePrem, voieDecomposition,
          voieRefusDemblee, voieReponseDirecte, voieListe};
}

void mettre(const Voies& v) {
  voieExtension = v.extension;
  voieIntervalle = v.intervalle;
  voiePrem = v.prem;
  voieDecomposition = v.decomposition;
  voieRefusDemblee = v.refusDemblee;
  voieReponseDirecte = v.reponseDirecte;
  voieListe = v.liste;
}

// The program's own ways, as they stand before any test changes them.
const Voies& duProgramme() {
  // The static is filled on the first call only, so that call must come before anything replaces a
  // way.
  static const Voies v = enPlace();
  return v;
}

const Voies reference = {
    etendreParDivision,
    premiersEntreParMarches,
    premParDivision,
    decomposerParMarche,
    [] { return false; },
    [](FluxListe&) { return false; },
    listerParMarches,
};

}  // namespace

void voiesDeReference(bool oui) {
  // Fetched even when oui is true: otherwise a later call with false would record the reference
  // ways as the program's own.
  const Voies& programme = duProgramme();
  mettre(oui ? reference : programme);
}

void imposerMoyens(Moyens (*moyens)()) {
  // Initialised once, before the assignment below, so the first call records the source then in
  // place; nullptr brings that one back.
  static Moyens (*const systeme)() = sourceDesMoyens;
  sourceDesMoyens = moyens ? moyens : systeme;
}

}  // namespace essai
