/// @file  generateur.hpp
/// @brief The one source of consecutive primes: libprimesieve's iterator over a range,
///        never asked for a prime beyond 2^63 - 1, the largest number the store holds.
#ifndef PREMIERS_ARITH_GENERATEUR_HPP
#define PREMIERS_ARITH_GENERATEUR_HPP

#include <primesieve/iterator.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

namespace premiers::arith {

/// 2^63 - 1, and the largest prime below it: no prime is generated past them.
inline constexpr std::uint64_t entierMax = 9223372036854775807ULL;
inline constexpr std::uint64_t premierMax = 9223372036854775783ULL;

/// The number of primes in [debut, fin] (fin at most 2^63 - 1), sieved by the library on
/// at most fils threads (at least one): for a range narrow beside its end, where a sieve
/// beats two prime counts.
std::uint64_t compterParCrible(std::uint64_t debut, std::uint64_t fin, unsigned fils);

/// The primes of [debut, fin] in increasing order, a block at a time or one by one. The
/// library sieves ahead of what it gives (a block is one of its segments); it is not asked
/// again once the prime at or past fin came, nor after the last prime below 2^63.
/// Moves, does not copy. The library's errors (out of memory) are thrown as they come.
class Generateur {
 public:
  Generateur() = default;
  Generateur(std::uint64_t debut, std::uint64_t fin) { partir(debut, fin); }

  /// From now on the primes of [debut, fin] (fin at most 2^63 - 1); nothing when fin <
  /// debut. The library sizes its sieve for that range: a short one costs little, even
  /// high up (where the primes up to the root of fin are the cost).
  void partir(std::uint64_t debut, std::uint64_t fin) { partir(debut, fin, fin); }

  /// From now on every prime from debut on, up to the last below 2^63, with no end in
  /// view: the library starts with a small sieve that grows as the primes are taken (the
  /// extension step's way; far below 2^63, the quickest start).
  void partirSansFin(std::uint64_t debut) { partir(debut, entierMax, std::numeric_limits<std::uint64_t>::max()); }

  /// The next prime, 0 once none is left.
  std::uint64_t suivant() {
    if (i_ == n_ && !recharger()) return 0;
    return it_.primes_[i_++];
  }

  /// The primes given next, as many as the library has at hand (empty once none is left),
  /// taken at once. Valid until the next call.
  std::span<const std::uint64_t> bloc() {
    if (i_ == n_ && !recharger()) return {};
    std::span<const std::uint64_t> b(it_.primes_ + i_, n_ - i_);
    i_ = n_;
    return b;
  }

  /// Whether partir was called (a default generator gives nothing).
  bool parti() const { return parti_; }

 private:
  void partir(std::uint64_t debut, std::uint64_t fin, std::uint64_t indication);
  bool recharger();

  primesieve::iterator it_;
  std::uint64_t fin_ = 0;
  std::size_t i_ = 0, n_ = 0;  // it_.primes_[i_ .. n_) are still to give
  bool fini_ = true;           // the library is not asked again
  bool parti_ = false;
};

}  // namespace premiers::arith

#endif
