/// @file  tailles.cpp
/// @brief Sizes in binary units, rounded to one decimal.
#include "base/tailles.hpp"

#include <cstdint>
#include <cstdio>

namespace premiers {

std::string tailleLisible(i64 octets) {
  if (octets < 1024) return std::to_string(octets) + " octets";
  static constexpr const char* unites[] = {"Kio", "Mio", "Gio", "Tio", "Pio", "Eio"};
  // Tenths of the unit, rounded to the nearest; a rounding that reaches 1024 units moves
  // to the next one ("1 Mio", not "1024 Kio").
  const auto n = static_cast<std::uint64_t>(octets);
  int u = 0;
  std::uint64_t unite = 1024;
  // Without overflow: the whole units, then the tenths of the rest (below 10 x 2^60).
  auto dixiemes = [&] { return n / unite * 10 + (n % unite * 10 + unite / 2) / unite; };
  while (u + 1 < 6 && dixiemes() >= 10240) {
    ++u;
    unite *= 1024;
  }
  const std::uint64_t d = dixiemes();
  char texte[32];
  const int n10 = d % 10 != 0 ? std::snprintf(texte, sizeof texte, "%llu,%llu %s", static_cast<unsigned long long>(d / 10),
                                               static_cast<unsigned long long>(d % 10), unites[u])
                              : std::snprintf(texte, sizeof texte, "%llu %s", static_cast<unsigned long long>(d / 10), unites[u]);
  return std::string(texte, static_cast<std::size_t>(n10));
}

}  // namespace premiers
