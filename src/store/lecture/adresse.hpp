/// @file  adresse.hpp
/// @brief Direct access to the list: the entry of a rank read at its offset, and the first
///        rank of a value found by binary search over the records.
#ifndef PREMIERS_ADRESSE_HPP
#define PREMIERS_ADRESSE_HPP

#include "base/entiers.hpp"
#include "store/fichiers/flux.hpp"
#include "store/format/enregistrement.hpp"

namespace premiers {

/// The entry of rank rang (1 to np), read at its offset and checked: a record of exactly
/// its digit count of digits, then one space. Throws erreur_stock otherwise.
i64 lireRang(FluxListe& flux, i64 rang);

/// Smallest rank in 1..np whose prime is at least borne, or np + 1 when none; the binary
/// search checks that the records it meets increase.
i64 premierRangAuMoins(FluxListe& flux, i64 borne);

}  // namespace premiers

#endif
