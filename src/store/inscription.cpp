/// @file  inscription.cpp
/// @brief The store-wide flag of read-only use and what decides it at start-up.
#include "store/inscription.hpp"

#include "store/fichiers.hpp"
#include "store/messages.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace premiers {

namespace detail {
bool fige = false;
}  // namespace detail

namespace {

using detail::fige;
bool prefixe_ = false;
std::string raison_;

constexpr i64 maxI64 = std::numeric_limits<i64>::max();

Disque disqueDe(const struct statvfs& fs) {
  Disque d;
  d.connu = true;
  const long double libre = static_cast<long double>(fs.f_bavail) * static_cast<long double>(fs.f_frsize);
  d.libre = libre >= static_cast<long double>(maxI64) ? maxI64 : static_cast<i64>(fs.f_bavail * fs.f_frsize);
  d.lectureSeule = (fs.f_flag & ST_RDONLY) != 0;
  return d;
}

}  // namespace

Disque disqueDuRepertoire() {
  struct statvfs fs;
  return ::statvfs(".", &fs) == 0 ? disqueDe(fs) : Disque{};
}

Disque disqueDeLaListe() {
  // Without blocking on a FIFO, which the start-up refuses anyway.
  const int fd = ::open(cheminListe, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return disqueDuRepertoire();
  struct statvfs fs;
  const bool lu = ::fstatvfs(fd, &fs) == 0;
  ::close(fd);
  return lu ? disqueDe(fs) : Disque{};
}

i64 limiteTailleFichier() {
  struct rlimit lim;
  if (::getrlimit(RLIMIT_FSIZE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY ||
      lim.rlim_cur >= static_cast<rlim_t>(maxI64))
    return maxI64;
  return static_cast<i64>(lim.rlim_cur);
}

void libererStock() {
  fige = false;
  prefixe_ = false;
  raison_.clear();
}

const std::string& raisonFige() { return raison_; }

void figerStock(const std::string& raison) {
  if (!fige) raison_ = raison;
  fige = true;
}

bool prefixeSeul() noexcept { return prefixe_; }
void limiterAuPrefixe(bool oui) noexcept { prefixe_ = oui; }

std::string empechementEcriture(i64 tailleListe) {
  // The header is replaced in the directory, the list grows where it lies (through a link,
  // on another file system maybe).
  if (disqueDuRepertoire().lectureSeule) return inscription::systemeLectureSeule;
  if (disqueDeLaListe().lectureSeule) return inscription::listeLectureSeule;
  if (::faccessat(AT_FDCWD, ".", W_OK | X_OK, AT_EACCESS) != 0)
    return inscription::repertoireFige;
  if (::faccessat(AT_FDCWD, cheminListe, W_OK, AT_EACCESS) != 0 && errno != ENOENT)
    return inscription::listeFigee;
  if (::faccessat(AT_FDCWD, cheminEntete, W_OK, AT_EACCESS) != 0 && errno != ENOENT)
    return inscription::enteteFige;
  const i64 limite = limiteTailleFichier();
  if (limite <= tailleListe)
    return inscription::listeALaLimite(limite);
  return {};
}

std::string ligneCroissanceImpossible() {
  return inscription::croissanceImpossible(raison_);
}

}  // namespace premiers
