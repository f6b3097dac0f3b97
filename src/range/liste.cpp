/// @file  liste.cpp
/// @brief The range listing: every prime between two limits, without ranks, or only their
///        count. The store first grows, when the means allow it, exactly as one prime walk
///        per odd number from 5 on would grow it; then libprimesieve gives the primes a
///        block at a time, or the count comes from the one rule of arith/choix (the
///        sieve or primecount), as it does when the store could not grow.
#include "range/liste.hpp"

#include "arith/butee.hpp"
#include "arith/choix.hpp"
#include "arith/comptage.hpp"
#include "input/controle.hpp"
#include "output/sortie.hpp"
#include "state/etat.hpp"
#include "store/facade.hpp"
#include "terminal/standard.hpp"

#include <cstdint>
#include <cstring>
#include <span>
#include <iostream>
#include <ostream>
#include <string>

namespace premiers {

namespace {

// Counts of ranges at least this wide are answered before the store grows.
constexpr i64 largeurCrible = i64{1} << 24;

// The odd numbers from depart (odd, at least 5) to fin: the store first grown to the last
// trial prime of their walks when the means allow it, then counted or listed.
i64 decider(FluxListe& flux, i64 depart, i64 fin, SortieTamponnee& premiersTrouves) {
  Question question;
  const bool couvert = grandirSurIntervalle(flux, depart, fin, question);
  if (compter == 1) {
    // Narrower than largeurCrible: wider counts are answered before the growth.
    if (couvert) return listerPremiersEntre(flux, depart, fin, {});
    return arith::compterEntre(depart, fin);
  }
  if (couvert) {
    // The store holds the walks' last trial primes: the listing appends nothing more.
    return listerPremiersEntre(flux, depart, fin, [&premiersTrouves](const i64* premiers, std::size_t nombre) {
             for (std::size_t j = 0; j < nombre; ++j) premiersTrouves.premierListe(premiers[j]);
             premiersTrouves.progression();
           });
  }
  i64 compte = 0;
  arith::listerEntre(depart, fin, [&](std::span<const std::uint64_t> bloc) {
    for (const std::uint64_t p : bloc) premiersTrouves.premierListe(static_cast<i64>(p));
    compte += static_cast<i64>(bloc.size());
    premiersTrouves.progression();
  });
  return compte;
}

// The program's way: the library's count of a wide range, else decider.
bool listerParBibliotheque(FluxListe& flux, i64 depart, SortieTamponnee& premiersTrouves,
                           const std::function<void()>& effectif) {
  bool suite = true;
  const bool fait = essayer([&] {
    if (compter == 1 && fin1 - depart >= largeurCrible) {
      // A wide count: the library's answer is shown first, then the store grows to the
      // walks' last trial prime, which may take a while.
      w1 += arith::compterEntre(depart, fin1);
      effectif();
      Question question;
      grandirSurIntervalle(flux, depart, fin1, question);
      suite = false;
      return;
    }
    w1 += decider(flux, depart, fin1, premiersTrouves);
  }, [&] { premiersTrouves.vider(); });  // no count rather than a wrong one
  return fait && suite;
}

}  // namespace

bool listerParMarches(FluxListe& flux, i64 depart, SortieTamponnee& premiersTrouves,
                      const std::function<void()>&) {
  // One walk per number grows the store as it goes.
  Rendu rendre;
  if (compter == 0) {
    rendre = [&premiersTrouves](const i64* premiers, std::size_t nombre) {
      for (std::size_t j = 0; j < nombre; ++j) premiersTrouves.premierListe(premiers[j]);
      premiersTrouves.progression();
    };
  }
  w1 += listerPremiersEntre(flux, depart, fin1, rendre);
  return true;
}

bool (*voieListe)(FluxListe& flux, i64 depart, SortieTamponnee& premiersTrouves,
                  const std::function<void()>& effectif) = listerParBibliotheque;

int liste() {
  std::ostream& out = *fluxSortie;
  out << " \n ";
  const auto bornes = demanderIntervalle(
      [](const char* invite) {
        questionNombre(11, invite);
        return valeur;
      },
      "\n \t Limite inferieure ? : ", "\n \t Limite superieure ? : ", "la limite inferieure", "la limite superieure");
  debu1 = bornes.bas;
  fin1 = bornes.haut;

  std::strcpy(message, "\n \n \t Afficher,  [1] L'effectif seulement / [0] Toute la liste : ? ");
  A = controle(1, message);
  compter = valeur2;
  if (compter == 0) out << " \n \n \t  Entre ces limites, les nombres premiers sont : ";

  w1 = 0;
  SortieTamponnee premiersTrouves;
  // 2 and 3 need no trial division; 1 is not prime.
  for (i64 n = debu1; n <= 3 && n <= fin1; ++n) {
    if (n < 2) continue;
    ++w1;
    if (compter == 0) premiersTrouves.premierListe(n);
  }
  i64 depart = debu1 <= 3 ? 5 : (debu1 % 2 != 0 ? debu1 : debu1 + 1);

  lireEntete();
  FluxListe flux;
  const auto effectif = [&] {
    premiersTrouves.vider();
    out << " \n \n \t  Il y a  " << w1 << "  nombres premiers entre ces limites. \n \n \n ";
  };
  if (depart <= fin1 && !voieListe(flux, depart, premiersTrouves, effectif)) return 1;
  effectif();
  return 1;
}

}  // namespace premiers
