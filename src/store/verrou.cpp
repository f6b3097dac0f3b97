/// @file  verrou.cpp
/// @brief The lock of liste1.txt, held by a descriptor kept open until the program ends.
#include "store/verrou.hpp"

#include "store/fichiers.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace premiers {

namespace {

int fdVerrou = -1;  // the descriptor that holds the lock, kept open until the program ends

}  // namespace

Verrou verrouillerStock(bool& absente) {
  absente = false;
  // Retried when the list is created by someone else between the two opens.
  for (int essai = 0; essai < 3; ++essai) {
    int fd = ::open(cheminListe, O_RDONLY | O_CLOEXEC);
    bool cree = false;
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(cheminListe, O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0 && errno == EEXIST) continue;
      cree = fd >= 0;
    }
    if (fd < 0) return Verrou::Impossible;
    if (fdVerrou >= 0) {
      struct stat a, b;
      if (::fstat(fd, &a) == 0 && ::fstat(fdVerrou, &b) == 0 && a.st_dev == b.st_dev &&
          a.st_ino == b.st_ino) {
        ::close(fd);
        return Verrou::Pris;
      }
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int e = errno;
      ::close(fd);
      return e == EWOULDBLOCK ? Verrou::Occupe : Verrou::Impossible;
    }
    if (fdVerrou >= 0) ::close(fdVerrou);
    fdVerrou = fd;
    absente = cree;
    return Verrou::Pris;
  }
  return Verrou::Impossible;
}

bool stockInscriptible() {
  return ::faccessat(AT_FDCWD, ".", W_OK | X_OK, AT_EACCESS) == 0 &&
         ::faccessat(AT_FDCWD, cheminListe, W_OK, AT_EACCESS) == 0;
}

}  // namespace premiers
