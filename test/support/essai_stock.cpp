/// @file  essai_stock.cpp
/// @brief A small driver of the store for the robustness tests: the program's own
///        start-up check, then commands read on standard input, each run under the main
///        menu's dispatch, so that long computations, interruptions and failed writes can
///        be tested whatever screen of the program computes primes.
///
/// Commands, one word each, after the prompt "? ":
///   K (K > 0)  extends the store by K primes, printing each as "   [ rank : prime ] ",
///              then rewrites the header and prints " \n fait \n";
///   m          walks the whole stored list through the prime walk, then prints " \n fait \n";
///   p          the same, with a pause half-way (the list mapped): prints " \n pause \n" and
///              reads one word before it goes on, so that a test can change the list
///              from outside meanwhile;
///   0          ends with status 1, as does the end of input.
#include "app/menu.hpp"
#include "input/controle.hpp"
#include "state/etat.hpp"
#include "store/sante/demarrage.hpp"
#include "store/croissance/stock.hpp"

#include <charconv>
#include <iostream>
#include <string>

namespace {

using premiers::i64;

i64 demande = 0;

int calculer() {
  premiers::FluxListe flux;
  premiers::lireEntete();
  const i64 cible = premiers::np + demande;
  char tampon[64];
  while (premiers::np < cible) {
    premiers::etendre(flux, premiers::np);
    char* d = tampon;
    for (const char* s = "   [ "; *s; ++s) *d++ = *s;
    d = std::to_chars(d, tampon + sizeof tampon, premiers::np).ptr;
    for (const char* s = " : "; *s; ++s) *d++ = *s;
    d = std::to_chars(d, tampon + sizeof tampon, premiers::Npremnp).ptr;
    for (const char* s = " ] "; *s; ++s) *d++ = *s;
    std::cout.write(tampon, d - tampon);
  }
  premiers::reecrireEntete();
  std::cout << " \n fait \n";
  return 1;
}

bool avecPause = false;

int marcher() {
  premiers::FluxListe flux;
  premiers::lireEntete();
  premiers::Marche marche(flux);
  const i64 n = premiers::np;
  for (i64 j = 0; j < n; ++j) {
    if (avecPause && j == n / 2) {
      std::cout << " \n pause \n" << std::flush;
      std::string mot;
      std::cin >> mot;
    }
    marche.suivant();
  }
  marche.terminer();
  std::cout << " \n fait \n";
  return 1;
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  premiers::verifierDemarrage();
  for (;;) {
    std::cout << "? " << std::flush;
    std::string mot;
    if (!(std::cin >> mot) || mot == "0") break;
    if (mot == "m" || mot == "p") {
      avecPause = mot == "p";
      premiers::executer(marcher);
    } else {
      demande = std::stoll(mot);
      premiers::executer(calculer);
    }
  }
  std::cout.flush();
  return 1;
}
