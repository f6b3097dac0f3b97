/// @file  histogramme.hpp
/// @brief --histogramme A B: the gaps between consecutive primes of [A, B], sieved on
///        every core; a bar chart at a terminal, "gap count" lines elsewhere.
#ifndef PREMIERS_COMMANDES_HISTOGRAMME_HPP
#define PREMIERS_COMMANDES_HISTOGRAMME_HPP

#include <cstdint>
#include <vector>

namespace premiers::commandes {

/// The gaps of the primes of [a, b]: compte[g] pairs of consecutive primes at distance g,
/// the largest gap and the prime it follows (0 and 0 with fewer than two primes).
struct Ecarts {
  std::vector<std::uint64_t> compte;
  std::uint64_t plusGrand = 0, apres = 0;
};
Ecarts ecartsEntre(std::uint64_t a, std::uint64_t b, unsigned fils);

/// The distribution on standard output: at a terminal, one bar a gap in its width with the
/// count and the share, then the largest gap and where; elsewhere one "gap count" line a
/// gap, in increasing order.
void histogramme(std::uint64_t a, std::uint64_t b);

}  // namespace premiers::commandes

#endif
