/// @file  verrou.hpp
/// @brief One program per store: the exclusive locks of the store's directory and of its
///        list, and what stands in the place of liste1.txt.
#ifndef PREMIERS_VERROU_HPP
#define PREMIERS_VERROU_HPP

namespace premiers {

enum class Verrou {
  Pris,
  Occupe,        // another program holds the directory's lock
  ListeOccupee,  // another program holds the list's lock (it reached the list by a link)
  Impossible,    // the directory cannot be opened (errno: why)
  NonRegulier,   // liste1.txt is a FIFO, a device or a directory
  PasUneListe,   // liste1.txt is a regular file that does not hold a list
  LienVersRien,  // liste1.txt is a symbolic link to a name that does not exist
  Illisible,     // liste1.txt is there but cannot be opened or read (errno: why)
  SansVerrou,    // liste1.txt cannot be locked (errno: why)
};

/// Takes the store's locks for the rest of the program: an exclusive flock of the current
/// directory (store/fichiers/ouverture.hpp), which cannot be removed or replaced from under a
/// running program, so that a second program is refused also after liste1.txt is
/// deleted; then, when liste1.txt is there, a flock of the list itself (its inode), so
/// that a second program that reaches it through a link from another directory is refused
/// too. The list is judged first (store/fichiers/liste_entete.hpp): only a regular file that holds a
/// list is taken, before anything is written. absente tells whether liste1.txt is
/// missing (nothing is created here).
Verrou verrouillerStock(bool& absente);

}  // namespace premiers

#endif
