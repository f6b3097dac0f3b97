/// @file  liste.hpp
/// @brief The range listing (main-menu entry [3]): the primes between two limits, without
///        ranks, or only their count.
#ifndef PREMIERS_LISTE_HPP
#define PREMIERS_LISTE_HPP

#include "base/entiers.hpp"

#include <functional>

namespace premiers {

/// Asks for the limits and the display, prints the primes and their count; returns 1.
int liste();

class FluxListe;
class SortieTamponnee;

/// The reference way of the listing's primes from depart (odd, at least 5) to fin1: the
/// range listing premiersEntre, whose walks grow the store as they go; their count is
/// added to w1, the primes listed into premiersTrouves unless only counted. True.
bool listerParMarches(FluxListe& flux, i64 depart, SortieTamponnee& premiersTrouves,
                      const std::function<void()>& effectif);

/// The way liste finds the same primes: the library's count shown at once (effectif) for
/// a wide count, else the store grown as the walks would grow it, then libprimesieve,
/// primecount or one test per number. False when the screen ends there (the count shown,
/// or a library's failure said). The reference program of the tests (test/support) puts
/// listerParMarches in its place, once, before the work.
extern bool (*voieListe)(FluxListe& flux, i64 depart, SortieTamponnee& premiersTrouves,
                         const std::function<void()>& effectif);

}  // namespace premiers

#endif
