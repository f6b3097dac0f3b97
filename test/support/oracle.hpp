/// @file  oracle.hpp
/// @brief The tests' independent oracles, none of them the program's: deterministic
///        Miller-Rabin for 64-bit values (these bases cover every n below 3.3 * 10^24) and,
///        slowly, for 128-bit ones, the primes of a range and the next prime from it, the
///        first n primes from a plain sieve (test/support/temp_dir.cpp, with the store
///        texts built on them), the primes up to n by a sieve.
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

namespace detail {
// a * b mod m for m < 2^127, by doubling: slow, and with nothing in common with the
// program's arithmetic.
inline u128 mulMod128(u128 a, u128 b, u128 m) {
  u128 r = 0;
  for (a %= m; b; b >>= 1, a = (a + a) % m)
    if (b & 1) r = (r + a) % m;
  return r;
}
}  // namespace detail

/// Exact below 3.3 * 10^24; a few hundred microseconds a number.
inline bool estPremier128(detail::u128 n) {
  using detail::u128;
  const unsigned bases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41};
  if (n < 2) return false;
  for (unsigned p : bases)
    if (n % p == 0) return n == p;
  u128 d = n - 1;
  int s = 0;
  for (; (d & 1) == 0; d >>= 1) ++s;
  for (unsigned b : bases) {
    u128 x = 1, a = b;
    for (u128 e = d; e; e >>= 1, a = detail::mulMod128(a, a, n))
      if (e & 1) x = detail::mulMod128(x, a, n);
    if (x == 1 || x == n - 1) continue;
    bool compose = true;
    for (int j = 1; j < s && compose; ++j) compose = (x = detail::mulMod128(x, x, n)) != n - 1;
    if (compose) return false;
  }
  return true;
}

/// The primes up to n, by the sieve of Eratosthenes.
inline std::vector<std::uint64_t> crible(std::uint64_t n) {
  std::vector<bool> compose(n + 1);
  std::vector<std::uint64_t> p;
  for (std::uint64_t i = 2; i <= n; ++i) {
    if (compose[i]) continue;
    p.push_back(i);
    for (std::uint64_t j = i * i; j <= n; j += i) compose[j] = true;
  }
  return p;
}

}  // namespace essai

#endif
