/// @file  textes_robustesse.hpp
/// @brief Texts of the calculation screen that the robustness tests wait for, typed from
///        the design, and the key words of the store's own messages.
#ifndef PREMIERS_TEST_TEXTES_ROBUSTESSE_HPP
#define PREMIERS_TEST_TEXTES_ROBUSTESSE_HPP

#include <string>

namespace textes {

/// Status line of the calculation screen, up to the count.
inline const std::string calculStatut = " \n \n \t  Dernier nombre calcule  :    [ ";
/// Command prompt of the calculation screen on a store of more than two primes.
inline const std::string calculInvite =
    "\n \n \n \t [K]  ou  [-K]  ou  [=K]  ou  [=-K]   ou   [*]  ou   [0]  ? : ";

/// The beginning of the entry of a rank, as the calculation screen lists it.
inline std::string entree(long long rang) { return "   [ " + std::to_string(rang) + " : "; }

/// Key words of the store's messages: damage met by a feature, a write that failed.
inline const std::string stockEndommage = "Le stock de nombres premiers est endommage";
inline const std::string ecritureListeImpossible = "Ecriture impossible dans liste1.txt";

}  // namespace textes

#endif
