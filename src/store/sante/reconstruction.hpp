/// @file  reconstruction.hpp
/// @brief The repair's rebuild in place: the header as it stands, the rebuild's targets
///        within the disk's means, where the list starts again from, and the writes of
///        the primes after its sound entries, its first wrong entry last.
#ifndef PREMIERS_RECONSTRUCTION_HPP
#define PREMIERS_RECONSTRUCTION_HPP

#include "base/entiers.hpp"
#include "store/sante/preuve.hpp"

#include <cstddef>
#include <string>

namespace premiers::reconstruction {

/// NN1.txt as it stands, by the header rules.
struct Entete {
  bool lisible = false;
  i64 compte = 0;
  i64 dernier = 0;
};

/// Throws stock_inutilisable when NN1.txt cannot be opened or read.
Entete lireEnteteExacte();

/// The targets of the rebuild, for a list found wrong: as many primes as the list's size
/// holds, or as the header counts when it counts more and the sieve confirms it (its last
/// prime comes exactly at its count); never fewer than the entries kept, so that nothing
/// that can be written again is lost (a list longer than its header is what an
/// interrupted growth leaves). Within the disk's means: the bytes the list really holds
/// may be written again in place; beyond them (or a sparse file's holes) the growth takes
/// at most half the free space, below the file-size limit.
struct Cibles {
  i64 parEntete = 0;             // the header's count, when it counts more and fits
  bool enteteTropGrand = false;  // it counts more, and does not fit
  i64 parTaille = 0;             // what the list's size holds, within the means
  i64 plusLoin = 0;              // the larger of the two
};

/// The targets for the list open on fd, its check ver and its header h.
Cibles cibles(int fd, const Preuve& ver, const Entete& h);

/// Where the list starts again from: its sound entries, or "2 3 " when fewer than two are.
struct Depart {
  i64 saines = 0;
  i64 derniere = 0;
  bool reinitialisee = false;  // from "2 3 "
  bool enteteConfirme = false;  // rebuilt up to the header's count, which the sieve confirmed
};

/// The rebuild's writes, in place: the primes after the sound entries go over the old bytes
/// at the offsets their ranks give, the first wrong entry (or the list's "2 3 ") last of
/// all. Until that last write the list stays wrong where it was, so an interruption or a
/// failed write leaves a store the next start repairs the same way, losing nothing.
class Reconstruction {
 public:
  Reconstruction(int fd, const Preuve& ver, Depart& depart);

  // Entries from ecrireSuite: the first one kept aside, the others written; false when a
  // write failed.
  bool ajouter(const char* d, std::size_t n, i64 rang, i64 dernier);

  // Old bytes beyond the last rebuilt entry go, then the first entry is put right. False
  // when any write failed, erreur() saying why.
  bool terminer();

  int erreur() const { return erreur_; }

 private:
  int fd_;
  i64 taille_;
  i64 finListe_;
  std::string premiere_;  // the first wrong entry's bytes, written last, at debutPremiere_
  i64 debutPremiere_;
  bool premiereGardee_ = false;
  int erreur_ = 0;
  bool echec_ = false;
};

}  // namespace premiers::reconstruction

#endif
