/// @file  entiers.cpp
/// @brief Exact integer square roots, and the range listing's root.
#include "base/entiers.hpp"

#include <cmath>

namespace premiers {

namespace {

constexpr std::uint64_t max32 = 0xFFFFFFFFu;

}  // namespace

std::uint64_t racine64(std::uint64_t n) {
  auto q = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
  // The root of a 64-bit value is below 2^32: keep q there so that q * q cannot wrap.
  if (q > max32) q = max32;
  while (q * q > n) --q;
  while (q < max32 && (q + 1) * (q + 1) <= n) ++q;
  return q;
}

i64 racineIntervalle(i64 n) {
  if (n <= 0) return 0;
  const auto tronquee = static_cast<i64>(std::sqrt(static_cast<double>(n)));
  const i64 exacte = racine(n);
  return tronquee > exacte ? tronquee : exacte;
}

std::uint64_t racine128(u128 n) {
  // The root is below 2^64; long double's 64-bit mantissa puts the estimate within one.
  const long double estimation = std::sqrt(static_cast<long double>(n));
  std::uint64_t rac =
      estimation >= 18446744073709551615.0L ? UINT64_MAX : static_cast<std::uint64_t>(estimation);
  while (static_cast<u128>(rac) * rac > n) --rac;
  while (rac < UINT64_MAX && static_cast<u128>(rac + 1) * (rac + 1) <= n) ++rac;
  return rac;
}

}  // namespace premiers
