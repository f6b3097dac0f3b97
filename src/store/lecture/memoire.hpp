/// @file  memoire.hpp
/// @brief Everything the store keeps in memory between calls, in one object with one reset:
///        the list's kept beginning and the extension step's generator of primes.
///
/// All of it is a cache of what the files hold: the list is append-only, so it stays true
/// until the store is re-initialised or repaired, which forget it (oublierStock).
#ifndef PREMIERS_MEMOIRE_HPP
#define PREMIERS_MEMOIRE_HPP

#include "arith/generateur.hpp"
#include "base/entiers.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace premiers {

/// At most this many primes of the list's beginning are kept (prefixe).
inline constexpr std::size_t prefixeMax = std::size_t{1} << 19;

struct MemoireStock {
  // The stored primes of ranks 1 .. prefixe.size(), and the byte offset just after the
  // last of them.
  std::vector<i64> prefixe;
  i64 finPrefixe = 0;
  // Where the list ended after the extension step's last append (-1: unknown). While the
  // kept beginning still ends there, no one else has appended and the list's size need not
  // be asked for again.
  i64 finConnue = -1;
  // The extension step's primes: the generator gives next the prime after suiteDe (0:
  // not started). Consecutive steps take one prime each from it.
  arith::Generateur suite;
  i64 suiteDe = 0;
};

extern MemoireStock memoire;

/// Forgets all of it: at start-up, when the store is re-initialised or repaired, and
/// before each test case.
void oublierStock();

}  // namespace premiers

#endif
