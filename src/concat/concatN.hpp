/// @file  concatN.hpp
/// @brief Decompositions of one number into prime pieces of its digits.
#ifndef PREMIERS_CONCATN_HPP
#define PREMIERS_CONCATN_HPP

namespace premiers {

/// Asks N, prints each of its decompositions and their count, and asks for another N
/// until the answer 0; returns 1.
int concatN();

}  // namespace premiers

#endif
