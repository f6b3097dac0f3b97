/// @file  analyse_vecteur.hpp
/// @brief What the two vector record kernels share: the lane constants of a digit count.
#ifndef PREMIERS_ANALYSE_VECTEUR_HPP
#define PREMIERS_ANALYSE_VECTEUR_HPP

namespace premiers::detail {

// Shuffle that moves bytes 0 .. D-1 of a 16-byte lane to positions 16-D .. 15 and clears
// the others.
inline void alignement(int chiffres, signed char (&sh)[16]) {
  for (int b = 0; b < 16; ++b) sh[b] = static_cast<signed char>(b < 16 - chiffres ? -128 : b - (16 - chiffres));
}

// The bytes a lane is compared with: '0' at the first digit (which must differ), ' ' at
// the space (which must match); the other bytes are not looked at.
inline void reperesAttendus(signed char (&b)[16]) {
  for (int x = 0; x < 16; ++x) b[x] = ' ';
  b[0] = '0';
}

}  // namespace premiers::detail

#endif

