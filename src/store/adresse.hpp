/// @file  adresse.hpp
/// @brief Direct access to the list: the entries of d-digit primes all take d + 1 bytes
///        and the count of primes below 10^d is known, so a rank's byte offset is plain
///        arithmetic, and a value is found by binary search over the records.
#ifndef PREMIERS_ADRESSE_HPP
#define PREMIERS_ADRESSE_HPP

#include "store/stock.hpp"

namespace premiers {

/// Byte offset of the entry of rank rang (rank 1, the prime 2, at offset 0). rang may be
/// np + 1: the offset just past a list of np entries, i.e. its size.
i64 decalageDeRang(i64 rang);

/// Rank of the entry that holds the byte at this offset (0 for a negative offset).
i64 rangDeDecalage(i64 decalage);

/// Digit count of the entry of rank rang (rank 1 to 4: 1 digit, 5 to 25: 2 digits...), and
/// the last rank whose entry has that many digits.
int chiffresDeRang(i64 rang);
i64 dernierRangAChiffres(int chiffres);

/// The entry of rank rang (1 to np), read at its offset and checked: exactly its digit
/// count of digits, then one space. Throws erreur_stock otherwise.
i64 lireRang(FluxListe& flux, i64 rang);

/// Smallest rank in 1..np whose prime is at least borne, or np + 1 when none; the binary
/// search checks that the records it meets increase.
i64 premierRangAuMoins(FluxListe& flux, i64 borne);

}  // namespace premiers

#endif
