/// @file  options.hpp
/// @brief The command lines of premiers and premiers-remplir: --help, --version, the
///        arguments of the fill, and the one-line usage errors.
#ifndef PREMIERS_OPTIONS_HPP
#define PREMIERS_OPTIONS_HPP

#include "state/etat.hpp"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace premiers::options {

/// The version of the build, set once in CMake's project().
const char* version();

/// What premiers-remplir was asked to do.
struct Remplissage {
  i64 n = 0;                // how many primes the store must hold
  bool forcer = false;      // --force: a larger or damaged store may be replaced
  bool silencieux = false;  // --quiet: no progress, no final line
};

/// The one-call commands of premiers.
enum class Commande { Dialogue, Facteurs, Nieme, Compter, Lister };

/// What premiers was asked to do: the dialogue, or one command and its numbers.
struct Appel {
  Commande commande = Commande::Dialogue;
  std::vector<std::string> nombres;  // --facteurs: each N in plain decimal (none: stdin)
  i64 a = 0, b = 0;                  // --nieme: K in a; --compter, --lister: [a, b]
  bool grandir = false;              // --grandir: the store used and grown as the dialogue would
  const char* repertoire = nullptr;  // --repertoire: the store's directory
  unsigned fils = 0;                 // --fils: the cap on the threads of work (0: none)
};

/// Reads premiers' arguments into appel. Returns -1 when the program is to run; otherwise
/// the help or the version has been printed on out, or a usage error on err, and the
/// result is the exit status. No store is touched here.
int analyserPremiers(int argc, const char* const* argv, Appel& appel, std::ostream& out, std::ostream& err);

/// A number N to factorise: decimal digits only, at least 1, of any size. Its plain
/// decimal (no leading zero) in forme; false when texte is not such a number.
bool lireNombre(std::string_view texte, std::string& forme);

/// A bound or a rank: an integer from 0 to 2^63 - 1 in decimal, or as M e E ("1e12") or
/// B ^ E ("10^12"), M, B and E decimal. False when texte is not one or is too large.
bool lireBorne(std::string_view texte, i64& x);

/// Reads premiers-remplir's arguments into r; the same returns as analyserPremiers.
int analyserRemplir(int argc, const char* const* argv, Remplissage& r, std::ostream& out,
                    std::ostream& err);

}  // namespace premiers::options

#endif
