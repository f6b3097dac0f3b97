/// @file  enregistrement.cpp
/// @brief The header's text, and the list's geometry from the counts of primes below each
///        power of 10.
#include "store/format/enregistrement.hpp"

#include <limits>

namespace premiers {

namespace {

// pi(10^d): the number of primes below 10^d, d = 0 .. 19 (above 2^63 - 1 no prime is stored).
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

bool blanc(char c) {
  return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A number of the header at s[j..], by the record rules (the character after it must not
// be a digit); j moves past it.
bool nombreEntete(const char* s, std::size_t n, std::size_t& j, i64& valeur) {
  char tampon[chiffresMax + 2];
  std::size_t longueur = 0;
  while (j + longueur < n && longueur <= static_cast<std::size_t>(chiffresMax) &&
         s[j + longueur] >= '0' && s[j + longueur] <= '9')
    ++longueur;
  // The digits and a space, as a record.
  std::memcpy(tampon, s + j, longueur);
  tampon[longueur] = ' ';
  const Enregistrement e = lireEnregistrement(tampon, tampon + longueur + 1);
  if (e.etat != Enregistrement::Etat::Entier) return false;
  j += longueur;
  if (j < n && !blanc(s[j])) return false;
  valeur = e.valeur;
  return true;
}

}  // namespace

bool lireTexteEntete(const char* texte, std::size_t n, i64& compte, i64& dernier) {
  std::size_t j = 0;
  i64 c = 0, d = 0;
  while (j < n && blanc(texte[j])) ++j;
  if (!nombreEntete(texte, n, j, c)) return false;
  if (j == n) return false;  // one number only
  while (j < n && blanc(texte[j])) ++j;
  if (!nombreEntete(texte, n, j, d)) return false;
  while (j < n && blanc(texte[j])) ++j;
  if (j != n) return false;
  compte = c;
  dernier = d;
  return true;
}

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

i64 enregistrementsTenus(i64 taille) { return taille <= 0 ? 0 : rangDeDecalage(taille) - 1; }

i64 rangMaxListe() {
  static const i64 rang = enregistrementsTenus(std::numeric_limits<i64>::max());
  return rang;
}

i64 tailleListe(i64 compte, i64 dernier) {
  // A count beyond the largest list is out before any arithmetic on it.
  if (compte < 2 || dernier < 3 || compte > rangMaxListe()) return -1;
  // The last entry must have the width that its rank gives.
  const i64 taille = decalageDeRang(compte + 1);
  if (taille - decalageDeRang(compte) != chiffres(static_cast<std::uint64_t>(dernier)) + 1) return -1;
  return taille;
}

}  // namespace premiers
