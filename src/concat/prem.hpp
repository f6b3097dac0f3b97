/// @file  prem.hpp
/// @brief Primality test of the shared big integer S against the prime store.
#ifndef PREMIERS_PREM_HPP
#define PREMIERS_PREM_HPP

namespace premiers {

/// 1 when S is prime, 0 otherwise. S is divided by the trial primes of a prime walk
/// (the store grows past its end when needed) until a divisor or a prime above the
/// integer square root of S. S is left unchanged; 0, 1 and 2 open no file.
int prem();

}  // namespace premiers

#endif
