/// @file  echecs.hpp
/// @brief The lines of a computation that did not succeed, on standard error: a library of
///        the field that failed, or memory that ran out. Below the arithmetic, which throws
///        them, and the store.
#ifndef PREMIERS_ECHECS_HPP
#define PREMIERS_ECHECS_HPP

#include <exception>
#include <new>
#include <string>

namespace premiers {

/// A library that failed: PARI or primecount, and its own text.
std::string calculEchoue(const char* bibliotheque, const std::string& texte);
/// A computation of the program's own that lacked memory.
std::string memoireInsuffisante();

/// A library's failure when memory ran out, in the library's words.
inline constexpr const char* manqueDeMemoire = "memoire insuffisante";

/// How a call of a library of the field ended.
enum class IssueAppel { Abouti, Memoire, Erreur };

/// Runs appel, a call of a library of the field: Abouti when it returned; when the library
/// threw, Memoire (std::bad_alloc) or Erreur (its own error), and why in its own words in
/// texte when given (manqueDeMemoire, or the error's what()). Only the library's own errors
/// are taken (they derive from std::exception; Ctrl-C, which is not one, goes on): never
/// around the program's own code, whose errors derive from it too.
template <class F>
IssueAppel appelerBibliotheque(F&& appel, std::string* texte = nullptr) {
  try {
    appel();
    return IssueAppel::Abouti;
  } catch (const std::bad_alloc&) {
    if (texte != nullptr) *texte = manqueDeMemoire;
    return IssueAppel::Memoire;
  } catch (const std::exception& e) {
    if (texte != nullptr) *texte = e.what();
    return IssueAppel::Erreur;
  }
}

}  // namespace premiers

#endif
