/// @file  etat.cpp
/// @brief Definitions of the program-wide values, and their reset.
#include "state/etat.hpp"

#include <cstring>

namespace premiers {

i64 np = 0;
i64 Npremnp = 0;

char message[200] = {};
char entree[200] = {};
int valeur2 = 0;
i64 valeur = 0;
// NTL's default constructor already gives a ZZ the value 0, so the big integers here need no
// initialiser.
NTL::ZZ valeur0;
int voir = 0;
int un = 0;
int xn = 0;
i64 valtest1 = 0;
NTL::ZZ valtest2;

i64 Npremj = 0;
i64 i = 0;
i64 k = 0;
i64 Npremk = 0;
i64 np1 = 0;
i64 Nprem0 = 0;

int choix = 0;
int A = 0;

i64 K = 0;
i64 Nprem1 = 0;
int fois = 0;

int choix2 = 0;
i64 r = 0, r1 = 0, t = 0, maj = 0, maj1 = 0;
i64 Npremr = 0, Npremr0 = 0, Npremt = 0, Npremr1 = 0;
int stop = 0;
i64 dif = 0, doub = 0;
int db = 0;
i64 v = 0;
std::vector<i64> Doube(1, 0);

i64 debu1 = 0, fin1 = 0;
int compter = 0;
i64 w1 = 0;
i64 S3 = 0, rS1 = 0;
int stop3 = 0;

NTL::ZZ S, S1, S2, reste, rS;
std::vector<i64> Nfact(1, 0), Nexpo(1, 0);
int nf = 0, expo = 0, f = 0, recalc = 0;

int re = 0, choix0 = 0;
NTL::ZZ P1, P2, debu, fin;
int n0 = 0, t1 = 0, u1 = 0, j2 = 0, k2 = 0, k3 = 0, k1 = 0, L = 0;
i64 w2 = 0;
int stop2 = 0;
std::vector<int> a0, r0, i0, j0;
std::vector<std::vector<int>> l0;

// The start values are repeated by hand: a variable added above needs its line here too, or its
// value leaks from one test case into the next.
void remiseAZero() {
  // Only the copies in memory change; NN1.txt keeps its count.
  np = Npremnp = 0;
  // sizeof gives all 200 bytes because message is an array; on a pointer it would give the
  // pointer's size.
  std::memset(message, 0, sizeof message);
  std::memset(entree, 0, sizeof entree);
  valeur2 = 0;
  valeur = 0;
  valeur0 = 0;
  voir = un = xn = 0;
  valtest1 = 0;
  valtest2 = 0;
  Npremj = i = k = Npremk = np1 = Nprem0 = 0;
  choix = A = 0;
  K = Nprem1 = 0;
  fois = 0;
  choix2 = 0;
  r = r1 = t = maj = maj1 = 0;
  Npremr = Npremr0 = Npremt = Npremr1 = 0;
  stop = 0;
  dif = doub = 0;
  db = 0;
  v = 0;
  // Drops a longer run as well: five elements become one, and index 0 stays valid.
  Doube.assign(1, 0);
  debu1 = fin1 = 0;
  compter = 0;
  w1 = 0;
  S3 = rS1 = 0;
  stop3 = 0;
  S = S1 = S2 = reste = rS = 0;
  Nfact.assign(1, 0);
  Nexpo.assign(1, 0);
  nf = expo = f = recalc = 0;
  re = choix0 = 0;
  P1 = P2 = debu = fin = 0;
  n0 = t1 = u1 = j2 = k2 = k3 = k1 = L = 0;
  w2 = 0;
  stop2 = 0;
  // These start with no element, unlike Nfact, so even index 0 is invalid until they are filled.
  a0.clear();
  r0.clear();
  i0.clear();
  j0.clear();
  l0.clear();
}

}  // namespace premiers
