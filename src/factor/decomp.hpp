/// @file  decomp.hpp
/// @brief The factorisation screen: N of any size as a product of prime powers.
#ifndef PREMIERS_DECOMP_HPP
#define PREMIERS_DECOMP_HPP

#include "store/facade.hpp"

#include <cstdint>

namespace premiers {

/// Main-menu entry [1]: asks for N, prints its decomposition, again while asked. Returns 1.
int decomp();

/// Trial division of S by the primes of the walk until S is 1. Leaves the entries 1 .. nf
/// of Nfact and Nexpo (factor -1 for a last factor recognised as prime by its square
/// root, kept in S2). Cofactors of at most bitsNatifs bits (128 at most) are divided in
/// machine arithmetic (64 or 128 bits), larger ones with NTL.
void decomposer(Marche& marche, long bitsNatifs = 128);

/// The reference way of the screen's answer: S (read as N) decomposed by decomposer over a
/// prime walk, then printed.
void decomposerParMarche(FluxListe& flux);

/// The way decomp factors S and prints the answer: the field's libraries
/// (decomposerParBibliotheque). The reference program of the tests (test/support) puts
/// decomposerParMarche in its place, once, before the work.
extern void (*voieDecomposition)(FluxListe& flux);

}  // namespace premiers

#endif
