/// @file  intervalle.hpp
/// @brief The range sieve premiersEntre: every prime between two bounds, decided window by
///        window with the stored primes, above the store's operations.
#ifndef PREMIERS_INTERVALLE_HPP
#define PREMIERS_INTERVALLE_HPP

#include "store/stock.hpp"

#include <cstddef>
#include <functional>

namespace premiers {

/// Receives primes in increasing order, a block at a time.
using Rendu = std::function<void(const i64* premiers, std::size_t nombre)>;

struct BilanIntervalle {
  i64 compte = 0;   // primes in the range
  i64 ajoutes = 0;  // primes appended to the store
};

/// Every prime of [debut, jusqua] (1 <= debut, jusqua <= 2^63 - 1), window by window, to rendre
/// (an empty rendre only counts). The odd numbers from 5 on are decided with the stored
/// primes as sieving primes; 2 and 3 need no store. The store grows exactly as one prime
/// walk per tested number would grow it: up to the largest of their last trial primes (a
/// composite's smallest prime factor; for a prime, the first prime above its integer
/// square root), and only past the stored list. Each window's growth is appended
/// before its primes are given; the header is rewritten at the end, and along the way
/// whenever the store has doubled since its last rewrite.
/// np and Npremnp must be the stored header (a header read just before).
BilanIntervalle premiersEntre(FluxListe& flux, i64 debut, i64 jusqua, const Rendu& rendre);

}  // namespace premiers

#endif
