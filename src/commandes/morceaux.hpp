/// @file  morceaux.hpp
/// @brief A range of numbers cut into pieces, sieved on the pool (the calling thread
///        included, which draws the progress line between its pieces); the pieces'
///        results kept in order for the caller to join.
#ifndef PREMIERS_COMMANDES_MORCEAUX_HPP
#define PREMIERS_COMMANDES_MORCEAUX_HPP

#include "terminal/avancement.hpp"
#include "terminal/equipe.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace premiers::commandes {

/// The cap of the threads of the pieces: every core.
inline constexpr unsigned filsMorceaux = 64;

/// travail(debut, fin) for each piece of [a, b] (pieces of at least 2^24 numbers, a few
/// a thread), on the pool (at most fils workers by its rule, fewer when the system refuses
/// some); the results in the pieces' order. The first exception a piece throws stops the
/// others and is thrown.
template <class Resultat, class Travail>
std::vector<Resultat> enMorceaux(std::uint64_t a, std::uint64_t b, unsigned fils, const std::string& quoi,
                                 Travail travail) {
  using u64 = std::uint64_t;
  Equipe equipe(fils);
  const u64 largeur = b - a + 1;  // 0: the whole of 2^64, which no bound reaches
  const u64 n = std::max<u64>(1, std::min<u64>(largeur / (u64{1} << 24), u64{equipe.taille()} * 8));
  const u64 taille = largeur / n + (largeur % n != 0);
  std::vector<Resultat> resultats(n);
  std::atomic<u64> faites{0};
  Avancement ligne(quoi, static_cast<double>(n), "morceaux");
  equipe.pour(static_cast<std::int64_t>(n), [&](unsigned travailleur, std::int64_t indice) {
    const auto i = static_cast<u64>(indice);
    const u64 debut = a + i * taille;
    const u64 fin = b - debut < taille ? b : debut + taille - 1;
    resultats[i] = travail(debut, fin);
    ++faites;
    // The progress line is drawn by the calling thread, between its pieces.
    if (travailleur == 0) {
      ligne.fait(static_cast<double>(faites.load()));
      ligne.montrer();
    }
  });
  return resultats;
}

}  // namespace premiers::commandes

#endif
