/// @file  lecteur.cpp
/// @brief The list stream (buffered appends, positioned reads) and the buffered reader
///        that parses entries at memory speed.
#include "store/stock.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace premiers {

namespace {

FluxListe* ouvert = nullptr;  // the update stream a header rewrite must flush

constexpr std::size_t seuilAjouts = 1 << 16;     // appended bytes kept before a write
constexpr std::size_t premiereLecture = 1 << 12;  // small first read: short scans stay cheap
constexpr std::size_t grandeLecture = 1 << 20;    // then reads grow to 1 MiB

}  // namespace

FluxListe* fluxOuvert() { return ouvert; }

FluxListe::FluxListe(Mode mode) {
  if (mode == Mode::MiseAJour) {
    // Appends always land at the end of the file, as a stream opened with "ate" would.
    fd_ = ::open(cheminListe, O_RDWR | O_APPEND | O_CLOEXEC);
  } else {
    fd_ = ::open(cheminListe, O_RDONLY | O_CLOEXEC);
  }
  if (fd_ < 0)
    throw erreur_stock(messageStockEndommage("le fichier liste1.txt ne peut pas etre ouvert"));
  if (mode == Mode::MiseAJour) ouvert = this;
}

FluxListe::~FluxListe() {
  try {
    vider();
  } catch (const erreur_stock&) {
    // The caller already reported the failed write, or is unwinding from another error.
  }
  if (ouvert == this) ouvert = nullptr;
  ::close(fd_);
}

void FluxListe::ajouter(i64 p) {
  char chiffres[24];
  auto res = std::to_chars(chiffres, chiffres + sizeof chiffres, p);
  *res.ptr++ = ' ';
  ajouts_.append(chiffres, res.ptr);
  if (ajouts_.size() >= seuilAjouts) vider();
}

void FluxListe::vider() {
  std::size_t fait = 0;
  while (fait < ajouts_.size()) {
    ssize_t n = ::write(fd_, ajouts_.data() + fait, ajouts_.size() - fait);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ajouts_.erase(0, fait);
      throw erreur_stock(
          " \n \n \t  Ecriture impossible dans liste1.txt (disque plein ou droits insuffisants). ");
    }
    fait += static_cast<std::size_t>(n);
  }
  ajouts_.clear();
}

std::size_t FluxListe::lire(i64 offset, char* tampon, std::size_t n) {
  if (!ajouts_.empty()) vider();
  for (;;) {
    ssize_t lu = ::pread(fd_, tampon, n, offset);
    if (lu < 0 && errno == EINTR) continue;
    if (lu < 0)
      throw erreur_stock(messageStockEndommage("le fichier liste1.txt ne peut pas etre lu"));
    return static_cast<std::size_t>(lu);
  }
}

i64 FluxListe::taille() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return static_cast<i64>(ajouts_.size());
  return static_cast<i64>(st.st_size) + static_cast<i64>(ajouts_.size());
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
bool Lecteur::remplir() {
  std::size_t restant = fin_ - lu_;
  std::size_t voulu = tampon_.empty() ? premiereLecture : std::min(tampon_.size() * 2, grandeLecture);
  if (voulu < restant + premiereLecture) voulu = restant + premiereLecture;
  std::string nouveau(voulu, '\0');
  if (restant) std::memcpy(nouveau.data(), tampon_.data() + lu_, restant);
  debutTampon_ += static_cast<i64>(lu_);
  std::size_t n = flux_.lire(debutTampon_ + static_cast<i64>(restant), nouveau.data() + restant,
                             voulu - restant);
  tampon_.swap(nouveau);
  lu_ = 0;
  fin_ = restant + n;
  return n > 0;
}

bool Lecteur::suivant(i64& p) {
  for (;;) {
    // Skip the separator(s) before the entry.
    while (lu_ < fin_ && tampon_[lu_] == ' ') ++lu_;
    if (lu_ == fin_) {
      if (!remplir()) return false;
      continue;
    }
    // Parse digits up to the space that closes the entry.
    std::size_t j = lu_;
    std::uint64_t val = 0;
    int chiffres = 0;
    while (j < fin_) {
      char c = tampon_[j];
      if (c == ' ') break;
      if (c < '0' || c > '9' || chiffres == 19)
        throw erreur_stock(messageStockEndommage("une entree de liste1.txt est illisible"));
      val = val * 10 + static_cast<unsigned>(c - '0');
      ++chiffres;
      ++j;
    }
    if (j == fin_) {  // the entry runs past the buffer: read on, or the list ends here
      if (!remplir()) return false;
      continue;
    }
    if (val > static_cast<std::uint64_t>(INT64_MAX))
      throw erreur_stock(messageStockEndommage("une entree de liste1.txt est illisible"));
    p = static_cast<i64>(val);
    lu_ = j + 1;
    return true;
  }
}

}  // namespace premiers
