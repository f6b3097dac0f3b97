/// @file  tranches.hpp
/// @brief premiers-remplir's writer at the speed of libprimesieve: the primes of slices of
///        numbers generated and formatted by several threads, appended to the list in order
///        by the main thread.
#ifndef PREMIERS_TRANCHES_HPP
#define PREMIERS_TRANCHES_HPP

#include "base/entiers.hpp"
#include "store/fichiers/flux.hpp"

#include <functional>

namespace premiers {

/// A write of the fill that failed, with its errno; the store is consistent (the list cut
/// back to its last whole slice, the header counting it).
struct echec_remplissage {
  int erreur;
};

/// Appends the primes after Npremnp until np reaches n. avance(np) after each slice
/// written. Throws echec_remplissage, and the store's exceptions.
void remplirEnParallele(FluxListe& flux, i64 n, const std::function<void(i64)>& avance);

}  // namespace premiers

#endif
