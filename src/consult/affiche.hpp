/// @file  affiche.hpp
/// @brief The consultation of the stored primes (the calculation screen's [*] command):
///        read only, nothing beyond the store is ever needed.
#ifndef PREMIERS_AFFICHE_HPP
#define PREMIERS_AFFICHE_HPP

namespace premiers {

/// Shows the consultation menu until [0]; returns 1.
int affiche();

}  // namespace premiers

#endif
