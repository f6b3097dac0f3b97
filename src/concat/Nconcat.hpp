/// @file  Nconcat.hpp
/// @brief Search of the concatenations of primes between two bounds.
#ifndef PREMIERS_NCONCAT_HPP
#define PREMIERS_NCONCAT_HPP

namespace premiers {

/// Lists or counts the numbers between two bounds that are concatenations of primes
/// (choix0 = 2), or the primes that are concatenations of at least two primes
/// (choix0 = 3); returns 1.
int Nconcat();

}  // namespace premiers

#endif
