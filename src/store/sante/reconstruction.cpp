/// @file  reconstruction.cpp
/// @brief The header as it stands, the rebuild's targets within the disk's means, and its
///        writes in place, its first entry last.
#include "store/sante/reconstruction.hpp"

#include "base/statuts.hpp"
#include "store/croissance/croissance.hpp"
#include "store/fichiers/liste_entete.hpp"
#include "store/format/enregistrement.hpp"
#include "store/format/messages.hpp"
#include "store/fichiers/sceau.hpp"
#include "store/sante/reecriture.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace premiers::reconstruction {

Entete lireEnteteExacte() {
  Entete h;
  int erreur = 0;
  // A false result with erreur still 0 does not throw: h goes back with lisible false, and cibles
  // then ignores its count.
  h.lisible = lireFichierEntete(h.compte, h.dernier, &erreur);
  // A header that cannot be opened or read (too many open files, missing rights, an I/O
  // error) is not damage: nothing is repaired from it.
  if (erreur != 0) throw stock_inutilisable(lectureImpossible("NN1.txt", erreur), statutStockInutilisable, erreur);
  return h;
}

Cibles cibles(int fd, const Preuve& ver, const Entete& h) {
  const bool fausse =
      ver.defaut == Preuve::Defaut::Fausse || ver.defaut == Preuve::Defaut::Illisible;
  struct stat st;
  // st_blocks counts 512-byte units really allocated, so a sparse list gives less than its size; a
  // failed fstat gives 0.
  const i64 occupe = ::fstat(fd, &st) == 0 ? static_cast<i64>(st.st_blocks) * 512 : 0;
  const Moyens moyens = moyensActuels();
  const i64 permis = occupe >= ver.taille ? std::max(ver.taille, taillePermise(ver.taille, moyens))
                                        : taillePermise(occupe, moyens);
  Cibles c;
  // The count is bounded by what a 63-bit size can hold before tailleListe computes with it.
  if (fausse && h.lisible && h.compte > ver.tenues && h.dernier >= 3 &&
      h.compte <= enregistrementsTenus(std::numeric_limits<i64>::max()) &&
      tailleListe(h.compte, h.dernier) >= 0) {
    if (tailleListe(h.compte, h.dernier) <= permis)
      c.parEntete = h.compte;
    else
      c.enteteTropGrand = true;
  }
  // With 100 sound entries and 500 whole records, means for 300 give 300, but means for 50 still
  // give 100.
  c.parTaille =
      fausse ? std::max(ver.saines, std::min(ver.tenues, enregistrementsTenus(permis))) : ver.saines;
  c.plusLoin = std::max(c.parEntete, c.parTaille);
  return c;
}

Reconstruction::Reconstruction(int fd, const Preuve& ver, Depart& depart)
    : fd_(fd), taille_(ver.taille), finListe_(ver.finSaine), debutPremiere_(ver.finSaine) {
  // premiere_ is already filled here, so ajouter sets nothing aside and writes from offset 4.
  if (depart.saines < 2) {
    premiere_ = "2 3 ";
    debutPremiere_ = 0;
    finListe_ = 4;
    premiereGardee_ = true;
    depart.saines = 2;
    depart.derniere = 3;
    depart.reinitialisee = true;
  }
  etatStock.compteListe = depart.saines;
  etatStock.dernierListe = depart.derniere;
}

// For "2 3 5 9 11 ", finListe_ starts at 6; "7 " is set aside, and writing resumes at 8 while the
// wrong "9 " stays in place. The first call needs at least one whole entry, since the space found
// by memchr is not checked.
bool Reconstruction::ajouter(const char* d, std::size_t n, i64 rang, i64 dernier) {
  if (!premiereGardee_) {
    const std::size_t k = static_cast<std::size_t>(static_cast<const char*>(std::memchr(d, ' ', n)) - d) + 1;
    premiere_.assign(d, k);
    finListe_ += static_cast<i64>(k);
    premiereGardee_ = true;
    d += k;
    n -= k;
    if (n == 0) {
      etatStock.compteListe = rang;
      etatStock.dernierListe = dernier;
      return true;
    }
  }
  if (ajouterEntrees(fd_, finListe_, d, n, rang, dernier, taille_)) return true;
  erreur_ = errno;
  echec_ = true;
  return false;
}

bool Reconstruction::terminer() {
  if (echec_) return false;
  struct stat apres;
  avantEcriture();
  // The cut comes before the first entry is put right; if it fails, that entry is not written and
  // the list stays visibly wrong.
  if (::fstat(fd_, &apres) == 0 && static_cast<i64>(apres.st_size) > finListe_ && ::ftruncate(fd_, finListe_) != 0) {
    echec_ = true;
    erreur_ = errno;
  }
  // When nothing was added after a sound beginning, premiere_ is empty and this zero-byte write
  // succeeds.
  if (!echec_ &&
      ::pwrite(fd_, premiere_.data(), premiere_.size(), debutPremiere_) != static_cast<ssize_t>(premiere_.size())) {
    echec_ = true;
    // A short write need not set errno, hence the fallback.
    erreur_ = errno ? errno : ENOSPC;
  }
  apresEcriture();
  return !echec_;
}

}  // namespace premiers::reconstruction
