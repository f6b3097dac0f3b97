/// @file  echecs.cpp
/// @brief The lines of a computation that did not succeed.
#include "base/echecs.hpp"

namespace premiers {

std::string calculEchoue(const char* bibliotheque, const std::string& texte) {
  return std::string("le calcul n'a pas abouti (bibliotheque ") + bibliotheque + " : " + texte + ").";
}

std::string memoireInsuffisante() { return "le calcul n'a pas abouti (memoire insuffisante)."; }

}  // namespace premiers
