/// @file  ecarts.hpp
/// @brief The fixed-difference search of the consultation: the list cut by rank into
///        parts, each counted, then formatted with the counts before it and shown in
///        order; on one core, the whole search is one part shown as it goes.
#ifndef PREMIERS_ECARTS_HPP
#define PREMIERS_ECARTS_HPP

#include "base/entiers.hpp"
#include "consult/paires.hpp"
#include "output/sortie.hpp"
#include "store/facade.hpp"

#include <cstddef>
#include <vector>

namespace premiers {

/// Where the search ended: rang the rank of the last entry read (the first above borne,
/// or borne itself), egaux the differences equal to ecart met, longueur the run that ends
/// at the last entry shown to the rule, position its place in the run (longueur, or
/// longueur + 1 for an entry above borne), atteinte when borne itself ended the search,
/// serie the run's primes from position 1 (at most 2^20 of them).
struct FinEcarts {
  i64 rang, egaux, longueur, position;
  bool atteinte;
  std::vector<i64> serie;
};

/// The search from the entry of rank rang (its prime premier, below the last stored one,
/// the list's entries counted rangs): the pairs of entries from rang + 1 on, written to
/// sortie. On several threads when the address space allows two or more and the ranks
/// are many (each reading the list on its own), otherwise through lecteur. Ctrl-C stops
/// it at check points of the calling thread; a damaged list shows what comes before the
/// damage, then throws erreur_stock.
FinEcarts chercherEcarts(Lecteur& lecteur, i64 rangs, i64 rang, i64 premier, const RechercheEcarts& q,
                         SortieTamponnee& sortie);

namespace detail {
/// For tests: parts of rangsParPart ranks on at most fils threads, whatever the count of
/// ranks (0, 0: the program's own choice; fils 1: one part on the calling thread), their
/// texts in a ring of anneau bytes (0: 8 MiB).
void imposerDecoupage(i64 rangsParPart, unsigned fils, std::size_t anneau = 0);
}  // namespace detail

}  // namespace premiers

#endif
