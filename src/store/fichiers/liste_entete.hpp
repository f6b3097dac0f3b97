/// @file  liste_entete.hpp
/// @brief The two store files by path: the header file's strict read and atomic write, and
///        what this program knows the files hold, so that NN1.txt always follows the list.
#ifndef PREMIERS_FICHIERS_HPP
#define PREMIERS_FICHIERS_HPP

#include "base/entiers.hpp"

#include <cstddef>

namespace premiers {

inline constexpr const char* cheminListe = "./liste1.txt";
inline constexpr const char* cheminEntete = "./NN1.txt";

/// What this program knows the store files hold, kept up to date by every write of the
/// store so that an interruption or a failed write leaves NN1.txt counting exactly the
/// entries of liste1.txt. The list is the source of truth: the header follows it.
struct EtatStock {
  bool connu = false;     // set once the start-up check has verified or repaired the store
  i64 compteListe = 0;    // whole entries written in liste1.txt
  i64 dernierListe = 0;   // the last of them
  i64 compteEntete = -1;  // the count NN1.txt holds, -1 when unknown
};
extern EtatStock etatStock;

/// From now on the list holds compte entries ending with dernier, and the header says so.
void stockConnu(i64 compte, i64 dernier);

/// Of entries d[0 ..) of which the first fait bytes reached the end of the list in a
/// write that failed: the bytes of the whole ones (up to their last space), which
/// etatStock now counts. Async-signal-safe.
std::size_t compterEntreesEcrites(const char* d, std::size_t fait) noexcept;

/// Reads NN1.txt by the header rules (store/format/enregistrement.hpp); false when it is missing or
/// cannot be read that way, and then compte and dernier are left as they were. Only a
/// regular file is read: anything else throws stock_inutilisable (statutNonRegulier).
/// erreur, when given, receives the errno of a failure to open or read it for another
/// reason than its absence (too many open files, missing rights, an I/O error), 0
/// otherwise: a failure, which says nothing about what the file holds.
bool lireFichierEntete(i64& compte, i64& dernier, int* erreur = nullptr);

/// What opening liste1.txt found (ouvrirListe).
enum class OuvertureListe {
  Ouverte,       // a regular file that holds a list, now open
  Absente,       // no such name
  NonOrdinaire,  // a FIFO, a device, a directory, a socket
  PasUneListe,   // a regular file whose bytes are not those of a list
  LienVersRien,  // a symbolic link to a name that does not exist (or a loop of links)
  Occupee,       // opened for writing, and another program holds its lock
  SansVerrou,    // opened for writing, and its lock cannot be taken (errno: why)
  Impossible,    // errno tells why: missing rights, too many open files, an I/O error...
};

/// Whether the n first bytes d of a file (all of it when n < 4) are those of a list: the
/// file is empty, "2", "2 ", "2 3", or begins with "2 3 ".
bool debutDeListe(const char* d, std::size_t n) noexcept;

/// Opens liste1.txt with drapeaux (O_RDONLY, O_WRONLY or O_RDWR, O_APPEND) and keeps it
/// only when it is a regular file that holds a list (debutDeListe): the program writes
/// into nothing else, whatever a link at that name leads to. With O_CREAT a missing list
/// is created with O_CREAT | O_EXCL | O_NOFOLLOW, so never through a link: no file
/// outside the store is created. Opened for writing, the list is locked for the rest of
/// the program (verrouillerFichier, store/fichiers/ouverture.hpp): one writer per list, whatever
/// the path to it. Never blocks; the descriptor, close-on-exec, goes to fd.
OuvertureListe ouvrirListe(int drapeaux, int& fd) noexcept;

/// ouvrirListe, and every outcome but Ouverte and Absente thrown as stock_inutilisable:
/// statutNonRegulier (not a regular file, not a list, a link to nothing),
/// statutStockOccupe, or statutStockInutilisable with the cause. False when the list is
/// missing.
bool ouvrirListeOuRefuser(int drapeaux, int& fd);

/// Writes "compte dernier" into NN1.txt atomically (a fresh hidden file renamed over it,
/// store/fichiers/ouverture.hpp). Async-signal-safe; false when it cannot be written (the old
/// header then stays whole).
bool ecrireEnteteAtomique(i64 compte, i64 dernier) noexcept;

/// The errno of the last failed header write.
extern int erreurEntete;

/// Makes NN1.txt count the entries of liste1.txt when this program knows they differ.
/// False when the header had to be written and could not be. Async-signal-safe.
bool accorderEntete() noexcept;

/// Whether the working directory, the store's, has been removed while the program ran
/// (its link count is 0): nothing of the store can be opened or created there any more.
bool repertoireSupprime() noexcept;

/// A file descriptor closed at the end of its scope (none when negative).
struct Descripteur {
  int fd;
  explicit Descripteur(int d) : fd(d) {}
  ~Descripteur();
  Descripteur(const Descripteur&) = delete;
  Descripteur& operator=(const Descripteur&) = delete;
};

/// Reads exactly n bytes at position of fd; false at the end of the file or on an error.
bool lireExact(int fd, char* d, std::size_t n, i64 position);

}  // namespace premiers

#endif
