/// @file  statuts.hpp
/// @brief Every exit status of premiers and premiers-remplir: the same code for the same
///        outcome in both programs.
#ifndef PREMIERS_STATUTS_HPP
#define PREMIERS_STATUTS_HPP

namespace premiers {

/// --help or --version; premiers-remplir: the store holds the primes asked for.
inline constexpr int statutSucces = 0;
/// premiers: main-menu choice [0], or the end of standard input.
inline constexpr int statutFin = 1;
/// premiers-remplir: a larger store is kept (no --force).
inline constexpr int statutRefus = 1;
/// Another program holds the store of this directory.
inline constexpr int statutStockOccupe = 2;
/// An I/O error: the store cannot be written or read, standard input cannot be read,
/// standard output cannot be written, or
/// /dev/null cannot be opened in the place of a closed standard descriptor.
inline constexpr int statutStockInutilisable = 3;
/// A usage error: an unknown argument, a bad N; premiers-remplir: a PREMIERS_TAILLE_MAX that
/// is not a size.
inline constexpr int statutUsage = 4;
/// A store file is not a regular file (a FIFO, a device, a directory) or not a list:
/// liste1.txt holds something else than a list of primes, or is a link to nothing.
inline constexpr int statutNonRegulier = 5;
/// premiers-remplir: the result cannot fit (free space, file-size limit; PREMIERS_TAILLE_MAX
/// bounds only the growth that premiers decides itself).
inline constexpr int statutPlace = 6;
/// Ended by signal n: 128 + n (SIGINT 130, SIGTERM 143, SIGHUP 129).
inline constexpr int statutSignal(int n) { return 128 + n; }

}  // namespace premiers

#endif
