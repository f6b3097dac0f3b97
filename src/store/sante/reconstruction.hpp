/// @file  reconstruction.hpp
/// @brief The repair's rebuild in place: where the list starts again from, and the
///        writes of the primes after its sound entries, its first wrong entry last.
#ifndef PREMIERS_RECONSTRUCTION_HPP
#define PREMIERS_RECONSTRUCTION_HPP

#include "base/entiers.hpp"
#include "store/sante/preuve.hpp"

#include <cstddef>
#include <string>

namespace premiers::reconstruction {

// Where the list starts again from: its sound entries, or "2 3 " when fewer than two are.
struct Depart {
  i64 saines = 0;
  i64 derniere = 0;
  bool reinitialisee = false;  // from "2 3 "
  bool enteteConfirme = false;  // rebuilt up to the header's count, which the sieve confirmed
};

// The rebuild's writes, in place: the primes after the sound entries go over the old bytes
// at the offsets their ranks give, the first wrong entry (or the list's "2 3 ") last of
// all. Until that last write the list stays wrong where it was, so an interruption or a
// failed write leaves a store the next start repairs the same way, losing nothing.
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
