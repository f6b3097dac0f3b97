/// @file  intervalle.hpp
/// @brief The range listing premiersEntre: every prime between two bounds, from
///        libprimesieve, the store grown first as the walks of the numbers would grow it.
#ifndef PREMIERS_INTERVALLE_HPP
#define PREMIERS_INTERVALLE_HPP

#include "store/croissance/stock.hpp"

#include <cstddef>
#include <functional>

namespace premiers {

/// Receives primes in increasing order, a block at a time.
using Rendu = std::function<void(const i64* premiers, std::size_t nombre)>;

struct BilanIntervalle {
  i64 compte = 0;   // primes in the range
  i64 ajoutes = 0;  // primes appended to the store
};

/// Every prime of [debut, jusqua] (1 <= debut, jusqua <= 2^63 - 1), a block at a time, to
/// rendre (an empty rendre only counts), with a Ctrl-C check point between blocks. The
/// store first grows exactly as one prime walk per odd number from 5 on would grow it: up
/// to the largest of their last trial primes (a composite's smallest prime factor; for a
/// prime, the first prime above its root, racineIntervalle), and only past the stored list;
/// the header is rewritten after that growth, before any prime is given.
/// np and Npremnp must be the stored header (a header read just before).
BilanIntervalle premiersEntre(FluxListe& flux, i64 debut, i64 jusqua, const Rendu& rendre);

/// The reference way of the same listing (1 <= debut <= jusqua): one prime walk per odd
/// number from 5 on, each stopping at the first trial prime that divides the number or
/// exceeds its root (racineIntervalle).
BilanIntervalle premiersEntreParMarches(FluxListe& flux, i64 debut, i64 jusqua, const Rendu& rendre);

/// The way premiersEntre lists a range once its bounds are checked: the walks' growth,
/// then libprimesieve. The reference program of the tests (test/support) puts
/// premiersEntreParMarches in its place, once, before the work.
extern BilanIntervalle (*voieIntervalle)(FluxListe& flux, i64 debut, i64 jusqua, const Rendu& rendre);

}  // namespace premiers

#endif
