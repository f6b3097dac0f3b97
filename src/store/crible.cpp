/// @file  crible.cpp
/// @brief The sieve as the source of new primes: the extension window kept between calls,
///        and the range listing's windows, both crossed off with the stored primes.
#include "store/crible.hpp"

#include "store/noyau.hpp"

#include <algorithm>
#include <bit>
#include <limits>
#include <vector>

namespace premiers::crible {

using noyau::u32;
using noyau::u64;

namespace {

constexpr u64 maxI64 = static_cast<u64>(std::numeric_limits<i64>::max());
// Above this, P * (P + 2) is past 2^63 - 1 (and might overflow): no cap is needed.
constexpr u64 racineMax = 3037000499;

// 8M odd numbers less one word, so that a window lined up on its base fits in 1 MiB.
constexpr std::size_t bitsFenetreDefaut = (std::size_t{1} << 23) - 64;
constexpr std::size_t bitsFenetreInitiale = std::size_t{1} << 12;
std::size_t bitsFenetreMax = bitsFenetreDefaut;  // smaller in tests
constexpr std::size_t criblantsMax = std::size_t{1} << 19;  // sieving primes kept: 2 MiB

// Same limit as the list's kept beginning: the store's sieving primes of ranks 2 ... are
// read once, and those beyond are read from the list again for each window.
struct Criblants {
  std::vector<u32> premiers;  // stored primes of ranks 2, 3, ... (3, 5, 7, ...)
  bool plein = false;         // no more are kept
};
Criblants criblants;

[[noreturn]] void listeTropCourte() {
  throw erreur_stock(messageStockEndommage("liste1.txt s'arrete avant le diviseur attendu"));
}

// Makes the kept sieving primes reach limite (or fill up).
void completer(FluxListe& flux, u64 limite) {
  std::vector<u32>& v = criblants.premiers;
  if (criblants.plein || (!v.empty() && v.back() >= limite)) return;
  Parcours parcours(flux);
  parcours.depart(static_cast<i64>(v.size()) + 2);
  i64 p = 0;
  while (v.empty() || v.back() < limite) {
    if (v.size() >= criblantsMax) {
      criblants.plein = true;
      return;
    }
    if (!parcours.suivant(p)) listeTropCourte();
    if (p < 3 || static_cast<u64>(p) > std::numeric_limits<u32>::max()) {
      criblants.plein = true;
      return;
    }
    v.push_back(static_cast<u32>(p));
  }
}

// Crosses off the window with every stored prime up to limite (all stored: limite is at
// most the last stored prime). The kept ones first, then those read from the list.
void criblerStockes(FluxListe& flux, u64* mots, std::size_t nbBits, u64 base, u64 limite,
                    std::vector<u32>& decalages) {
  completer(flux, limite);
  const std::vector<u32>& v = criblants.premiers;
  std::size_t n = static_cast<std::size_t>(
      std::upper_bound(v.begin(), v.end(), limite) - v.begin());
  noyau::cribler(mots, nbBits, base, v.data(), n, decalages);
  if (n < v.size() || (!v.empty() && v.back() >= limite)) return;
  Parcours parcours(flux);
  parcours.depart(static_cast<i64>(v.size()) + 2);
  i64 p = 0;
  for (;;) {
    if (!parcours.suivant(p)) listeTropCourte();
    if (static_cast<u64>(p) > limite) return;
    noyau::barrer(mots, nbBits, base, static_cast<u64>(p));
  }
}

u64 racineExacte(u64 n) { return static_cast<u64>(racine(static_cast<i64>(n))); }

i64 chiffres(u64 x) {
  i64 n = 1;
  for (; x >= 10; x /= 10) ++n;
  return n;
}

// Where the list ended after this step's last append (-1: unknown). While the kept
// beginning still ends there, no one else has appended and the list's size need not be
// asked for again.
i64 finConnue = -1;

// Appends the new prime c (the extension step's last stage) and keeps the list's kept
// beginning contiguous when it reaches the end of the list.
void compter(FluxListe& flux, i64& compte, i64 c) {
  ++compte;
  Npremnp = c;
  if (prefixe.size() < prefixeMax && static_cast<i64>(prefixe.size()) == compte - 1) {
    i64 avant = finPrefixe == finConnue ? finConnue : flux.taille();
    flux.ajouter(c);
    if (finPrefixe == avant) {
      prefixe.push_back(c);
      finPrefixe += chiffres(static_cast<u64>(c)) + 1;
      finConnue = finPrefixe;
    }
  } else {
    flux.ajouter(c);
  }
  i = 1;
}

// The extension window: the odd numbers of [debut, fin] are decided (bits from base).
struct Fenetre {
  std::vector<u64> mots;
  std::vector<u32> decalages;
  u64 base = 0, debut = 0, fin = 0;
  std::size_t nbBits = 0;
  std::size_t taille = 0;  // size of the next window: doubles up to 1 MiB
  bool valide = false;
};
Fenetre fenetre;

// The window from debut (odd), when every prime up to P is stored: it ends at most at
// P * (P + 2), whose root is P.
void construire(FluxListe& flux, u64 debut, u64 P) {
  Fenetre& f = fenetre;
  f.valide = false;
  u64 base = noyau::aligner(debut);
  u64 fin = debut + 2 * (f.taille - 1);
  if (P <= racineMax) fin = std::min(fin, P * (P + 2));
  fin = std::min(fin, maxI64);
  if (fin < debut) listeTropCourte();  // cannot happen: the next prime is below 2 P
  f.nbBits = static_cast<std::size_t>((fin - base) / 2 + 1);
  f.mots.resize(noyau::motsPour(f.nbBits));
  noyau::preCribler(f.mots.data(), f.nbBits, base);
  criblerStockes(flux, f.mots.data(), f.nbBits, base, racineExacte(fin), f.decalages);
  f.base = base;
  f.debut = debut;
  f.fin = base + 2 * (f.nbBits - 1);
  f.valide = true;
  f.taille = std::min(f.taille * 2, bitsFenetreMax);
}

// The first prime of the window at or after n, or 0.
u64 chercher(u64 n) {
  const Fenetre& f = fenetre;
  if (n > f.fin) return 0;
  std::size_t j = noyau::suivantPose(f.mots.data(), f.nbBits, static_cast<std::size_t>((n - f.base) / 2));
  return j < f.nbBits ? f.base + 2 * j : 0;
}

// The window knows what follows P: P is the number just below its start, or a prime in it.
bool connait(u64 P) {
  const Fenetre& f = fenetre;
  if (!f.valide || P + 2 < f.debut || P > f.fin) return false;
  return P + 2 == f.debut ||
         noyau::estPose(f.mots.data(), static_cast<std::size_t>((P - f.base) / 2));
}

}  // namespace

void oublier() {
  fenetre = Fenetre{};
  criblants = Criblants{};
  finConnue = -1;
}

void reglerFenetres(std::size_t bits) {
  bitsFenetreMax = bits ? bits : bitsFenetreDefaut;
  fenetre = Fenetre{};
}

void etendre(FluxListe& flux, i64& compte) {
  if (Npremnp < 3 || Npremnp % 2 == 0)
    throw erreur_stock(messageStockEndommage(
        "le dernier nombre premier de NN1.txt n'est pas un nombre premier impair"));
  u64 P = static_cast<u64>(Npremnp);
  u64 depart = P + 2;
  if (!connait(P)) {
    fenetre.taille = std::min(bitsFenetreInitiale, bitsFenetreMax);
    if (depart > maxI64) depart = maxI64;  // only to report the ceiling below
    construire(flux, depart, P);
  }
  u64 c = 0;
  while ((c = chercher(depart)) == 0) {
    if (fenetre.fin >= maxI64 - 1)
      throw erreur_stock(
          " \n \n \t  Le nombre premier suivant depasse 9223372036854775807, "
          "le plus grand entier que le programme sait traiter. \n ");
    depart = fenetre.fin + 2;
    construire(flux, depart, P);
  }
  compter(flux, compte, static_cast<i64>(c));
}

namespace {

// The reference way: one prime walk per odd number from 5 on, each stopping at the first
// trial prime that divides the number or exceeds its integer square root.
Bilan premiersEntreParMarches(FluxListe& flux, i64 debut, i64 fin, const Rendu& rendre) {
  Bilan bilan;
  const i64 npAvant = np;
  for (i64 n = debut; n <= 3 && n <= fin; ++n) {
    if (n < 2) continue;
    ++bilan.compte;
    if (rendre) rendre(&n, 1);
  }
  i64 s = debut <= 5 ? 5 : (debut % 2 != 0 ? debut : debut + 1);
  for (; s <= fin; s += 2) {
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
    if (fin - s < 2) break;  // never steps past 2^63 - 1
  }
  bilan.ajoutes = np - npAvant;
  return bilan;
}

}  // namespace

Bilan premiersEntre(FluxListe& flux, i64 debut, i64 fin, const Rendu& rendre) {
  Bilan bilan;
  if (debut < 1) debut = 1;
  if (fin < debut) return bilan;
  if (extensionParDivision()) return premiersEntreParMarches(flux, debut, fin, rendre);
  // 2 and 3 are primes without the store.
  {
    i64 petits[2];
    std::size_t n = 0;
    for (i64 p : {2, 3})
      if (debut <= p && p <= fin) petits[n++] = p;
    bilan.compte += static_cast<i64>(n);
    if (n && rendre) rendre(petits, n);
  }
  if (fin < 5) return bilan;
  u64 a = static_cast<u64>(std::max<i64>(debut, 5));
  if (a % 2 == 0) ++a;
  const u64 F = static_cast<u64>(fin);
  if (a > F) return bilan;

  std::vector<u64> mots(noyau::motsPour(bitsFenetreMax + 64));
  std::vector<u32> decalages;
  std::vector<i64> tampon;
  constexpr std::size_t tailleTampon = 4096;
  if (rendre) tampon.reserve(tailleTampon);

  i64 npEcrit = np;  // count in the header file
  for (;;) {
    const u64 base = noyau::aligner(a);
    const u64 e = std::min(a + 2 * (bitsFenetreMax - 1), F);
    const std::size_t nbBits = static_cast<std::size_t>((e - base) / 2 + 1);
    const u64 L = racineExacte(e);
    // Only stored primes may cross numbers off here, the pattern's too: a number whose
    // smallest factor is not stored yet needs a walk beyond the list.
    const u64 limite = std::min(static_cast<u64>(Npremnp), L);
    noyau::preCriblerJusqua(mots.data(), nbBits, base, limite);
    criblerStockes(flux, mots.data(), nbBits, base, limite, decalages);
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
        premiers::etendre(flux, np);
        ++bilan.ajoutes;
        auto q = static_cast<u64>(Npremnp);
        if (q <= L) {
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

}  // namespace premiers::crible
