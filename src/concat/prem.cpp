/// @file  prem.cpp
/// @brief Primality test by trial division with the primes of the store.
#include "concat/prem.hpp"

#include "state/etat.hpp"
#include "store/stock.hpp"

namespace premiers {

int prem() {
  if (S == 2) return 1;
  if (S == 1 || S == 0) return 0;

  FluxListe monFlux;
  stop3 = 0;
  lireEntete();
  Marche marche(monFlux);

  // S does not change during the test, so its root is computed once.
  rS = SqrRoot(S);
  if (NumBits(S) <= 64) {
    // Native remainders: the pieces of the concatenation analyses mostly fit.
    const unsigned long s = to_ulong(S);
    const unsigned long racineS = to_ulong(rS);
    unsigned long r64 = 0;
    while (stop3 == 0) {
      const auto p = static_cast<unsigned long>(marche.suivant());
      r64 = s % p;
      if (r64 == 0) stop3 = 2;
      if (racineS < p) stop3 = 1;  // past the root: this verdict wins over a divisor
    }
    reste = r64;
  } else {
    long resteLong = 0;
    while (stop3 == 0) {
      const i64 p = marche.suivant();
      resteLong = rem(S, static_cast<long>(p));
      if (resteLong == 0) stop3 = 2;
      if (rS < p) stop3 = 1;
    }
    reste = resteLong;
  }

  marche.terminer();
  return stop3 == 1 ? 1 : 0;
}

}  // namespace premiers
