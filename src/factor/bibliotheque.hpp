/// @file  bibliotheque.hpp
/// @brief The factorisation by the field's libraries, printed as trial division prints it,
///        and the store grown to where trial division would have stopped.
#ifndef PREMIERS_FACTOR_BIBLIOTHEQUE_HPP
#define PREMIERS_FACTOR_BIBLIOTHEQUE_HPP

#include "arith/facteurs.hpp"
#include "store/facade.hpp"

#include <ostream>
#include <vector>

namespace premiers {

/// " \n \n \t N =  (p1)^e1 X (p2) ..." or " \n \n \t N  est un nombre premier. ", the factors
/// in increasing order, an exponent shown when it is not 1: the one printer of a
/// factorisation, for the libraries' and for the walk's.
void afficherFacteurs(std::ostream& out, const NTL::ZZ& N, const std::vector<arith::Facteur>& facteurs);

/// Factorises S1 (the header read just before), prints the result, then grows the store up
/// to the walk's last trial prime when the means allow it, else says on standard error
/// that it was not extended. A library failure is said on standard error instead of a
/// result. Leaves S at 1, nf, Nexpo and S2 (the last factor) as the walk would.
void decomposerParBibliotheque(FluxListe& flux);

}  // namespace premiers

#endif
