/// @file  ouverture.cpp
/// @brief Opening regular files only, replacing a file through a fresh hidden one, and the
///        locks on the store's directory and on its list.
#include "store/fichiers/ouverture.hpp"

#include "store/format/enregistrement.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace premiers {

const char* const prefixeTemporaire = ".premiers-tmp.";

namespace {

int fdRepertoire = -1;  // the directory whose lock is held, kept open until the end
int fdFichier = -1;     // the list whose lock is held, kept open until the end


bool toutEcrire(int fd, const char* d, std::size_t n) noexcept {
  while (n > 0) {
    ssize_t e = ::write(fd, d, n);
    if (e < 0 && errno == EINTR) continue;
    if (e <= 0) return false;
    d += e;
    n -= static_cast<std::size_t>(e);
  }
  return true;
}

}  // namespace

Ouverture ouvrirRegulier(const char* chemin, int drapeaux, int& fd, int mode) noexcept {
  fd = -1;
  int d = ::open(chemin, drapeaux | O_NONBLOCK | O_CLOEXEC, mode);
  if (d < 0) {
    if (errno == ENOENT) return Ouverture::Absent;
    // A directory opened for writing, a device without its driver: not a regular file.
    if (errno == EISDIR || errno == ENXIO || errno == ENODEV) return Ouverture::NonRegulier;
    return Ouverture::Impossible;
  }
  struct stat st;
  if (::fstat(d, &st) != 0) {
    const int e = errno;
    ::close(d);
    errno = e;
    return Ouverture::Impossible;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(d);
    return Ouverture::NonRegulier;
  }
  const int f = ::fcntl(d, F_GETFL);
  if (f >= 0) ::fcntl(d, F_SETFL, f & ~O_NONBLOCK);
  fd = d;
  return Ouverture::Ouvert;
}

bool remplacerFichier(const char* chemin, const char* texte, std::size_t n) noexcept {
  static unsigned compteur = 0;
  char nom[64];
  int fd = -1;
  // A name made of the process and a counter; an existing one (left by a program with
  // the same number, or planted) is never reused, only passed over.
  for (int essai = 0; essai < 100 && fd < 0; ++essai) {
    const std::size_t l = std::strlen(prefixeTemporaire);
    std::memcpy(nom, prefixeTemporaire, l);
    char* d = ecrireNaturel(nom + l, static_cast<std::uint64_t>(::getpid()));
    *d++ = '.';
    d = ecrireNaturel(d, compteur++);
    *d = '\0';
    fd = ::open(nom, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = toutEcrire(fd, texte, n);
  if (::close(fd) != 0) ok = false;
  // The rename replaces the old file in one step: a crash leaves the old or the new one.
  if (ok && ::rename(nom, chemin) != 0) ok = false;
  if (!ok) {
    const int e = errno;  // the failure's cause, for the caller's message
    ::unlink(nom);
    errno = e;
  }
  return ok;
}

void nettoyerTemporaires() noexcept {
  DIR* rep = ::opendir(".");
  if (!rep) return;
  const std::size_t l = std::strlen(prefixeTemporaire);
  while (const dirent* e = ::readdir(rep))
    if (std::strncmp(e->d_name, prefixeTemporaire, l) == 0) ::unlink(e->d_name);
  ::closedir(rep);
}

Prise verrouillerRepertoire() noexcept {
  if (fdRepertoire >= 0) return Prise::Prise;
  int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Prise::Impossible;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    return e == EWOULDBLOCK ? Prise::Occupee : Prise::Impossible;
  }
  fdRepertoire = fd;
  return Prise::Prise;
}

Prise verrouillerFichier(int fd) noexcept {
  struct stat st, tenu;
  if (::fstat(fd, &st) != 0) return Prise::Impossible;
  if (fdFichier >= 0 && ::fstat(fdFichier, &tenu) == 0 && tenu.st_dev == st.st_dev &&
      tenu.st_ino == st.st_ino)
    return Prise::Prise;
  const int d = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (d < 0) return Prise::Impossible;
  if (::flock(d, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(d);
    errno = e;
    return e == EWOULDBLOCK ? Prise::Occupee : Prise::Impossible;
  }
  if (fdFichier >= 0) ::close(fdFichier);
  fdFichier = d;
  return Prise::Prise;
}

int descripteurListe() noexcept { return fdFichier; }

}  // namespace premiers
