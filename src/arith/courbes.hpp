/// @file  courbes.hpp
/// @brief The elliptic curve method for the small factors of a big integer: Montgomery's
///        curves in Suyama's parametrisation, a first stage by the Montgomery ladder, a
///        second stage by baby steps and giant steps.
#ifndef PREMIERS_ARITH_COURBES_HPP
#define PREMIERS_ARITH_COURBES_HPP

#include <NTL/ZZ.h>

namespace premiers::arith {

/// A proper factor of the odd composite n (n > 2^64), not always prime, found by a fixed
/// series of 24 curves sized for factors of up to about 40 bits (a tenth of a second on
/// a 70-digit number when there is none); 0 when the curves find none.
NTL::ZZ facteurParCourbes(const NTL::ZZ& n);

}  // namespace premiers::arith

#endif
