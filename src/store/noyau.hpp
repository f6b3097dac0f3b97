/// @file  noyau.hpp
/// @brief Inside the store: the sieve kernel shared by the extension window, the range
///        listing and premiers-remplir.
///
/// A window is an array of 64-bit words; bit j stands for the odd number base + 2j, and
/// base is 1 modulo 128 so that every window lines up with the pre-sieve pattern. A set
/// bit is a number not crossed off yet.
#ifndef PREMIERS_NOYAU_HPP
#define PREMIERS_NOYAU_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

namespace premiers::noyau {

using u64 = std::uint64_t;
using u32 = std::uint32_t;

/// Blocks of the window crossed off one after the other (32 KiB: they stay in L1).
inline constexpr std::size_t bitsBloc = std::size_t{1} << 18;

/// Largest number at most n (n >= 1) that is 1 modulo 128.
inline u64 aligner(u64 n) { return ((n - 1) & ~u64{127}) + 1; }

inline std::size_t motsPour(std::size_t nbBits) { return (nbBits + 63) / 64; }

/// The primes 3 .. 67 are crossed off by patterns, not one multiple at a time.
inline constexpr u64 prePremierMax = 67;

/// Fills the window with the odd numbers prime to 3 .. 67 (those primes themselves kept,
/// 1 cleared), and clears the bits from nbBits on.
void preCribler(u64* mots, std::size_t nbBits, u64 base);

/// The same with only the primes 3 .. 67 that are at most limite: a number whose smallest
/// factor is above limite stays set.
void preCriblerJusqua(u64* mots, std::size_t nbBits, u64 base, u64 limite);

/// Crosses off the odd multiples m >= p * p of each prime p of premiers (ascending; those
/// up to 67 are skipped, the patterns did them; those with p * p beyond the window are
/// ignored). decalages is work space.
void cribler(u64* mots, std::size_t nbBits, u64 base, const u32* premiers,
             std::size_t nombre, std::vector<u32>& decalages);

/// Crosses off the odd multiples m >= p * p of one prime p (p < 2^32).
void barrer(u64* mots, std::size_t nbBits, u64 base, u64 p);

inline bool estPose(const u64* mots, std::size_t j) { return (mots[j >> 6] >> (j & 63)) & 1; }

/// Clears the bits below j.
void effacerAvant(u64* mots, std::size_t j);

/// Index of the first set bit at or after j, or nbBits.
std::size_t suivantPose(const u64* mots, std::size_t nbBits, std::size_t j);

/// Index of the last set bit at or before j, or nbBits when there is none.
std::size_t precedentPose(const u64* mots, std::size_t nbBits, std::size_t j);

/// Number of set bits.
u64 compterPoses(const u64* mots, std::size_t nbBits);

}  // namespace premiers::noyau

#endif
