/// @file  liste.hpp
/// @brief The range listing (main-menu entry [3]): the primes between two limits, without
///        ranks, or only their count.
#ifndef PREMIERS_LISTE_HPP
#define PREMIERS_LISTE_HPP

namespace premiers {

/// Asks for the limits and the display, prints the primes and their count; returns 1.
int liste();

}  // namespace premiers

#endif
