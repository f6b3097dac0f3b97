/// @file  comptage.cpp
/// @brief libprimecount behind the program's error type.
#include "arith/comptage.hpp"

#include "arith/facteurs.hpp"
#include "store/messages.hpp"

#include <primecount.hpp>

#include <cmath>
#include <new>
#include <string>

namespace premiers::arith {

namespace {

[[noreturn]] void echec(const std::string& texte) {
  throw erreur_calcul(croissance::calculEchoue("primecount", texte));
}

}  // namespace

i64 pi(i64 x) {
  if (x < 2) return 0;
  try {
    return primecount::pi(x);
  } catch (const std::bad_alloc&) {
    echec("memoire insuffisante");
  } catch (const std::exception& e) {
    echec(e.what());
  }
}

i64 nieme(i64 n) {
  try {
    return primecount::nth_prime(n);
  } catch (const std::bad_alloc&) {
    echec("memoire insuffisante");
  } catch (const std::exception& e) {
    echec(e.what());
  }
}

void encadrerPi(i64 x, i64& bas, i64& haut) {
  if (x < 1000000) {
    bas = haut = pi(x);
    return;
  }
  // Dusart (2010): x/ln x (1 + 1/ln x) <= pi(x) for x >= 599, and
  // pi(x) <= x/ln x (1 + 1/ln x + 2.51/ln^2 x) for x >= 355991. The margins cover the
  // rounding of long double.
  const long double X = static_cast<long double>(x);
  const long double l = std::log(X);
  const long double b = X / l * (1 + 1 / l) * (1 - 1e-12L);
  const long double h = X / l * (1 + 1 / l + 2.51L / (l * l)) * (1 + 1e-12L);
  bas = static_cast<i64>(b);
  haut = static_cast<i64>(h) + 1;
}

}  // namespace premiers::arith
