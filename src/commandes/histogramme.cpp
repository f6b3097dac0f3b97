/// @file  histogramme.cpp
/// @brief The gaps' distribution: the range cut into pieces, each sieved by a thread with
///        its own generator, the pieces' ends joined.
#include "commandes/histogramme.hpp"

#include "commandes/morceaux.hpp"

#include "arith/generateur.hpp"
#include "terminal/avancement.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace premiers::commandes {

namespace {

using u64 = std::uint64_t;

// What a piece found: its gaps, its first and last primes (0: none).
struct Piece {
  Ecarts ecarts;
  u64 premier = 0, dernier = 0;
};

// Counts one gap g that follows the prime apres. The table grows to g + 1 entries so that g is a
// valid index; its last index is then the largest gap met. The strict comparison keeps the first
// place where the largest gap occurs.
void compter(Ecarts& e, u64 g, u64 apres) {
  if (e.compte.size() <= g) e.compte.resize(g + 1);
  ++e.compte[g];
  if (g > e.plusGrand) {
    e.plusGrand = g;
    e.apres = apres;
  }
}

// Walks the primes of [a, b] block by block until an empty block. From 10 to 20 it meets 11, 13,
// 17, 19: two gaps of 2, one of 4 after 13, premier 11 and dernier 19. No prime is 0, so avant = 0
// means none yet; avant outlives each block, so a gap across two blocks is counted.
Piece balayer(u64 a, u64 b) {
  Piece p;
  arith::Generateur g(a, b);
  u64 avant = 0;
  for (auto bloc = g.bloc(); !bloc.empty(); bloc = g.bloc()) {
    for (u64 q : bloc) {
      if (avant != 0) {
        compter(p.ecarts, q - avant, avant);
      } else {
        p.premier = q;
      }
      avant = q;
    }
  }
  p.dernier = avant;
  return p;
}

}  // namespace

// Joins the pieces in increasing order, which the gaps between them depend on: a piece ending at
// 23 and a next one starting at 29 add a gap of 6 that neither could see.
Ecarts ecartsEntre(u64 a, u64 b, unsigned fils) {
  const std::vector<Piece> pieces = enMorceaux<Piece>(a, b, fils, "histogramme des ecarts", balayer);
  Ecarts total;
  u64 dernier = 0;
  for (const Piece& p : pieces) {
    // A piece without primes leaves dernier alone, so the next gap spans it whole.
    if (p.premier == 0) continue;
    // Counted before the piece's own gaps, as it comes first: among equal largest gaps the
    // earliest is kept.
    if (dernier != 0) compter(total, p.premier - dernier, dernier);
    if (total.compte.size() < p.ecarts.compte.size()) total.compte.resize(p.ecarts.compte.size());
    for (std::size_t g = 0; g < p.ecarts.compte.size(); ++g) total.compte[g] += p.ecarts.compte[g];
    if (p.ecarts.plusGrand > total.plusGrand) {
      total.plusGrand = p.ecarts.plusGrand;
      total.apres = p.ecarts.apres;
    }
    dernier = p.dernier;
  }
  return total;
}

namespace {

// Asks the terminal, then COLUMNS, then settles for 80. A width under 20 is passed over, and so is
// a COLUMNS that is no number, which atoi reads as 0.
unsigned largeurTerminal() {
  struct winsize w{};
  if (::ioctl(1, TIOCGWINSZ, &w) == 0 && w.ws_col >= 20) return w.ws_col;
  if (const char* c = std::getenv("COLUMNS")) {
    const int v = std::atoi(c);
    if (v >= 20) return static_cast<unsigned>(v);
  }
  return 80;
}

}  // namespace

void histogramme(u64 a, u64 b) {
  const Ecarts e = ecartsEntre(a, b, filsMorceaux);
  std::string texte;
  char ligne[160];
  if (::isatty(1) != 1) {
    for (std::size_t g = 0; g < e.compte.size(); ++g) {
      if (e.compte[g] == 0) continue;
      std::snprintf(ligne, sizeof ligne, "%zu %llu\n", g, static_cast<unsigned long long>(e.compte[g]));
      texte += ligne;
    }
    std::cout << texte;
    return;
  }
  u64 total = 0, max = 0;
  for (u64 c : e.compte) {
    total += c;
    max = std::max(max, c);
  }
  // Leaving here also protects what follows: the table may be empty, and total and max are
  // divisors.
  if (total == 0) {
    std::cout << "moins de deux nombres premiers de " << a << " a " << b << " : aucun ecart\n";
    return;
  }
  const unsigned largeur = largeurTerminal();
  // "gap count share% |bars": the figures as wide as their largest, the bars take the rest.
  const int chiffresEcart = static_cast<int>(std::to_string(e.compte.size() - 1).size());
  const int chiffresCompte = static_cast<int>(std::to_string(max).size());
  // The 7 is the share with its percent sign, the 2 the space and the bar. With gaps of 3 digits
  // and counts of 5 this makes 19, leaving 60 columns for bars at a width of 80, one column kept
  // free.
  const unsigned figures = static_cast<unsigned>(chiffresEcart + 1 + chiffresCompte + 1 + 7 + 2);
  // The test comes before the subtraction because unsigned values would wrap on a narrow terminal;
  // bars then keep 10 columns.
  const unsigned barres = largeur > figures + 10 ? largeur - figures - 1 : 10;
  for (std::size_t g = 0; g < e.compte.size(); ++g) {
    if (e.compte[g] == 0) continue;
    const double part = 100.0 * static_cast<double>(e.compte[g]) / static_cast<double>(total);
    // The largest count fills barres; the others are in proportion, rounded to nearest. With 60
    // columns, a count under 1/120 of the largest gets no mark but keeps its line.
    const auto n = static_cast<std::size_t>(static_cast<double>(barres) * static_cast<double>(e.compte[g]) /
                                            static_cast<double>(max) + 0.5);
    std::snprintf(ligne, sizeof ligne, "%*zu %*llu %6.2f%% |", chiffresEcart, g, chiffresCompte,
                  static_cast<unsigned long long>(e.compte[g]), part);
    texte += ligne;
    texte.append(n, '#');
    texte += '\n';
  }
  std::snprintf(ligne, sizeof ligne, "%llu ecarts ; le plus grand : %llu, de %llu a %llu\n",
                static_cast<unsigned long long>(total), static_cast<unsigned long long>(e.plusGrand),
                static_cast<unsigned long long>(e.apres), static_cast<unsigned long long>(e.apres + e.plusGrand));
  texte += ligne;
  std::cout << texte;
}

}  // namespace premiers::commandes
