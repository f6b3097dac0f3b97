/// @file  crible.hpp
/// @brief The segmented sieve of Eratosthenes that finds the primes beyond the stored
///        list: windows of odd numbers, one bit each, crossed off with the stored primes
///        read from the list's beginning.
///
/// The extension step (etendre) takes its primes from a window kept between calls; the
/// range listing decides whole windows at once; premiers-remplir writes a store of the
/// first N primes. Whatever way a prime is found, the store's bytes are the same as with
/// trial division.
#ifndef PREMIERS_CRIBLE_HPP
#define PREMIERS_CRIBLE_HPP

#include "store/stock.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>

namespace premiers::crible {

/// The extension step from the sieve window: appends the prime after Npremnp, counts it
/// into compte and sets Npremnp. The window survives between calls and is rebuilt when
/// Npremnp is not a prime it holds (or the number just below it).
void etendre(FluxListe& flux, i64& compte);

/// Forgets the window and the sieving primes kept in memory (store re-initialised).
void oublier();

/// For tests: windows of at most bits odd numbers (0: the normal 1 MiB).
void reglerFenetres(std::size_t bits);

/// Receives primes in increasing order, a block at a time.
using Rendu = std::function<void(const i64* premiers, std::size_t nombre)>;

struct Bilan {
  i64 compte = 0;   // primes in the range
  i64 ajoutes = 0;  // primes appended to the store
};

/// Every prime of [debut, fin] (1 <= debut, fin <= 2^63 - 1), window by window, to rendre
/// (an empty rendre only counts). The odd numbers from 5 on are decided with the stored
/// primes as sieving primes; 2 and 3 need no store. The store grows exactly as one prime
/// walk per tested number would grow it: up to the largest of their last trial primes (a
/// composite's smallest prime factor; for a prime, the first prime above its integer
/// square root), and only past the stored list. Each window's growth is appended
/// before its primes are given; the header is rewritten at the end, and along the way
/// whenever the store has doubled since its last rewrite.
/// np and Npremnp must be the stored header (a header read just before).
Bilan premiersEntre(FluxListe& flux, i64 debut, i64 fin, const Rendu& rendre);

/// Byte size of the list of the first compte primes, when the last of them is dernier
/// (compte >= 2); -1 when the two cannot belong together.
i64 tailleListe(i64 compte, i64 dernier);

/// premiers-remplir's exit statuses (the same codes as premiers for the same outcomes).
inline constexpr int statutRefus = 1;  // a larger store, kept without --force
inline constexpr int statutUsage = 4;
inline constexpr int statutPlace = 6;  // the result cannot fit (disk space, size limit)

/// premiers-remplir: makes the store of the current directory hold the first n primes.
/// The store there is checked as at the program's start (and repaired when wrong); a
/// smaller one is extended (an interrupted fill resumes), a larger one is replaced only
/// with forcer. The room is checked first. Progress (on a terminal) and messages go to
/// journal. Returns the exit status: 0 done, statutRefus, statutUsage, statutPlace, or
/// those of the store (2 in use, 3 I/O error, 5 not a regular file).
int remplirStock(i64 n, bool forcer, std::ostream& journal);

}  // namespace premiers::crible

#endif
