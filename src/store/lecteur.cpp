/// @file  lecteur.cpp
/// @brief The list stream (buffered appends, positioned reads) and the buffered reader
///        that parses entries at memory speed.
#include "store/stock.hpp"

#include "store/protection.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace premiers {

namespace {

// The update streams still open, the last opened first (the one a header rewrite flushes).
std::atomic<FluxListe*> ouvert{nullptr};

constexpr std::size_t seuilAjouts = 1 << 16;     // appended bytes kept before a write
constexpr std::size_t entreeMax = 20;            // 19 digits and the space
constexpr std::size_t premiereLecture = 1 << 12;  // small first read: short scans stay cheap
constexpr std::size_t grandeLecture = 1 << 20;    // then reads grow to 1 MiB


}  // namespace

FluxListe* fluxOuvert() { return ouvert.load(); }

FluxListe::FluxListe(Mode mode) {
  if (mode == Mode::MiseAJour) {
    // Appends always land at the end of the file, as a stream opened with "ate" would.
    fd_ = ::open(cheminListe, O_RDWR | O_APPEND | O_CLOEXEC);
  } else {
    fd_ = ::open(cheminListe, O_RDONLY | O_CLOEXEC);
  }
  if (fd_ < 0)
    throw erreur_stock(messageStockEndommage("le fichier liste1.txt ne peut pas etre ouvert"));
  if (mode == Mode::MiseAJour) {
    ajouts_.reset(new char[seuilAjouts + entreeMax]);
    precedent_ = ouvert.load();
    ouvert.store(this);
  }
}

FluxListe::~FluxListe() {
  try {
    vider();
  } catch (const erreur_stock&) {
    // The caller already reported the failed write, or is unwinding from another error.
  }
  if (ouvert.load() == this) {
    ouvert.store(precedent_);
  } else {
    for (FluxListe* autre = ouvert.load(); autre != nullptr; autre = autre->precedent_)
      if (autre->precedent_ == this) autre->precedent_ = precedent_;
  }
  ::close(fd_);
}

void FluxListe::ajouter(i64 p) {
  assert(ajouts_ && "appends go through a stream opened for update");
  if (enPanne_)
    throw stock_inutilisable(ecritureListeImpossible);
  std::size_t n = enAttente_.load(std::memory_order_relaxed);
  char* debut = ajouts_.get() + n;
  auto res = std::to_chars(debut, debut + entreeMax, p);
  *res.ptr++ = ' ';
  // The handler sees the entry only once it is whole.
  n += static_cast<std::size_t>(res.ptr - debut);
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
  while (fait < n) {
    ssize_t e = ::write(fd_, d + fait, n - fait);
    if (e < 0 && errno == EINTR) continue;
    if (e <= 0) {
      ok = false;
      break;
    }
    fait += static_cast<std::size_t>(e);
  }
  std::size_t garde = fait;
  while (garde > 0 && d[garde - 1] != ' ') --garde;
  if (garde < fait) {
    struct stat st;
    if (::fstat(fd_, &st) == 0)
      (void)::ftruncate(fd_, st.st_size - static_cast<off_t>(fait - garde));
  }
  if (garde > 0) {
    i64 entrees = 0;
    for (std::size_t j = 0; j < garde; ++j) entrees += d[j] == ' ';
    std::size_t debut = garde - 1;
    while (debut > 0 && d[debut - 1] != ' ') --debut;
    i64 dernier = 0;
    for (std::size_t j = debut; j < garde - 1; ++j) dernier = dernier * 10 + (d[j] - '0');
    etatStock.compteListe += entrees;
    etatStock.dernierListe = dernier;
  }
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
  throw stock_inutilisable(ecritureListeImpossible);
}

void FluxListe::viderSurSignal() noexcept {
  if (ajouts_ && enAttente_.load(std::memory_order_acquire) != 0) ecrireAjouts();
}

