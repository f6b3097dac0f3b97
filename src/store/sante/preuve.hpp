/// @file  preuve.hpp
/// @brief The full check of a list against libprimesieve: every entry must be the prime of its
///        rank, written at the width its rank gives; and the writing of the primes that
///        follow a sound beginning, for the repair.
#ifndef PREMIERS_PREUVE_HPP
#define PREMIERS_PREUVE_HPP

#include "base/entiers.hpp"

#include <functional>

namespace premiers {

/// What the full check of a list found.
struct Preuve {
  enum class Defaut {
    Aucun,       // every whole record is the prime of its rank, and nothing follows them
    Incomplete,  // the list ends inside a record (nothing wrong before it)
    Illisible,   // a record is not its rank's count of digits followed by one space
    Fausse,      // a readable record that is not the prime of its rank
    Lecture,     // the file could not be read (I/O error)
  };
  i64 saines = 0;    // entries from the first one that are the primes of their ranks
  i64 derniere = 0;  // the last of them (0 when none)
  i64 finSaine = 0;  // byte offset just after them
  i64 taille = 0;    // size of the list in bytes, as the check began
  i64 tenues = 0;    // whole records that this size holds
  Defaut defaut = Defaut::Aucun;
  i64 lu = 0;       // Fausse: the value read at rank saines + 1
  i64 attendu = 0;  // Fausse, Illisible: the prime of that rank (0 when beyond the check)
};

/// An upper bound of the n-th prime (n >= 1), at most 2^63 - 1.
i64 borneNiemePremier(i64 n);

/// Progress of a long check: bytes checked so far and bytes to check, from the calling
/// thread, about ten times a second.
using Suivi = std::function<void(i64 fait, i64 total)>;

/// Checks every entry of the list open on fd against the primes of libprimesieve,
/// on a team of workers (at most fils, 0: one per core up to 64, as the address space
/// allows; the calling thread alone when none can start). The list is read with positioned reads, never mapped: a list
/// that shrinks meanwhile is only found shorter. The check stops at the first wrong
/// entry, which the result names. octetsTranche: bytes of a slice (tests; 0: 8 MiB).
Preuve prouverListe(int fd, const Suivi& suivi = {}, unsigned fils = 0,
                           i64 octetsTranche = 0);

/// Writes at the end of the list open on fd (which ends just after the prime derniere of
/// rank rang, a sound beginning) the primes of ranks rang + 1 .. jusqua, in large writes.
/// With valeurFin > 0 it stops earlier, at the first prime at or above valeurFin.
/// ecrire(bytes, count) does each write (so that the caller keeps its count of whole
/// entries and reports failures); it returns false to stop. The rank and the prime
/// reached, as whole entries given to ecrire.
struct Suite {
  i64 rang = 0;
  i64 dernier = 0;
  bool interrompue = false;  // ecrire returned false
};
Suite ecrireSuite(i64 rang, i64 derniere, i64 jusqua, i64 valeurFin,
                  const std::function<bool(const char*, std::size_t, i64 rang, i64 dernier)>& ecrire);

}  // namespace premiers

#endif
