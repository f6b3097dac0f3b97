/// @file  stock.hpp
/// @brief The prime store's operations that the features use: initialisation, header read
///        and rewrite, the extension step and the prime walk.
///
/// liste1.txt holds the primes from 2 upward, each followed by one space; NN1.txt the
/// count, one space, the last prime. No feature touches the two files by itself.
#ifndef PREMIERS_STOCK_HPP
#define PREMIERS_STOCK_HPP

#include "state/etat.hpp"
#include "store/fichiers/flux.hpp"
#include "store/format/enregistrement.hpp"
#include "store/format/messages.hpp"
#include "store/lecture/parcours.hpp"

#include <cstddef>
#include <span>

namespace premiers {

/// Store initialisation: the list becomes "2 3 " and the header "2 3"; what the store kept
/// in memory is forgotten.
void initialiserStock();

/// Header read: np then Npremnp from NN1.txt, by the header rules; a header that cannot be
/// read that way leaves both as they were.
void lireEntete();

/// Header rewrite with np and Npremnp. The open list stream is flushed first, and the new
/// header replaces the old one atomically (written beside it, then renamed over it).
/// Throws stock_inutilisable when it cannot be written; the old header then stays whole.
void reecrireEntete();

/// Extension step: finds the prime after Npremnp, appends it, adds 1 to compte, sets
/// Npremnp to it and i back to 1. compte is the count of primes in the list. The prime
/// comes from libprimesieve, through one generator kept across consecutive steps; one
/// started anew first checks that the list's size is that of compte entries. Throws
/// erreur_stock when it is not (damaged store) or past 2^63 - 1.
void etendre(FluxListe& flux, i64& compte);

/// The same step by trial division of each candidate by the stored primes, from the
/// list's beginning: the reference the generator is checked against.
void etendreParDivision(FluxListe& flux, i64& compte);

/// The way etendre finds and appends the prime, after its checks: the generator. The
/// reference program of the tests (test/support) puts etendreParDivision in its place,
/// once, before the work; nothing in the program changes it.
extern void (*voieExtension)(FluxListe& flux, i64& compte);

/// Prime walk: yields 2, 3, then the stored primes by rank, then new primes appended by
/// the extension step once the list is exhausted. terminer rewrites the header when the
/// walk appended primes and otherwise puts Npremnp back.
class Marche {
 public:
  explicit Marche(FluxListe& flux);
  /// The next trial prime, also left in Npremk (rank in k).
  i64 suivant();
  /// The next trial primes that need no extension step, as many as are at hand (2 and 3
  /// come on their own), without moving on; empty when the next one must be computed.
  /// Valid until the next call on the walk or the store.
  std::span<const i64> devant();
  /// Moves the walk n trial primes on (n at most devant().size()): k, Npremk, np1 and
  /// Npremnp end as n calls of suivant leave them.
  void avancer(std::size_t n);
  /// End of the walk, once.
  void terminer();

 private:
  FluxListe& flux_;
  Parcours parcours_;
};

/// Checks the store header against the end of the list: np at least 2, Npremnp at least
/// 3 and the last entry of the list equal to Npremnp. Throws erreur_stock otherwise, as
/// after a calculation interrupted between its appends and its header rewrite.
void verifierFinListe(FluxListe& flux);

}  // namespace premiers

#endif
