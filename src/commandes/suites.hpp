/// @file  suites.hpp
/// @brief Prime k-tuplets (-u K) and runs of a fixed difference (-e D, -m L) between two
///        bounds, counted or listed, without a store.
#ifndef PREMIERS_COMMANDES_SUITES_HPP
#define PREMIERS_COMMANDES_SUITES_HPP

#include <cstdint>

namespace premiers::commandes {

/// The k-tuplets (2 <= k <= 6) whose members all lie in [a, b], b <= 2^63 - 1: counted by
/// libprimesieve's counters, or listed as primesieve -p prints them, "(3, 5)".
std::uint64_t compterUplets(int k, std::uint64_t a, std::uint64_t b);
void listerUplets(int k, std::uint64_t a, std::uint64_t b);

/// The maximal runs of at least l consecutive primes of [a, b] at distance d from each
/// other: counted, or listed one a line in the consultation's form ("1  :     [ 2 : 3 ]
/// ..."): the run's number, each prime with its rank.
std::uint64_t compterSuites(std::int64_t d, std::int64_t l, std::uint64_t a, std::uint64_t b);
void listerSuites(std::int64_t d, std::int64_t l, std::uint64_t a, std::uint64_t b);

}  // namespace premiers::commandes

#endif
