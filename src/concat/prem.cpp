/// @file  prem.cpp
/// @brief Primality test by trial division with the primes of the store.
#include "concat/prem.hpp"

#include "factor/essai.hpp"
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
    // Native arithmetic: the pieces of the concatenation analyses mostly fit. The stored
    // primes are tested by blocks, without a division each (factor/essai.hpp).
    const unsigned long s = to_ulong(S);
    const unsigned long racineS = to_ulong(rS);
    unsigned long p = 0;
    while (stop3 == 0) {
      std::span<const i64> bloc = marche.devant();
      if (bloc.empty()) {
        p = static_cast<unsigned long>(marche.suivant());  // past the stored list
      } else {
        const std::size_t j = premierArret(bloc.data(), bloc.size(), s, racineS);
        if (j == bloc.size()) {
          marche.avancer(j);
          continue;
        }
        p = static_cast<unsigned long>(bloc[j]);
        marche.avancer(j + 1);
      }
      if (s % p == 0) stop3 = 2;
      if (racineS < p) stop3 = 1;  // past the root: this verdict wins over a divisor
    }
    reste = s % p;
  } else if (NumBits(S) <= 128) {
    // The same in 128-bit arithmetic: pieces of up to 38 digits.
    const u128 s = versU128(S);
    const unsigned long racineS = to_ulong(rS);
    unsigned long p = 0;
    while (stop3 == 0) {
      std::span<const i64> bloc = marche.devant();
      if (bloc.empty()) {
        p = static_cast<unsigned long>(marche.suivant());  // past the stored list
      } else {
        const std::size_t j = premierArret128(bloc.data(), bloc.size(), s, racineS);
        if (j == bloc.size()) {
          marche.avancer(j);
          continue;
        }
        p = static_cast<unsigned long>(bloc[j]);
        marche.avancer(j + 1);
      }
      if (s % p == 0) stop3 = 2;
      if (racineS < p) stop3 = 1;
    }
    conv(reste, static_cast<unsigned long>(s % p));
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
