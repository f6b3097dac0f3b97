/// @file  demarrage.hpp
/// @brief The start-up check of the store: handler, lock, rights, missing files, header,
///        soundness and repair, before the main menu.
#ifndef PREMIERS_DEMARRAGE_HPP
#define PREMIERS_DEMARRAGE_HPP

#include <string>

namespace premiers {

/// What keeps a program from the store of the current directory (Aucun: nothing, the
/// store is open): genre, constat (the reason both programs say, each with its own end;
/// empty for Occupe and SansRepertoire, whose lines are each program's own), the status the
/// program ends with, and the errno where one says why.
struct Empechement {
  enum class Genre { Aucun, Occupe, ListeOccupee, NonOrdinaire, PasUneListe, SansRepertoire, Illisible };
  Genre genre = Genre::Aucun;
  std::string constat;
  int statut = 0;
  int erreur = 0;
};

/// Opens the store of the current directory as both programs do, nothing written: the
/// store's locks (store/fichiers/verrou.hpp), then the hidden files of a header rewrite
/// that was killed removed, then a header that is not a regular file refused. listeAbsente
/// and enteteAbsente tell which file is missing. The caller has installed the signal
/// handler.
Empechement ouvrirStock(bool& listeAbsente, bool& enteteAbsente);

/// Start-up check: installs the interruption handler, takes the store's lock (status 2
/// when another program holds it), refuses a store file that is not a regular file
/// (status 5), turns to read-only use when the store cannot be written, re-initialises
/// both store files when either is missing (status 3 when that cannot be written), reads
/// the header, then checks the store (store/sante/reparation.hpp) and repairs it when needed.
void verifierDemarrage();

}  // namespace premiers

#endif