std::size_t FluxListe::lire(i64 offset, char* tampon, std::size_t n) {
  if (enAttente_.load(std::memory_order_relaxed) != 0) vider();
  for (;;) {
    ssize_t lu = ::pread(fd_, tampon, n, offset);
    if (lu < 0 && errno == EINTR) continue;
    if (lu < 0)
      throw erreur_stock(messageStockEndommage("le fichier liste1.txt ne peut pas etre lu"));
    return static_cast<std::size_t>(lu);
  }
}

i64 FluxListe::taille() {
  auto attente = static_cast<i64>(enAttente_.load(std::memory_order_relaxed));
  struct stat st;
  if (::fstat(fd_, &st) != 0) return attente;
  return static_cast<i64>(st.st_size) + attente;
}

Lecteur::Lecteur(FluxListe& flux, i64 position) : flux_(flux) { positionner(position); }

void Lecteur::positionner(i64 position) {
  // A position inside what is already buffered costs nothing.
  if (position >= debutTampon_ && position <= debutTampon_ + static_cast<i64>(fin_)) {
    lu_ = static_cast<std::size_t>(position - debutTampon_);
    return;
  }
  debutTampon_ = position;
  lu_ = fin_ = 0;
}

// Moves the unconsumed bytes to the front and reads more after them; false at the end.
// The buffer starts small, so that a short scan costs one small read, and doubles up to
// 1 MiB for long scans.
bool Lecteur::remplir() {
  std::size_t restant = fin_ - lu_;
  if (restant && lu_) std::memmove(tampon_.data(), tampon_.data() + lu_, restant);
  debutTampon_ += static_cast<i64>(lu_);
  lu_ = 0;
  fin_ = restant;
  std::size_t voulu = tampon_.empty() ? premiereLecture : std::min(tampon_.size() * 2, grandeLecture);
  if (voulu < restant + premiereLecture) voulu = restant + premiereLecture;
  if (voulu > tampon_.size()) tampon_.resize(voulu);
  std::size_t n = flux_.lire(debutTampon_ + static_cast<i64>(restant), tampon_.data() + restant,
                             tampon_.size() - restant);
  fin_ = restant + n;
  return n > 0;
}

bool Lecteur::suivant(i64& p) {
  for (;;) {
    const char* d = tampon_.data();
    const char* c = d + lu_;
    const char* limite = d + fin_;
    while (c < limite && *c == ' ') ++c;
    const char* debut = c;
    std::uint64_t val = 0;
    if (limite - c >= 24) {
      // 8 bytes at a time, for entries of up to 19 digits.
      std::uint64_t w;
      int n = 8;
      while (n == 8 && c - debut < 16) {
        std::memcpy(&w, c, 8);
        n = detail::chiffresEnTete(w);
        if (n) val = val * detail::puissances[n] + detail::valeurChiffres(w, n);
        c += n;
      }
      while (n == 8 && c < limite && static_cast<unsigned>(*c - '0') <= 9) {
        val = val * 10 + static_cast<unsigned>(*c - '0');  // 17 digits and more
        ++c;
      }
    } else {
      while (c < limite && static_cast<unsigned>(*c - '0') <= 9) {
        val = val * 10 + static_cast<unsigned>(*c - '0');
        ++c;
      }
      if (c == limite) {  // the entry may run past the buffer: read on, or the list ends here
        lu_ = static_cast<std::size_t>(debut - d);
        if (!remplir()) return false;
        continue;
      }
    }
    if (c == limite || *c != ' ' || c == debut || c - debut > 19 || val > static_cast<std::uint64_t>(INT64_MAX))
      throw erreur_stock(messageStockEndommage("une entree de liste1.txt est illisible"));
    p = static_cast<i64>(val);
    lu_ = static_cast<std::size_t>(c + 1 - d);
    return true;
  }
}

std::size_t Lecteur::suivants(i64* dest, std::size_t n) {
  std::size_t lus = 0;
  while (lus < n && suivant(dest[lus])) ++lus;
  return lus;
}

}  // namespace premiers
