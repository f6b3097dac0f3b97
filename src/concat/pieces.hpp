/// @file  pieces.hpp
/// @brief The piece table of a number (its prime pieces by start position and length) and
///        the depth-first enumeration of its decompositions into prime pieces, shared by
///        concatN and Nconcat.
///
/// A piece is a run of consecutive digits read as a decimal number, leading zeros
/// included (03 is 3). The tables a0, r0, l0, i0, j0 live in etat.hpp; index 0 is unused.
#ifndef PREMIERS_PIECES_HPP
#define PREMIERS_PIECES_HPP

#include "state/etat.hpp"

namespace premiers {

/// Makes the five tables for numbers of up to n digits: n + 2 entries per dimension.
void preparerTables(int n);
/// Releases the five tables.
void libererTables();

/// Number of decimal digits of P1 (0 for 0), counted by dividing P1 by 10 until 0.
int compterChiffres();

/// Digits of P2 into a0[1..n0], leading digit first (P1 serves as work value).
void prendreChiffres();

/// Builds the piece table of the digits a0[1..n0]: every piece tested once with prem, by
/// start position then length. The rows r0[1..k2] end with r0[k2 + 1] = 0 and each row
/// l0[k] with a 0; the building stops after position 1 when no prime piece starts there.
void construireTable();

/// Enumerates the decompositions from the piece table, adding 1 to w1 for each one and
/// printing it when afficher is set. With seuil > 0, stop2 becomes 1 (and the enumeration
/// ends) once w1 reaches seuil after a decomposition. The caller sets stop2 first.
void enumerer(bool afficher, i64 seuil);

/// Writes x in decimal to the output stream.
void ecrireGrand(const NTL::ZZ& x);
/// Writes x in decimal to the output stream.
void ecrireEntier(i64 x);

}  // namespace premiers

#endif
