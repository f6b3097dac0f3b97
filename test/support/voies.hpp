/// @file  voies.hpp
/// @brief The program's ways put in place by the test support: the reference ways of
///        finding primes and imposed means, each set by a test or by the main of a helper
///        program before the work, and the program's own ways back.
#ifndef PREMIERS_TEST_VOIES_HPP
#define PREMIERS_TEST_VOIES_HPP

#include "store/croissance/croissance.hpp"

namespace essai {

/// With oui, the reference ways in place of the program's own: the extension step by
/// trial division, one prime walk per number for the range listing, prime walks for the
/// primality test and the factorisation screen, no answer from the libraries on the
/// calculation and listing screens. With false, the program's own ways.
void voiesDeReference(bool oui);

/// The means from moyens instead of the system's (nullptr: the system's).
void imposerMoyens(premiers::Moyens (*moyens)());

}  // namespace essai

#endif
