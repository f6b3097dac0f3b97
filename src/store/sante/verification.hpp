/// @file  verification.hpp
/// @brief The fast soundness check of a sealed list against its header.
#ifndef PREMIERS_VERIFICATION_HPP
#define PREMIERS_VERIFICATION_HPP

#include "base/entiers.hpp"

namespace premiers {

/// The check of the sealed list open on fd against the header already read (lisible: by
/// the header rules), without reading the whole list, so that a long list costs nothing:
/// the list is this program's, so only its size (exactly that of the list of compte primes
/// ending with dernier) and its last entry, after a space, are read.
bool listeScelleeSaine(int fd, bool lisible, i64 compte, i64 dernier);

}  // namespace premiers

#endif
