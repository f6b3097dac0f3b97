/// @file  croissance.cpp
/// @brief The list's size from the prime counts of each digit class, the means of the
///        file system and the process, and the one refusal line.
#include "store/croissance/croissance.hpp"

#include "arith/comptage.hpp"
#include "base/erreur.hpp"
#include "store/format/enregistrement.hpp"
#include "store/fichiers/inscription.hpp"
#include "store/format/messages.hpp"
#include "terminal/avancement.hpp"
#include "terminal/standard.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>

namespace premiers {

namespace {

constexpr i64 maxI64 = std::numeric_limits<i64>::max();

// PREMIERS_TAILLE_MAX, read at first need: unset, a size, or invalid.
struct TailleMax {
  const char* texte = nullptr;  // its value when set
  bool valide = true;
  i64 taille = maxI64;
};

const TailleMax& tailleMaxEnv() {
  static const TailleMax valeur = [] {
    TailleMax lu;
    lu.texte = std::getenv("PREMIERS_TAILLE_MAX");
    if (lu.texte != nullptr) lu.valide = lireTailleMax(lu.texte, lu.taille);
    if (!lu.valide) lu.taille = maxI64;
    return lu;
  }();
  return valeur;
}

// Up to here an exact count takes milliseconds.
constexpr i64 comptageRapide = 100000000000;

i64 plus(i64 a, i64 b) { return a > maxI64 - b ? maxI64 : a + b; }

}  // namespace

bool lireTailleMax(const char* texte, i64& taille) {
  const char* c = texte;
  if (*c < '0' || *c > '9') return false;
  std::uint64_t octets = 0;
  for (; *c >= '0' && *c <= '9'; ++c) {
    // Checked before the product, which would wrap around 2^64 for 20 digits and more.
    const auto chiffre = static_cast<std::uint64_t>(*c - '0');
    if (octets > (static_cast<std::uint64_t>(maxI64) - chiffre) / 10) return false;
    octets = octets * 10 + chiffre;
  }
  int decalage = 0;
  switch (*c) {
    case '\0': break;
    case 'K': decalage = 10; break;
    case 'M': decalage = 20; break;
    case 'G': decalage = 30; break;
    case 'T': decalage = 40; break;
    default: return false;
  }
  if (*c != '\0' && c[1] != '\0') return false;
  if (decalage && octets > (static_cast<std::uint64_t>(maxI64) >> decalage)) return false;
  taille = static_cast<i64>(octets << decalage);
  return true;
}

const char* tailleMaxInvalide() {
  const TailleMax& lu = tailleMaxEnv();
  return lu.valide ? nullptr : lu.texte;
}

void avertirTailleMax() {
  if (const char* texte = tailleMaxInvalide())
    ecrireDiagnostic(croissance::tailleMaxInvalide(texte));
}

Moyens moyensDuSysteme() {
  Moyens m;
  // The list grows where it lies: through a link, on its target's file system.
  m.libre = disqueDeLaListe().libre;
  m.limiteFichier = limiteTailleFichier();
  m.tailleMax = tailleMaxEnv().taille;
  m.tailleMaxInvalide = !tailleMaxEnv().valide;
  m.fige = stockFige();
  return m;
}

Moyens (*sourceDesMoyens)() = moyensDuSysteme;

Moyens moyensActuels() { return sourceDesMoyens(); }

i64 taillePrevue() { return tailleDesRangs(comptePrevu); }

Moyens moyensAnnexes() {
  Moyens m = moyensActuels();
  // PREMIERS_TAILLE_MAX, when set, replaces the planned size, larger or smaller.
  if (tailleMaxEnv().texte == nullptr && taillePrevue() < m.tailleMax) {
    m.tailleMax = taillePrevue();
    m.prevue = true;
  }
  return m;
}

i64 taillePermise(i64 tailleActuelle, const Moyens& moyens) {
  if (moyens.fige || moyens.tailleMaxInvalide) return tailleActuelle;
  i64 permise = moyens.libre == maxI64 ? maxI64 : plus(tailleActuelle, moyens.libre / 2);
  if (moyens.limiteFichier < permise) permise = moyens.limiteFichier;
  if (moyens.tailleMax < permise) permise = moyens.tailleMax;
  return permise;
}

Limite limiteEnJeu(i64 tailleActuelle, const Moyens& moyens) {
  if (moyens.tailleMaxInvalide) return Limite::TailleMaxInvalide;
  const i64 place = moyens.libre == maxI64 ? maxI64 : plus(tailleActuelle, moyens.libre / 2);
  if (moyens.tailleMax < place && moyens.tailleMax <= moyens.limiteFichier)
    return moyens.prevue ? Limite::TaillePrevue : Limite::TailleMax;
  if (moyens.limiteFichier < place) return Limite::TailleFichier;
  return Limite::Place;
}

i64 tailleDesRangs(i64 compte) { return decalageDeRang(compte + 1); }

Projet jugerRangs(i64 compte, const Moyens& moyens) {
  Projet p;
  p.permise = taillePermise(tailleDesRangs(np), moyens);
  p.limite = limiteEnJeu(tailleDesRangs(np), moyens);
  p.fige = moyens.fige;
  p.compte = compte;
  if (compte <= np) {
    p.tailleVisee = tailleDesRangs(np);
    return p;
  }
  if (compte > arith::rangMax) {
    p.tient = false;
    p.auDela = true;
    p.tailleVisee = tailleDesRangs(arith::rangMax);
    p.exact = false;
    return p;
  }
  p.tailleVisee = tailleDesRangs(compte);
  p.tient = p.tailleVisee <= p.permise;
  return p;
}

Projet jugerDernierEssai(const arith::DernierEssai& dernierEssai, const Moyens& moyens) {
  using G = arith::DernierEssai::Genre;
  if (stopTenu(dernierEssai)) return jugerRangs(np, moyens);
  if (dernierEssai.genre == G::AuDela) return jugerRangs(arith::rangMax + 1, moyens);
  // Bounds of the count first: an exact count of primes up to a large stop takes time,
  // and is needed only when the bounds do not decide.
  i64 bas = 0, haut = 0;
  arith::encadrerPi(dernierEssai.premier, bas, haut);
  if (bas < np + 1) bas = np + 1;  // the stop is beyond the stored list
  if (haut < bas) haut = bas;
  Projet p = jugerRangs(bas, moyens);
  if (bas == haut) return p;
  if (!p.tient) {
    // Exact where counting is quick, for the size said on standard error.
    if (dernierEssai.premier <= comptageRapide) return jugerRangs(arith::pi(dernierEssai.premier), moyens);
    p.exact = false;
    return p;
  }
  if (jugerRangs(haut, moyens).tient) {
    p.compte = haut;  // not needed exactly: the growth itself counts
    p.exact = false;
    return p;
  }
  return jugerRangs(arith::pi(dernierEssai.premier), moyens);
}

namespace {
// The most primes the list may hold under the means, at most the largest rank below 2^63.
i64 rangAtteignable(const Moyens& moyens) {
  const i64 compte = enregistrementsTenus(taillePermise(tailleDesRangs(np), moyens));
  return std::min(std::max(compte, np), arith::rangMax);
}

// Up to here the n-th prime takes microseconds; above, Rosser's bound, a few percent above
// the prime and free of any count (this runs once per composite of a search).
constexpr i64 niemeRapide = 1000000;
}  // namespace

i64 premierAtteignable(const Moyens& moyens) {
  const i64 compte = rangAtteignable(moyens);
  if (compte <= np) return Npremnp;
  if (compte <= niemeRapide) return arith::nieme(compte);
  // p(n) < n (ln n + ln ln n) for n >= 6; a margin for the rounding.
  const long double n = static_cast<long double>(compte);
  const long double borne = n * (std::log(n) + std::log(std::log(n))) * 1.001L + 100;
  return borne >= static_cast<long double>(maxI64) ? maxI64 : static_cast<i64>(borne);
}

Projet jugerAuDelaDuPossible(const Moyens& moyens) {
  Projet p = jugerRangs(rangAtteignable(moyens) + 1, moyens);
  p.tient = false;
  p.exact = false;
  return p;
}

std::string ligneRefus(const Projet& projet, bool rienCalcule, i64 depart) {
  using croissance::Raison;
  // What the question grew already, so that the line never says the list was not extended.
  const croissance::Debut debut = rienCalcule ? croissance::Debut::RienCalcule
                                  : depart >= 0 && depart < np ? croissance::Debut::Prolongee
                                                               : croissance::Debut::PasProlongee;
  const croissance::Etendue etendue{depart, np, tailleDesRangs(np)};
  // Beyond 2^63 - 1 no means would do: the ceiling alone binds.
  if (projet.auDela) return croissance::refusAuDela(debut, etendue);
  if (projet.fige) return croissance::refusFige(debut, etendue, raisonFige(), projet.exact, projet.tailleVisee);
  const Raison raison = projet.limite == Limite::TailleMaxInvalide ? Raison::TailleMaxInvalide
                        : projet.limite == Limite::TailleMax       ? Raison::TailleMax
                        : projet.limite == Limite::TaillePrevue    ? Raison::TaillePrevue
                        : projet.limite == Limite::TailleFichier   ? Raison::TailleFichier
                                                                   : Raison::Place;
  return croissance::refus(debut, etendue, projet.exact, projet.tailleVisee, projet.permise, raison);
}

namespace {
// A growth of a question said at its end: more than this many bytes.
constexpr i64 grandeCroissance = i64{64} << 20;
}  // namespace

std::string ligneGrandeCroissance(i64 depart) {
  if (depart < 0 || depart >= np) return {};
  const i64 avant = tailleDesRangs(depart), apres = tailleDesRangs(np);
  if (apres - avant <= grandeCroissance) return {};
  return croissance::grandeCroissance(depart, avant, np, apres);
}

Refus::Refus(bool differee) : differee_(differee), depart_(np) {}

Refus::~Refus() {
  // A destructor throws nothing: a line that cannot be written is lost, the store is not.
  sansLever([this] {
    // The growth first, then why it stopped short.
    const std::string ligne = ligneGrandeCroissance(depart_);
    if (!ligne.empty()) ecrireDiagnostic(ligne);
    if (enAttente_) ecrireDiagnostic(ligneRefus(*enAttente_, false, depart_));
  });
}

void Refus::dire(const Projet& projet) {
  if (dit_) return;
  dit_ = true;
  if (differee_)
    enAttente_ = projet;
  else
    ecrireDiagnostic(ligneRefus(projet, false, depart_));
}

bool stopTenu(const arith::DernierEssai& dernierEssai) {
  using G = arith::DernierEssai::Genre;
  return dernierEssai.genre == G::Aucun || (dernierEssai.genre == G::Premier && dernierEssai.premier <= Npremnp);
}

bool grandirJusqua(FluxListe& flux, const arith::DernierEssai& dernierEssai, Refus& refus) {
  // A list that reaches the stop already fits whatever the means: they are not read.
  if (stopTenu(dernierEssai)) return true;
  return grandirJusqua(flux, dernierEssai, refus, moyensAnnexes());
}

bool grandirJusqua(FluxListe& flux, const arith::DernierEssai& dernierEssai, Refus& refus,
                   const Moyens& moyens) {
  const Projet projet = jugerDernierEssai(dernierEssai, moyens);
  if (!projet.tient) {
    refus.dire(projet);
    return false;
  }
  if (dernierEssai.genre == arith::DernierEssai::Genre::Premier && dernierEssai.premier > Npremnp) {
    etendreJusqua(flux, dernierEssai.premier);
    reecrireEntete();
  }
  return true;
}

bool grandirJusquauRang(FluxListe& flux, i64 compte, Refus& refus) {
  if (compte <= np) return true;
  const Projet projet = jugerRangs(compte, moyensAnnexes());
  if (!projet.tient) {
    refus.dire(projet);
    return false;
  }
  if (compte > np) {
    etendreJusquauRang(flux, compte);
    reecrireEntete();
  }
  return true;
}

void etendreJusqua(FluxListe& flux, i64 p) {
  const i64 depart = Npremnp;
  Avancement avancement("croissance de la liste jusqu'a " + std::to_string(p),
                        static_cast<double>(p - depart), "");
  while (Npremnp < p) {
    etendre(flux, np);
    avancement.fait(static_cast<double>(Npremnp - depart));
  }
}

void etendreJusquauRang(FluxListe& flux, i64 compte) {
  const i64 depart = np;
  Avancement avancement("croissance de la liste", static_cast<double>(compte - depart), "nombres premiers");
  while (np < compte) {
    etendre(flux, np);
    avancement.fait(static_cast<double>(np - depart));
  }
}

}  // namespace premiers
