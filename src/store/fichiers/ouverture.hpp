/// @file  ouverture.hpp
/// @brief Safe handling of the store's files: only regular files are opened as the store,
///        the header is replaced through a fresh hidden file that no link can redirect, and
///        the locks are held on the directory, which no one can remove while it is in use,
///        and on the list itself, whatever the path it was reached by.
#ifndef PREMIERS_OUVERTURE_HPP
#define PREMIERS_OUVERTURE_HPP

#include <cstddef>

namespace premiers {

/// What opening a store file found.
enum class Ouverture {
  Ouvert,       // a regular file (through a symbolic link, possibly), now open
  Absent,       // no such file
  NonRegulier,  // a FIFO, a device, a directory, a socket: never opened as the store
  Impossible,   // missing rights, read-only file system, I/O error
};

/// Opens chemin with drapeaux (O_CREAT allowed, with mode) without ever blocking: the file
/// is opened with O_NONBLOCK, checked with fstat, and kept only when it is a regular file,
/// its descriptor then in fd (blocking mode restored, close-on-exec set). errno tells why
/// when the result is Impossible.
Ouverture ouvrirRegulier(const char* chemin, int drapeaux, int& fd, int mode = 0644) noexcept;

/// Writes the n bytes of texte into a fresh hidden file of the current directory (created
/// with O_CREAT | O_EXCL | O_NOFOLLOW under a name no one else uses), then renames it over
/// chemin: the old file or the new one, whole, at every moment; a symbolic link at any of
/// these names is never followed. Async-signal-safe; false when it cannot be done (chemin
/// is then left as it was, and the hidden file removed).
bool remplacerFichier(const char* chemin, const char* texte, std::size_t n) noexcept;

/// Prefix of the hidden files remplacerFichier creates (".premiers-tmp.").
extern const char* const prefixeTemporaire;

/// Removes the hidden files left by a program ended in the middle of remplacerFichier
/// (SIGKILL, power cut). Only the holder of the store's lock calls it.
void nettoyerTemporaires() noexcept;

/// Result of taking the store's lock.
enum class Prise { Prise, Occupee, Impossible };

/// Takes the exclusive advisory lock (flock) of the current directory for the rest of the
/// program (kept when already held). The directory cannot be removed or replaced while it
/// holds the store, so the lock holds whatever happens to the files inside it: a second
/// program is refused also after liste1.txt was deleted.
Prise verrouillerRepertoire() noexcept;

/// Takes the exclusive advisory lock (flock) of the file open on fd for the rest of the
/// program, on a descriptor of its own (a duplicate of fd, which the caller still closes):
/// the lock is on the file's inode, so that a second program reaching the same list
/// through a symbolic or a hard link from another directory is refused. Kept when the
/// lock held is already on that file; taken on another file (the list replaced), it moves
/// there. Occupee: another program holds it; Impossible: errno tells why.
Prise verrouillerFichier(int fd) noexcept;

/// The descriptor on which the list's lock is held (verrouillerFichier), -1 while none is:
/// the list that this program writes, since every opening for writing takes its lock.
int descripteurListe() noexcept;

}  // namespace premiers

#endif
