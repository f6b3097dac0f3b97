/// @file  oracle.hpp
/// @brief The tests' independent oracles, none of them the program's: deterministic
///        Miller-Rabin for 64-bit values (these bases cover every n below 3.3 * 10^24), the
///        primes of a range and the next prime from it, the first n primes from a plain
///        sieve (test/support/temp_dir.cpp, with the store texts built on them).
#ifndef PREMIERS_TEST_ORACLE_HPP
#define PREMIERS_TEST_ORACLE_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

namespace essai {

namespace detail {
__extension__ typedef unsigned __int128 u128;
inline std::uint64_t mulMod(std::uint64_t a, std::uint64_t b, std::uint64_t m) {
  return static_cast<std::uint64_t>(static_cast<u128>(a) * b % m);
}
inline std::uint64_t puissanceMod(std::uint64_t b, std::uint64_t e, std::uint64_t m) {
  std::uint64_t res = 1;
  for (b %= m; e; e >>= 1, b = mulMod(b, b, m))
    if (e & 1) res = mulMod(res, b, m);
  return res;
}
}  // namespace detail

inline bool estPremier(std::uint64_t n) {
  if (n < 2) return false;
  for (std::uint64_t p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37})
    if (n % p == 0) return n == p;
  std::uint64_t d = n - 1;
  int s = 0;
  while (d % 2 == 0) {
    d /= 2;
    ++s;
  }
  for (std::uint64_t a : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
    std::uint64_t x = detail::puissanceMod(a, d, n);
    if (x == 1 || x == n - 1) continue;
    bool compose = true;
    for (int e = 1; e < s && compose; ++e) {
      x = detail::mulMod(x, x, n);
      if (x == n - 1) compose = false;
    }
    if (compose) return false;
  }
  return true;
}

/// The primes of [debut, fin] (fin up to 2^64 - 1), one by one by estPremier.
template <class T = std::uint64_t>
std::vector<T> premiersEntre(T debut, T fin) {
  std::vector<T> v;
  for (T n = debut; n <= fin; ++n) {
    if (estPremier(static_cast<std::uint64_t>(n))) v.push_back(n);
    if (n == fin) break;  // fin may be the type's largest value
  }
  return v;
}

/// The smallest prime at least n.
inline std::uint64_t premierAuMoins(std::uint64_t n) {
  while (!estPremier(n)) ++n;
  return n;
}

/// The first n primes from a plain sieve of their own.
std::vector<std::int64_t> premiersPremiers(std::size_t n);

}  // namespace essai

#endif
