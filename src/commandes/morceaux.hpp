/// @file  morceaux.hpp
/// @brief A range of numbers cut into pieces, each sieved by a thread of its own (the
///        caller's included, which draws the progress line between its pieces); the
///        pieces' results kept in order for the caller to join.
#ifndef PREMIERS_COMMANDES_MORCEAUX_HPP
#define PREMIERS_COMMANDES_MORCEAUX_HPP

#include "terminal/avancement.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace premiers::commandes {

/// travail(debut, fin) for each piece of [a, b] (pieces of at least 2^24 numbers, a few
/// a thread), on fils threads at most (fewer when the system refuses some); the results in
/// the pieces' order. The first exception a piece throws stops the others and is thrown.
template <class Resultat, class Travail>
std::vector<Resultat> enMorceaux(std::uint64_t a, std::uint64_t b, unsigned fils, const std::string& quoi,
                                 Travail travail) {
  using u64 = std::uint64_t;
  fils = std::max(1u, fils);
  const u64 largeur = b - a + 1;  // 0: the whole of 2^64, which no bound reaches
  const u64 n = std::max<u64>(1, std::min<u64>(largeur / (u64{1} << 24), u64{fils} * 8));
  const u64 taille = largeur / n + (largeur % n != 0);
  std::vector<Resultat> resultats(n);
  std::atomic<u64> suivante{0}, faites{0};
  std::exception_ptr erreur;
  std::mutex m;
  auto morceau = [&] {
    const u64 i = suivante++;
    if (i >= n) return false;
    try {
      const u64 debut = a + i * taille;
      const u64 fin = b - debut < taille ? b : debut + taille - 1;
      resultats[i] = travail(debut, fin);
    } catch (...) {
      std::lock_guard<std::mutex> v(m);
      if (!erreur) erreur = std::current_exception();
      suivante = n;
    }
    ++faites;
    return true;
  };
  std::vector<std::thread> equipe;
  for (unsigned j = 1; j < fils && j < n; ++j) {
    try {
      equipe.emplace_back([&] {
        while (morceau()) {
        }
      });
    } catch (const std::system_error&) {
      break;  // fewer threads, the same answer
    }
  }
  {
    Avancement ligne(quoi, static_cast<double>(n), "morceaux");
    while (morceau()) {
      ligne.fait(static_cast<double>(faites.load()));
      ligne.montrer();
    }
    for (auto& t : equipe) t.join();
  }
  if (erreur) std::rethrow_exception(erreur);
  return resultats;
}

}  // namespace premiers::commandes

#endif
