/// @file  premier.hpp
/// @brief The calculation screen (main-menu entry [2]): the primes after the store with
///        their ranks, a rank or a value, and the consultation.
#ifndef PREMIERS_PREMIER_HPP
#define PREMIERS_PREMIER_HPP

namespace premiers {

/// Runs the screen until [0]; returns 1.
int premier();

}  // namespace premiers

#endif
