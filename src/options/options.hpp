/// @file  options.hpp
/// @brief The command lines of premiers and premiers-remplir: --help, --version, the
///        arguments of the fill, and the one-line usage errors.
#ifndef PREMIERS_OPTIONS_HPP
#define PREMIERS_OPTIONS_HPP

#include "state/etat.hpp"

#include <iosfwd>

namespace premiers::options {

/// The version of the build, set once in CMake's project().
const char* version();

/// What premiers-remplir was asked to do.
struct Remplissage {
  i64 n = 0;                // how many primes the store must hold
  bool forcer = false;      // --force: a larger or damaged store may be replaced
  bool silencieux = false;  // --quiet: no progress, no final line
};

/// Reads premiers' arguments. Returns -1 when the program is to run; otherwise the help
/// or the version has been printed on out, or a usage error on err, and the result is
/// the exit status. No store is touched here.
int analyserPremiers(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

/// Reads premiers-remplir's arguments into r; the same returns as analyserPremiers.
int analyserRemplir(int argc, const char* const* argv, Remplissage& r, std::ostream& out,
                    std::ostream& err);

}  // namespace premiers::options

#endif
