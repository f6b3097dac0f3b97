/// @file  concat.hpp
/// @brief The concatenation menu: decompositions of one number, or the search of such
///        numbers (or primes) between two bounds.
#ifndef PREMIERS_CONCAT_HPP
#define PREMIERS_CONCAT_HPP

namespace premiers {

/// Shows the menu after every analysis until the choice [0]; returns 1.
int concat();

}  // namespace premiers

#endif
