/// @file  reparation.hpp
/// @brief The consistency check of the store at start-up, and its repair from the list.
///
/// The list is the source of truth: a repair keeps the longest beginning of liste1.txt made
/// of whole, increasing entries, cuts what follows, and makes NN1.txt count it.
#ifndef PREMIERS_REPARATION_HPP
#define PREMIERS_REPARATION_HPP

#include "state/etat.hpp"

namespace premiers {

/// Whether the store is sound. Reads only the header and the list's first and last bytes,
/// so that a long list costs nothing: NN1.txt holds two integers, liste1.txt begins with
/// "2 3 " and ends with the entry of the header's last prime followed by one space, and its
/// size is possible for that many entries.
bool stockSain();

/// What a count of the list found.
struct Bilan {
  enum class Arret {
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
  Arret arret = Arret::Fin;
  i64 positionArret = 0;  // offset of the entry (or the byte) that stopped the count
};

/// Counts the entries of the list open on fd from its first byte, with large reads and a
/// hand-written parse, up to the first entry that is not whole, readable and increasing.
/// Throws stock_inutilisable when the file cannot be read.
Bilan compterListe(int fd);

/// The start-up consistency check, once the header is read: a sound store is left as it
/// is; otherwise it is repaired from the list, or re-initialised when the list does not
/// begin with "2 3 ", and one French line on standard error says what was done. np and
/// Npremnp then hold the header. Throws stock_inutilisable when the repair cannot write.
void verifierStock();

/// The repair without the soundness shortcut, for a store found damaged while a feature
/// ran: the whole list is counted. A missing list re-initialises the store.
void reparerStock();

}  // namespace premiers

#endif
