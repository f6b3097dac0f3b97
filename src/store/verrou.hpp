/// @file  verrou.hpp
/// @brief One program per store: the exclusive lock of liste1.txt, and the check that the
///        store can be written at all.
#ifndef PREMIERS_VERROU_HPP
#define PREMIERS_VERROU_HPP

namespace premiers {

enum class Verrou { Pris, Occupe, Impossible };

/// Takes the exclusive advisory lock (flock) of liste1.txt for the rest of the program, or
/// keeps it when it already holds that very file. An absent list is created empty first,
/// and absente is then set. Occupe: another program holds it; Impossible: liste1.txt can
/// neither be opened nor created. The list is never unlinked or renamed by the store (its
/// re-initialisation and its repair rewrite it in place), so the lock holds across both.
Verrou verrouillerStock(bool& absente);

/// Whether the store can be written: the directory (the header is replaced through a file
/// beside it) and liste1.txt (appends).
bool stockInscriptible();

}  // namespace premiers

#endif
