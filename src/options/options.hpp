/// @file  options.hpp
/// @brief The command lines of premiers and premiers-remplir, read as glibc's getopt_long
///        reads them (attached values, --opt=value, bundled short options, --, unique
///        prefixes of long options): --help, --version, the commands and their numbers,
///        and the one-line usage errors.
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
  bool silencieux = false;  // --quiet, --silencieux: no progress, no final line
  unsigned fils = 0;        // --fils: the cap on the threads of work (0: none)
};

/// The one-call commands of premiers.
enum class Commande {
  Dialogue,
  Facteurs,     // -f
  Nieme,        // -n
  Compter,      // -c (with -u or -e: the k-tuplets or the runs)
  Lister,       // -l (the same)
  Premier,      // -p: the primality test
  Suivant,      // -s: the next prime
  Precedent,    // --precedent: the previous prime
  Etat,         // --etat: the store's state
  Verifier,     // --verifier: the store's full check
  Histogramme,  // --histogramme: the gaps between consecutive primes
};

/// The largest bound of a count: 10^31, primecount's own.
inline constexpr const char* borneMaxComptage = "10000000000000000000000000000000";

/// What premiers was asked to do: the dialogue, or one command and its numbers.
struct Appel {
  Commande commande = Commande::Dialogue;
  /// -f, -p, -s, --precedent: each word as given (none: the words of standard input); a
  /// word that is not a number is said when its turn comes.
  std::vector<std::string> nombres;
  i64 a = 0, b = 0;  // -n: K in a; -c, -l, --histogramme: [a, b]
  /// -c alone: A and B in plain decimal when B is beyond 2^63 - 1 (a and b then unused).
  bool grand = false;
  std::string grandA, grandB;
  int uplets = 0;                    // -u K: 2 to 6 (0: none)
  i64 ecart = 0;                     // -e D (0: none)
  i64 membres = 2;                   // -m L: runs of at least L primes
  bool grandir = false;              // --grandir: the store used and grown as the dialogue would
  bool silencieux = false;           // -q, --silencieux: no progress line at all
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

/// The same up to 10^31 (a count's bounds), in plain decimal in forme.
bool lireGrandeBorne(std::string_view texte, std::string& forme);

/// Reads premiers-remplir's arguments into r; the same returns as analyserPremiers.
int analyserRemplir(int argc, const char* const* argv, Remplissage& r, std::ostream& out,
                    std::ostream& err);

}  // namespace premiers::options

#endif
