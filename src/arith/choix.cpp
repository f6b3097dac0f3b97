/// @file  choix.cpp
/// @brief The count of a range: the sieve on the pool's threads, or two counts.
#include "arith/choix.hpp"

#include "terminal/equipe.hpp"

#include <algorithm>
#include <cmath>

namespace premiers::arith {

namespace {

constexpr unsigned filsCrible = 64;

}  // namespace

bool parLeCrible(i64 a, i64 b) {
  const long double bl = static_cast<long double>(std::max<i64>(b, 1));
  const long double seuil = std::max(std::cbrt(bl) * std::cbrt(bl) / 2, static_cast<long double>(i64{1} << 26));
  return a > 2 && static_cast<long double>(b - a) <= seuil;
}

i64 compterEntre(i64 a, i64 b) {
  if (b < 2 || b < a) return 0;
  if (parLeCrible(a, b))
    return static_cast<i64>(
        compterParCrible(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b), filsPourUsage(filsCrible)));
  return pi(b) - (a > 2 ? pi(a - 1) : 0);
}

}  // namespace premiers::arith
