/// @file  tailles.hpp
/// @brief Sizes as the program's lines write them, computed on their own for the tests: in
///        binary units with one decimal after a comma, ",0" left out; below 1 Kio in octets.
#ifndef PREMIERS_TEST_TAILLES_HPP
#define PREMIERS_TEST_TAILLES_HPP

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace essai {

inline std::string enUnites(std::int64_t octets) {
  if (octets < 1024) return std::to_string(octets) + " octets";
  const char* const unites[] = {"Kio", "Mio", "Gio", "Tio", "Pio", "Eio"};
  long double valeur = static_cast<long double>(octets) / 1024;
  int u = 0;
  while (u < 5 && std::round(valeur * 10) >= 10240) {
    valeur /= 1024;
    ++u;
  }
  const auto dixiemes = static_cast<long long>(std::round(valeur * 10));
  char texte[40];
  if (dixiemes % 10)
    std::snprintf(texte, sizeof texte, "%lld,%lld %s", dixiemes / 10, dixiemes % 10, unites[u]);
  else
    std::snprintf(texte, sizeof texte, "%lld %s", dixiemes / 10, unites[u]);
  return texte;
}

}  // namespace essai

#endif
