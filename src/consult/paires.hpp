/// @file  paires.hpp
/// @brief The one walk of the fixed-difference search over the pairs of consecutive
///        entries of a part of the list: it counts (equal differences, the run at each
///        end) and, given a text to write, writes the runs through the buffered output's
///        formats, to the screen or into a part's buffer.
#ifndef PREMIERS_PAIRES_HPP
#define PREMIERS_PAIRES_HPP

#include "base/entiers.hpp"
#include "output/sortie.hpp"
#include "store/facade.hpp"
#include "terminal/avancement.hpp"
#include "terminal/equipe.hpp"
#include "terminal/interruption.hpp"

#include <algorithm>
#include <exception>
#include <span>
#include <vector>

namespace premiers {

/// A search: runs of consecutive primes at ecart from each other, shown once they hold
/// minimum primes, up to the prime borne.
struct RechercheEcarts {
  i64 ecart, minimum, borne;
};

namespace paires {

/// The pairs (entry k - 1, entry k) of ranks k in [debut, fin) of a part.
struct Part {
  i64 debut, fin;
};

/// What the walk over a part found.
struct Compte {
  i64 egaux = 0;          // pairs at ecart
  i64 dernierInegal = 0;  // rank of the last pair not at ecart, 0 when none
  i64 arret = 0;          // rank where the search ends within the part, 0 when it goes on
  bool atteinte = false;  // ended by borne itself (the pair of rank arret counted)
  i64 dernier = 0;        // the last entry counted
  std::exception_ptr erreur;
};

/// Where the walk over a part starts: the entry before it, the pairs at ecart before it,
/// the run of primes that ends there (its primes while it is shorter than minimum).
struct Depart {
  i64 precedent, egaux, longueur;
  std::vector<i64> serie;
};

/// The walk's outputs. Sans: counts only; Ecran: the screen, the calling thread's check
/// points and progress; Memoire: a part's buffer on a worker that polls the team's stop.
struct Sans {
  static constexpr bool texte = false;
  const Equipe& equipe;
  bool bloc(i64) const { return !equipe.arrete(); }
  void enTete(i64) {}
  void entree(i64, i64) {}
};

struct Ecran {
  static constexpr bool texte = true;
  SortieTamponnee& sortie;
  Avancement& avancement;
  i64 premier;
  bool bloc(i64 dernier) {
    verifierInterruption();
    avancement.fait(static_cast<double>(dernier - premier));
    return true;
  }
  void enTete(i64 n) { sortie.enTeteSerie(n); }
  void entree(i64 rang, i64 p) { sortie.entree(rang, p); }
};

/// The part's text, whose room was counted from the part's count: more is the list
/// changing under it. Each writing is checked after it: the buffer holds one more and the
/// decimal writer's overflow beyond limite.
struct Memoire {
  static constexpr bool texte = true;
  static constexpr std::size_t marge = SortieTamponnee::longueurEntree(20, 20) + debordDecimal;
  const Equipe& equipe;
  char* c;
  char* limite;
  bool bloc(i64) const { return !equipe.arrete(); }
  void enTete(i64 n) {
    c = SortieTamponnee::ecrireEnTeteSerie(c, n);
    verifier();
  }
  void entree(i64 rang, i64 p) {
    c = SortieTamponnee::ecrireEntree(c, rang, p);
    verifier();
  }
  void verifier() const {
    if (c > limite) stockEndommage(dommage::entreeIllisible);
  }
};

/// The walk over the pairs of part, from d, into c; entrees stands at the part's first
/// entry. c is kept exact before each block: on damage, the pairs counted before it still
/// size the text shown up to it. Returns early, c incomplete, when sortie says stop.
template <class Sortie>
inline void parcourir(Curseur& entrees, Part part, const RechercheEcarts& q, Depart& d, Sortie& sortie, Compte& c) {
  i64 prec = d.precedent, egaux = d.egaux, longueur = d.longueur, inegal = 0;
  auto noter = [&] {
    c.egaux = egaux - d.egaux;
    c.dernierInegal = inegal;
    c.dernier = prec;
  };
  for (i64 k = part.debut; k < part.fin;) {
    noter();
    if (!sortie.bloc(prec)) return;
    const std::span<const i64> bloc = entrees.devant();
    const auto m = static_cast<std::size_t>(std::min<i64>(static_cast<i64>(bloc.size()), part.fin - k));
    for (std::size_t j = 0; j < m; ++j, ++k) {
      const i64 p = bloc[j];
      if (p > q.borne) {
        c.arret = k;
        return noter();
      }
      const bool egal = p - prec == q.ecart;
      if constexpr (!Sortie::texte) {
        // Counts only: no branch on the difference, which the processor cannot foresee.
        egaux += egal;
        inegal = egal ? inegal : k;
      } else if (egal) {
        ++egaux;
        ++longueur;
        if (longueur <= q.minimum) {
          if (longueur == 2) d.serie.assign(1, prec);
          d.serie.push_back(p);
        }
        if (longueur == q.minimum) {
          sortie.enTete(egaux - q.minimum + 2);
          for (i64 i = 0; i < q.minimum; ++i) sortie.entree(k - q.minimum + 1 + i, d.serie[static_cast<std::size_t>(i)]);
        } else if (longueur > q.minimum) {
          sortie.entree(k, p);
        }
      } else {
        longueur = 1;
        inegal = k;
      }
      prec = p;
      if (p == q.borne) {
        c.arret = k;
        c.atteinte = true;
        return noter();
      }
    }
    entrees.passer(m);
  }
  noter();
}

/// Reads what the walk over a part needs before it (with egaux pairs and a run of
/// longueur primes before it, entrees standing at that run's first prime, or at the entry
/// just before the part) and leaves entrees at the part's first entry.
inline Depart partir(Curseur& entrees, const RechercheEcarts& q, i64 egaux, i64 longueur) {
  Depart d{0, egaux, longueur, {}};
  if (longueur > 1 && longueur < q.minimum) {
    while (static_cast<i64>(d.serie.size()) < longueur) d.serie.push_back(entrees.suivante());
    d.precedent = d.serie.back();
  } else {
    d.precedent = entrees.suivante();
  }
  return d;
}

}  // namespace paires

}  // namespace premiers

#endif
