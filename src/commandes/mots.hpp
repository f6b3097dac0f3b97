/// @file  mots.hpp
/// @brief The numbers of -f, -p, -s and --precedent as factor reads them: each argument,
///        or each word of standard input (any white space between), with the forms people
///        type (+N, A^B, A^B+C, A^B-C, AeB); a bad word quoted printable for its line.
#ifndef PREMIERS_COMMANDES_MOTS_HPP
#define PREMIERS_COMMANDES_MOTS_HPP

#include <NTL/ZZ.h>

#include <functional>
#include <string>
#include <string_view>

namespace premiers::commandes {

/// The largest number a word may write as A^B, A^B+C, A^B-C or AeB, in bits: beyond,
/// nothing could be done with it in a lifetime, and its digits alone would fill memory.
inline constexpr long bitsMaxExpression = 1L << 20;

/// The value of mot: decimal digits (a leading '+' allowed, as factor allows it), or A^B,
/// A^B+C, A^B-C, AeB with A, B, C decimal; false when mot is none of those, or is
/// negative, or is larger than 2^bitsMaxExpression.
bool lireMot(std::string_view mot, NTL::ZZ& n);

/// mot between double quotes as a line may show it: printable ASCII kept ('"' and '\'
/// escaped), every other byte as \xNN, at most 40 bytes of it followed by "..." and its
/// size (taille, when mot is only the word's beginning).
std::string citer(std::string_view mot, std::size_t taille = 0);

/// The line of a bad word: "nombre invalide : "mot" (what the word may be)".
std::string motInvalide(std::string_view mot, std::size_t taille = 0);

/// Each word of standard input in turn (white space between words, any amount), the
/// answers so far written before each wait for more input, with its size. A word longer
/// than 1 MiB is given as its first 64 bytes (it is no number then). False when standard
/// input cannot be read (said on standard error).
bool motsDeLEntree(const std::function<void(std::string_view mot, std::size_t taille)>& f);

}  // namespace premiers::commandes

#endif
