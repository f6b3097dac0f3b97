/// @file  echecs.hpp
/// @brief The lines of a computation that did not succeed, on standard error: a library of
///        the field that failed, or memory that ran out. Below the arithmetic, which throws
///        them, and the store.
#ifndef PREMIERS_ECHECS_HPP
#define PREMIERS_ECHECS_HPP

#include <string>

namespace premiers {

/// A library that failed: PARI or primecount, and its own text.
std::string calculEchoue(const char* bibliotheque, const std::string& texte);
/// A computation of the program's own that lacked memory.
std::string memoireInsuffisante();

}  // namespace premiers

#endif
