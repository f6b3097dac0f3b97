/// @file  verification.hpp
/// @brief The one soundness check of a store (start-up and premiers-remplir), and the
///        count of a list from its first byte that the repair rests on.
#ifndef PREMIERS_VERIFICATION_HPP
#define PREMIERS_VERIFICATION_HPP

#include "base/entiers.hpp"

namespace premiers {

/// What the current directory's store files are.
struct Examen {
  enum class Etat {
    Absent,     // no header, and no list or an empty one (the one the lock creates)
    Sain,       // compte and dernier are the header's
    Endommage,  // the full check then says what is wrong
  };
  Etat etat = Etat::Absent;
  i64 compte = 0, dernier = 0;
};

/// The soundness check, without reading the whole list, so that a long list costs nothing:
/// NN1.txt holds two numbers by the header rules, liste1.txt has exactly the size of the
/// list of that many primes ending with that last one, begins with "2 3 " and ends with the
/// entry of the last prime after a space.
Examen examinerStock();

/// Whether the store is sound (examinerStock).
bool stockSain();

/// The same check for the sealed list open on fd and the header already read (lisible:
/// by the header rules): the list is this program's, so its beginning is not read again,
/// only its size and its last entry against the header.
bool listeScelleeSaine(int fd, bool lisible, i64 compte, i64 dernier);

/// Whether the list open on fd begins with "2 3 ".
bool commenceParDeuxTrois(int fd);

/// What a count of the list found.
struct CompteListe {
  enum class Motif {
    Fin,               // the list ends after a whole entry
    EntreeIncomplete,  // the list ends inside an entry
    EntreeIllisible,   // a byte that is neither a digit nor a space, an empty entry, a
                       // leading zero or a number beyond 2^63 - 1
    NonCroissante,     // an entry not above the one before it
  };
  i64 compte = 0;         // whole, increasing entries from the start
  i64 dernier = 0;        // the last of them (0 when none)
  i64 finValide = 0;      // byte offset just after it
  i64 taille = 0;         // size of the list in bytes
  Motif motif = Motif::Fin;  // why the count stopped
  i64 positionMotif = 0;  // offset of the entry (or the byte) that stopped the count
};

/// Counts the entries of the list open on fd from its first byte, with large reads and the
/// record parser, up to the first entry that is not whole, readable and increasing.
/// Throws stock_inutilisable when the file cannot be read.
CompteListe compterListe(int fd);

}  // namespace premiers

#endif
