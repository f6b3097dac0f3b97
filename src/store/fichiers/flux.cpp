/// @file  flux.cpp
/// @brief The list stream: appends kept in a buffer of whole entries and written in large
///        writes (a failed one cut back to whole entries), positioned reads and mappings.
#include "store/fichiers/flux.hpp"

#include "base/erreur.hpp"
#include "store/fichiers/blocage.hpp"
#include "store/fichiers/carte.hpp"
#include "store/format/enregistrement.hpp"
#include "store/fichiers/inscription.hpp"
#include "store/fichiers/ouverture.hpp"
#include "store/fichiers/sceau.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>

namespace premiers {

namespace {

// The update streams still open, the last opened first (the one a header rewrite flushes).
std::atomic<FluxListe*> ouvert{nullptr};

constexpr std::size_t seuilAjouts = 1 << 16;  // appended bytes kept before a write
constexpr std::size_t entreeMax = chiffresMax + 1;

bool projection = true;  // the list is mapped into memory where it can be

}  // namespace

void detail::permettreProjection(bool oui) { projection = oui; }

FluxListe* fluxOuvert() { return ouvert.load(); }

FluxListe::FluxListe(Mode mode) {
  // Appends always land at the end of the file, as a stream opened with "ate" would. In
  // read-only use the update stream only reads. Only a regular file is opened.
  const bool ecrit = mode == Mode::MiseAJour && !stockFige();
  // The buffer first: memory that runs out leaves no descriptor open.
  if (mode == Mode::MiseAJour) ajouts_.reset(new char[seuilAjouts + entreeMax + debordDecimal]);
  // Written, only a list, and locked; read, any regular file (what it holds is checked
  // as it is read). One that vanished is damage (the repair starts the store again); one
  // that cannot be opened is not (the program stops and says why).
  bool ouverte = true;
  if (ecrit) {
    ouverte = ouvrirListeOuRefuser(O_RDWR | O_APPEND, fd_);
  } else {
    switch (ouvrirRegulier(cheminListe, O_RDONLY, fd_)) {
      case Ouverture::Ouvert: break;
      case Ouverture::Absent: ouverte = false; break;
      case Ouverture::NonRegulier: throw stock_inutilisable(listeNonOrdinaire, statutNonRegulier);
      case Ouverture::Impossible: {
        const int e = errno;
        throw stock_inutilisable(ouvertureImpossible("liste1.txt", e), statutStockInutilisable, e);
      }
    }
  }
  if (!ouverte) stockEndommage(dommage::ouvertureListe);
  if (mode == Mode::MiseAJour) {
    precedent_ = ouvert.load();
    ouvert.store(this);
  }
}

FluxListe::~FluxListe() {
  // A failed write: the caller already reported it, or is unwinding from another error.
  sansLever([this] { vider(); });
  if (ouvert.load() == this) {
    ouvert.store(precedent_);
  } else {
    for (FluxListe* autre = ouvert.load(); autre != nullptr; autre = autre->precedent_)
      if (autre->precedent_ == this) autre->precedent_ = precedent_;
  }
  ::close(fd_);
}

void FluxListe::ajouter(i64 p) {
  if (stockFige()) throw croissance_impossible(ligneCroissanceImpossible());
  assert(ajouts_ && "appends go through a stream opened for update");
  if (enPanne_)
    throw stock_inutilisable(ecritureImpossible("liste1.txt", erreur_), statutStockInutilisable, erreur_);
  std::size_t n = enAttente_.load(std::memory_order_relaxed);
  char* debut = ajouts_.get() + n;
  char* fin = ecrireDecimal(debut, p);
  *fin++ = ' ';
  // The handler sees the entry only once it is whole.
  n += static_cast<std::size_t>(fin - debut);
  enAttente_.store(n, std::memory_order_release);
  if (n >= seuilAjouts) vider();
}

// Writes the pending entries. On a failed write, the part of an entry that reached the
// file is cut off again, so that the list ends with a whole entry; the count of the store
// advances by the entries written. Async-signal-safe; false when a write failed.
bool FluxListe::ecrireAjouts() noexcept {
  const std::size_t n = enAttente_.load(std::memory_order_acquire);
  const char* d = ajouts_.get();
  std::size_t fait = 0;
  bool ok = true;
  avantEcriture();
  while (fait < n) {
    ssize_t e = ::write(fd_, d + fait, n - fait);
    if (e < 0 && errno == EINTR) continue;
    if (e <= 0) {
      erreur_ = e == 0 ? ENOSPC : errno;  // a write of nothing: no room left
      ok = false;
      break;
    }
    fait += static_cast<std::size_t>(e);
  }
  const std::size_t garde = compterEntreesEcrites(d, fait);
  if (garde < fait) {
    struct stat st;
    // The write's own error is the one reported; a cut that fails adds nothing to it.
    if (::fstat(fd_, &st) == 0 && ::ftruncate(fd_, st.st_size - static_cast<off_t>(fait - garde)) != 0) {
    }
  }
  apresEcriture();
  enAttente_.store(0, std::memory_order_release);
  return ok;
}

void FluxListe::vider() {
  if (enAttente_.load(std::memory_order_relaxed) == 0) return;
  {
    BlocageSignaux blocage;
    if (ecrireAjouts()) return;
    enPanne_ = true;
    // Whole entries only are in the list: the header may count them all.
    accorderEntete();
  }
  throw stock_inutilisable(ecritureImpossible("liste1.txt", erreur_), statutStockInutilisable, erreur_);
}

void FluxListe::viderSurSignal() noexcept {
  if (ajouts_ && enAttente_.load(std::memory_order_acquire) != 0) ecrireAjouts();
}

std::size_t FluxListe::lire(i64 offset, char* tampon, std::size_t n) {
  if (enAttente_.load(std::memory_order_relaxed) != 0) vider();
  for (;;) {
    ssize_t lu = ::pread(fd_, tampon, n, offset);
    if (lu < 0 && errno == EINTR) continue;
    // A read that fails (an I/O error) is no damage to repair.
    if (lu < 0) {
      const int e = errno;
      throw stock_inutilisable(lectureImpossible("liste1.txt", e), statutStockInutilisable, e);
    }
    return static_cast<std::size_t>(lu);
  }
}

const char* FluxListe::projeter(i64 offset, std::size_t n, bool remplie) {
  if (enAttente_.load(std::memory_order_relaxed) != 0) vider();
  if (!projection) return nullptr;
  return projeterGarde(fd_, offset, n, remplie);
}

i64 FluxListe::taille() {
  auto attente = static_cast<i64>(enAttente_.load(std::memory_order_relaxed));
  struct stat st;
  if (::fstat(fd_, &st) != 0) return attente;
  return static_cast<i64>(st.st_size) + attente;
}

}  // namespace premiers
