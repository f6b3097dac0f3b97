/// @file  inscription.cpp
/// @brief The store-wide flag of read-only use and what decides it at start-up.
#include "store/fichiers/inscription.hpp"

#include "store/fichiers/liste_entete.hpp"
#include "store/format/messages.hpp"
#include "store/fichiers/ouverture.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
  struct statvfs fs;
  // The list whose lock is held, the one that is written (every opening for writing takes
  // its lock): asked on that descriptor, nothing opened, so that a descriptor limit
  // reached never sends the question to another disk. Once that file is no longer linked
  // anywhere (deleted or replaced from outside), and before any list is locked, the file at
  // the path (through a link, its target's, no descriptor either); the directory's while
  // there is none.
  const int fd = descripteurListe();
  struct stat st;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0)
    return ::fstatvfs(fd, &fs) == 0 ? disqueDe(fs) : Disque{};
  if (::statvfs(cheminListe, &fs) == 0) return disqueDe(fs);
  return disqueDuRepertoire();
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
