/// @file  parcours.hpp
/// @brief The list scan by rank: the stored primes of ranks 1, 2, 3, ..., served from the
///        kept beginning of the list (store/lecture/memoire.hpp) and, beyond it, from blocks.
#ifndef PREMIERS_PARCOURS_HPP
#define PREMIERS_PARCOURS_HPP

#include "base/entiers.hpp"
#include "store/fichiers/flux.hpp"
#include "store/lecture/lecteur.hpp"

#include <cstddef>
#include <memory>
#include <span>

namespace premiers {

/// List scan by rank from the first entry: the stored primes of ranks 1, 2, 3, ...,
/// served from what was kept of the list's beginning and, beyond it, from blocks of
/// entries parsed together from the file.
class Parcours {
 public:
  explicit Parcours(FluxListe& flux);
  /// The next prime served is the stored prime of this rank (at least 1).
  void depart(i64 rang);
  /// The next stored prime; false when the list ends.
  bool suivant(i64& p);
  /// The stored primes from the next rank on, as many as are at hand (at least one
  /// unless the list ends), without moving on. Valid until the next call on the store.
  std::span<const i64> devant();
  /// Moves n ranks on (n at most devant().size()); the prime of the last rank passed.
  i64 avancer(std::size_t n);

 private:
  bool charger();
  Lecteur lecteur_;
  std::unique_ptr<i64[]> bloc_;  // stored primes of ranks rangBloc_ onward, from the file
  std::size_t lus_ = 0;          // how many bloc_ holds
  i64 rangBloc_ = 1;
  std::size_t tailleBloc_;   // entries of the next block read; grows up to a maximum
  i64 rang_ = 1;             // rank of the prime served next
  i64 rangLecteur_ = 1;      // rank of the entry the file reader yields next
  bool lecteurPret_ = false;
};

}  // namespace premiers

#endif
