/// @file  adresse.cpp
/// @brief Rank to offset, offset to rank, checked record reads and binary search.
#include "store/adresse.hpp"

#include <string>

namespace premiers {

namespace {

// pi(10^d): the number of primes below 10^d, d = 0 .. 18 (above 2^63 - 1 no prime is stored).
constexpr i64 pi10[] = {0,
                        4,
                        25,
                        168,
                        1229,
                        9592,
                        78498,
                        664579,
                        5761455,
                        50847534,
                        455052511,
                        4118054813,
                        37607912018,
                        346065536839,
                        3204941750802,
                        29844570422669,
                        279238341033925,
                        2623557157654233,
                        24739954287740860,
                        234057667276344607};
constexpr int classes = sizeof pi10 / sizeof pi10[0] - 1;

// Offset of the first d-digit entry.
i64 debutClasse(int d) {
  i64 o = 0;
  for (int e = 1; e < d; ++e) o += (e + 1) * (pi10[e] - pi10[e - 1]);
  return o;
}

std::string constat(i64 rang) {
  return "l'entree de rang " + std::to_string(rang) + " de liste1.txt n'est pas un nombre premier attendu";
}

}  // namespace

int chiffresDeRang(i64 rang) {
  int d = 1;
  while (d < classes && rang - 1 >= pi10[d]) ++d;
  return d;
}

i64 dernierRangAChiffres(int chiffres) { return pi10[chiffres < classes ? chiffres : classes]; }

i64 decalageDeRang(i64 rang) {
  if (rang <= 1) return 0;
  int d = chiffresDeRang(rang);
  return debutClasse(d) + (d + 1) * (rang - 1 - pi10[d - 1]);
}

i64 rangDeDecalage(i64 decalage) {
  if (decalage < 0) return 0;
  for (int d = 1; d <= classes; ++d) {
    i64 debut = debutClasse(d);
    i64 finClasse = debut + (d + 1) * (pi10[d] - pi10[d - 1]);
    if (decalage < finClasse || d == classes) return pi10[d - 1] + 1 + (decalage - debut) / (d + 1);
  }
  return 0;
}

i64 lireRang(FluxListe& flux, i64 rang) {
  i64 debut = decalageDeRang(rang);
  i64 largeur = decalageDeRang(rang + 1) - debut;  // digits + the space
  char tampon[24];
  if (largeur > 20 || flux.lire(debut, tampon, static_cast<std::size_t>(largeur)) !=
                          static_cast<std::size_t>(largeur))
    throw erreur_stock(messageStockEndommage("liste1.txt est plus court que NN1.txt ne l'indique"));
  std::uint64_t val = 0;
  for (i64 j = 0; j + 1 < largeur; ++j) {
    unsigned c = static_cast<unsigned char>(tampon[j]) - '0';
    if (c > 9 || (j == 0 && c == 0 && largeur > 2)) throw erreur_stock(messageStockEndommage(constat(rang)));
    val = val * 10 + c;
  }
  if (tampon[largeur - 1] != ' ' || val > static_cast<std::uint64_t>(INT64_MAX))
    throw erreur_stock(messageStockEndommage(constat(rang)));
  return static_cast<i64>(val);
}

i64 premierRangAuMoins(FluxListe& flux, i64 borne) {
  // Invariant: the prime of rank bas is below borne (bas = 0: none), that of rank haut is
  // at least borne (haut = np + 1: none). Probes must lie strictly between their brackets.
  i64 bas = 0, haut = np + 1;
  i64 valBas = 0, valHaut = INT64_MAX;
  while (haut - bas > 1) {
    i64 milieu = bas + (haut - bas) / 2;
    i64 p = lireRang(flux, milieu);
    if (p <= valBas || p >= valHaut) throw erreur_stock(messageStockEndommage(constat(milieu)));
    if (p < borne) {
      bas = milieu;
      valBas = p;
    } else {
      haut = milieu;
      valHaut = p;
    }
  }
  return haut;
}

}  // namespace premiers
