/// @file  memoire.hpp
/// @brief Everything the store keeps in memory between calls, in one object with one reset:
///        the list's kept beginning, the extension window and its sieving primes.
///
/// All of it is a cache of what the files hold: the list is append-only, so it stays true
/// until the store is re-initialised or repaired, which forget it (oublierStock).
#ifndef PREMIERS_MEMOIRE_HPP
#define PREMIERS_MEMOIRE_HPP

#include "state/entiers.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace premiers {

/// At most this many primes of the list's beginning are kept (prefixe), and as many
/// sieving primes (criblants).
inline constexpr std::size_t prefixeMax = std::size_t{1} << 19;

/// The extension window: the odd numbers of [debut, fin] are decided, bit j standing for
/// base + 2 j (store/noyau.hpp).
struct FenetreExtension {
  std::vector<std::uint64_t> mots;
  std::vector<std::uint32_t> decalages;  // work space of the crossing off
  std::uint64_t base = 0, debut = 0, fin = 0;
  std::size_t nbBits = 0;
  std::size_t taille = 0;  // size of the next window: doubles up to the maximum
  bool valide = false;
};

struct MemoireStock {
  // The stored primes of ranks 1 .. prefixe.size(), and the byte offset just after the
  // last of them.
  std::vector<i64> prefixe;
  i64 finPrefixe = 0;
  // Where the list ended after the extension step's last append (-1: unknown). While the
  // kept beginning still ends there, no one else has appended and the list's size need not
  // be asked for again.
  i64 finConnue = -1;
  FenetreExtension fenetre;
  // The stored primes of ranks 2, 3, ... (3, 5, 7, ...) kept as sieving primes, read once;
  // those beyond are read from the list again for each window.
  std::vector<std::uint32_t> criblants;
  bool criblantsPlein = false;  // no more are kept
};

extern MemoireStock memoire;

/// Forgets all of it: at start-up, when the store is re-initialised or repaired, and
/// before each test case.
void oublierStock();

}  // namespace premiers

#endif
