/// @file  essai.hpp
/// @brief Trial division of a 64-bit number by a block of primes, without a division
///        instruction per prime.
#ifndef PREMIERS_ESSAI_HPP
#define PREMIERS_ESSAI_HPP

#include "state/etat.hpp"
#include "base/entiers.hpp"

#include <cstddef>
#include <cstdint>

namespace premiers {

/// The index of the first of the increasing primes p[0 .. m) that exceeds racine or
/// divides n; m when none does. racine is below 2^32 (the root of a 64-bit number).
std::size_t indiceDecisif(const i64* p, std::size_t m, std::uint64_t n, std::uint64_t racine);

/// The same for a number of up to 128 bits, whose root racine is below 2^64.
std::size_t indiceDecisif128(const i64* p, std::size_t m, u128 n, std::uint64_t racine);

}  // namespace premiers

#endif
