/// @file  pieces.cpp
/// @brief Piece table and decomposition enumeration of the concatenation analyses.
#include "concat/pieces.hpp"

#include "arith/facteurs.hpp"
#include "concat/prem.hpp"
#include "input/controle.hpp"
#include "base/decimal.hpp"
#include "terminal/interruption.hpp"
#include "terminal/standard.hpp"

#include <ostream>
#include <string>

namespace premiers {

namespace {

// Leaves the piece at depth k1; L then covers the pieces that remain.
void retirer() {
  const int longueur = l0[i0[k1]][j0[k1]];
  --k1;
  if (k1 > 0) L -= longueur;
}

// " ( ", each piece's digits (leading zeros shown) and " ", then ") ".
void imprimerDecomposition() {
  std::string ligne = " ( ";
  for (int d = 1; d <= k1; ++d) {
    const int debut = r0[i0[d]];
    const int longueur = l0[i0[d]][j0[d]];
    for (int p = debut; p < debut + longueur; ++p) ligne += static_cast<char>('0' + a0[p]);
    ligne += ' ';
  }
  ligne += ") ";
  fluxSortie->write(ligne.data(), static_cast<std::streamsize>(ligne.size()));
}

}  // namespace

void preparerTables(int n) {
  const auto taille = static_cast<std::size_t>(n) + 2;
  a0.assign(taille, 0);
  r0.assign(taille, 0);
  i0.assign(taille, 0);
  j0.assign(taille, 0);
  l0.assign(taille, std::vector<int>(taille, 0));
}

void libererTables() {
  std::vector<int>().swap(a0);
  std::vector<int>().swap(r0);
  std::vector<int>().swap(i0);
  std::vector<int>().swap(j0);
  std::vector<std::vector<int>>().swap(l0);
}

int compterChiffres() {
  int n = 0;
  while (P1 != 0) {
    ++n;
    P1 /= 10;
  }
  return n;
}

void prendreChiffres() {
  P1 = P2;
  for (int d = 1; d <= n0; ++d) {
    a0[n0 - d + 1] = static_cast<int>(rem(P1, 10));
    P1 /= 10;
  }
}

void construireTable() {
  k2 = 0;
  stop = 0;
  for (t1 = 1; t1 <= n0 && stop == 0; ++t1) {
    j2 = 0;
    k3 = k2;
    // Each longer piece at this start is the shorter one followed by one more digit.
    P1 = 0;
    for (u1 = 1; u1 <= n0 - t1 + 1; ++u1) {
      P1 *= 10;
      P1 += a0[t1 + u1 - 1];
      S = P1;
      if (prem() == 1) {
        ++j2;
        if (j2 == 1) {
          ++k2;
          r0[k2] = t1;
        }
        l0[k2][j2] = u1;
      }
    }
    if (k3 != k2) l0[k2][j2 + 1] = 0;
    // Every decomposition starts with a piece at position 1, and the enumeration takes
    // row 1 as that start: without such a piece there is nothing more to build.
    if (k2 == 0) stop = 1;
  }
  r0[k2 + 1] = 0;
}

void enumerer(bool afficher, i64 seuil) {
  if (r0[1] == 0) {
    k1 = 0;
  } else {
    k1 = 1;
    i0[1] = 1;
    j0[1] = 1;
    L = l0[1][1];
  }
  while (k1 != 0 && stop2 == 0) {
    // A long number may have billions of decompositions.
    verifierInterruption();
    bool complete = false;
    if (L == n0) {
      ++w1;
      if (afficher) imprimerDecomposition();
      // The piece reached the last digit: no longer piece of its row can fit.
      retirer();
      complete = true;
    } else {
      // The next piece starts right after L: find the row that starts at L + 1.
      int ligne = i0[k1] + 1;
      while (r0[ligne] != 0 && r0[ligne] <= L) ++ligne;
      if (r0[ligne] == L + 1) {
        ++k1;
        i0[k1] = ligne;
        j0[k1] = 1;
        L += l0[ligne][1];
        continue;
      }
    }
    // Next alternative: the next longer piece at the deepest depth that has one.
    while (k1 > 0 && l0[i0[k1]][j0[k1] + 1] == 0) retirer();
    if (k1 > 0) {
      L = L - l0[i0[k1]][j0[k1]] + l0[i0[k1]][j0[k1] + 1];
      ++j0[k1];
    }
    if (complete && seuil > 0 && w1 >= seuil) stop2 = 1;
  }
}

void ecrireEntier(i64 x) {
  char tampon[24 + debordDecimal];
  fluxSortie->write(tampon, ecrireDecimal(tampon, x) - tampon);
}

void ecrireGrand(const NTL::ZZ& x) {
  if (NumBits(x) < 63) {
    ecrireEntier(arith::versI64(x));
  } else {
    *fluxSortie << x;
  }
}

}  // namespace premiers
