/// @file  ecarts.hpp
/// @brief The fixed-difference search of the consultation on every core: the list cut by
///        rank, the parts counted first, then formatted each into its own buffer and shown
///        in order, byte for byte what the search on one core shows.
#ifndef PREMIERS_ECARTS_HPP
#define PREMIERS_ECARTS_HPP

#include "base/entiers.hpp"
#include "output/sortie.hpp"
#include "store/facade.hpp"

#include <optional>
#include <vector>

namespace premiers {

/// A search: runs of consecutive primes at ecart from each other, shown once they hold
/// minimum primes, up to the prime borne.
struct RechercheEcarts {
  i64 ecart, minimum, borne;
};

/// Where the search ended, as the search on one core leaves its counters: rang the rank of
/// the last entry read (the first above borne, or borne itself), egaux the differences equal
/// to ecart met, longueur the run that ends at the last entry shown to the rule, position
/// its place in the run (longueur, or longueur + 1 for an entry above borne), atteinte
/// when borne itself ended the search, serie the run's primes from position 1.
struct FinEcarts {
  i64 rang, egaux, longueur, position;
  bool atteinte;
  std::vector<i64> serie;
};

/// The search from the entry of rank rang (its prime premier, below the last stored one,
/// the list's entries counted rangs),
/// the pairs of entries from rang + 1 on, written to sortie. Runs on several threads when
/// the address space allows two or more and the ranks are many; otherwise returns nothing
/// and writes nothing, and the caller searches on one core. Ctrl-C stops it at check
/// points of the calling thread; a damaged list shows what comes before the damage, then
/// throws erreur_stock as the search on one core does.
std::optional<FinEcarts> ecartsEnParallele(FluxListe& flux, i64 rangs, i64 rang, i64 premier,
                                           const RechercheEcarts& q, SortieTamponnee& sortie);

namespace detail {
/// For tests: parts of rangsParPart ranks on fils threads, whatever the count of ranks
/// (0, 0: the program's own choice).
void imposerDecoupage(i64 rangsParPart, unsigned fils);
}  // namespace detail

}  // namespace premiers

#endif
