/// @file  inscription.hpp
/// @brief Read-only use of the store: when it cannot be written in this run (read-only
///        file system or files, a file-size limit at the list's size, a full disk that
///        refused a repair), the program still starts, everything that only reads works,
///        and nothing tries to grow the list.
#ifndef PREMIERS_INSCRIPTION_HPP
#define PREMIERS_INSCRIPTION_HPP

#include "base/entiers.hpp"
#include "base/erreur.hpp"

#include <stdexcept>
#include <string>

namespace premiers {

namespace detail {
extern bool fige;  // set by figerStock, cleared by libererStock
}

/// Whether the store cannot be written in this run (growth is then refused). Inline: every
/// append asks it.
inline bool stockFige() noexcept { return detail::fige; }

/// Why, in French ("systeme de fichiers en lecture seule"...); empty when it can be.
const std::string& raisonFige();

/// From now on the store is not written; raison says why (kept when already set).
void figerStock(const std::string& raison);

/// Whether only the first np entries of the list may be read: a repair that could not be
/// written left damage after them.
bool prefixeSeul() noexcept;
void limiterAuPrefixe(bool oui) noexcept;

/// Why the store cannot be written at start-up (the directory, liste1.txt, the file-size
/// limit at the list's size), or an empty text when it can. tailleListe: its size now.
std::string empechementEcriture(i64 tailleListe);

/// A file system's means for the store: the free space for this user and the read-only
/// flag (connu false when it could not be asked: no limit, writable).
struct Disque {
  bool connu = false;
  i64 libre = INT64_MAX;
  bool lectureSeule = false;
};

/// The file system that holds liste1.txt, asked with fstatvfs on the descriptor of the
/// list's lock (through a link, its target's), without opening anything; the current
/// directory's while there is no list.
Disque disqueDeLaListe();

/// The current directory's, where the header is replaced (written beside it, renamed).
Disque disqueDuRepertoire();

/// The file-size limit of the process (RLIMIT_FSIZE), INT64_MAX for none.
i64 limiteTailleFichier();

/// For tests: the store may be written again, all of it read.
void libererStock();

/// A growth the store cannot take (read-only use): the feature stops without growing and
/// says so on standard error; the menu goes on, nothing to repair.
struct croissance_impossible : erreur {
  explicit croissance_impossible(const std::string& ligne) : erreur(ligne, Suite::Renoncer, 0) {}
};

/// The line for standard error (after the program's name).
std::string ligneCroissanceImpossible();

}  // namespace premiers

#endif
