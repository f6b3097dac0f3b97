/// @file  protection.cpp
/// @brief The store's own count of its files, the interruption handler, the lock of one
///        program per store and the check that the store can be written.
#include "store/protection.hpp"

#include "store/stock.hpp"
#include "terminal/avancement.hpp"
#include "terminal/interruption.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace premiers {

EtatStock etatStock;

namespace {

constexpr int signauxArret[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

constexpr const char* cheminEnteteTemp = "./NN1.txt.tmp";

int fdVerrou = -1;  // the descriptor that holds the lock, kept open until the program ends

sigset_t ensembleArret() {
  sigset_t s;
  sigemptyset(&s);
  for (int sig : signauxArret) sigaddset(&s, sig);
  return s;
}

// Writes n in decimal at d and returns the end (no library call: used by the handler).
char* ecrireDecimal(char* d, i64 n) {
  char chiffres[24];
  int nb = 0;
  std::uint64_t u = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  do {
    chiffres[nb++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (n < 0) *d++ = '-';
  while (nb > 0) *d++ = chiffres[--nb];
  return d;
}

// Ends the program on SIGINT, SIGTERM, SIGHUP or SIGPIPE. The signals are held back
// around every write of the store, so the files are here between two writes: what is
// still pending goes to the list, then the header is made to count the list.
void surSignal(int sig) {
  // Ctrl-C at a terminal during a computation: the computation stops at its next check
  // point, and the main menu comes back.
  if (sig == SIGINT && differerInterruption()) return;
  effacerAvancementSurSignal();
  for (FluxListe* flux = fluxOuvert(); flux != nullptr; flux = flux->precedent())
    flux->viderSurSignal();
  accorderEntete();
  ::_exit(128 + sig);
}

}  // namespace

void stockConnu(i64 compte, i64 dernier) {
  etatStock.connu = true;
  etatStock.compteListe = compte;
  etatStock.dernierListe = dernier;
  etatStock.compteEntete = compte;
}

bool ecrireEnteteAtomique(i64 compte, i64 dernier) noexcept {
  char texte[48];
  char* bout = ecrireDecimal(texte, compte);
  *bout++ = ' ';
  bout = ecrireDecimal(bout, dernier);
  int fd = ::open(cheminEnteteTemp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* d = texte;
  bool ok = true;
  while (d < bout) {
    ssize_t n = ::write(fd, d, static_cast<std::size_t>(bout - d));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    d += n;
  }
  if (::close(fd) != 0) ok = false;
  // The rename replaces the old header in one step: a crash leaves the old or the new one.
  if (ok && std::rename(cheminEnteteTemp, cheminEntete) != 0) ok = false;
  if (!ok) {
    ::unlink(cheminEnteteTemp);
    return false;
  }
  etatStock.compteEntete = compte;
  return true;
}

bool accorderEntete() noexcept {
  if (!etatStock.connu || etatStock.compteListe == etatStock.compteEntete) return true;
  return ecrireEnteteAtomique(etatStock.compteListe, etatStock.dernierListe);
}

void installerSignaux() {
  struct sigaction action = {};
  action.sa_handler = surSignal;
  action.sa_mask = ensembleArret();  // one handler at a time
  action.sa_flags = SA_RESTART;      // a computation that goes on after Ctrl-C
  for (int sig : signauxArret) {
    struct sigaction avant = {};
    // A signal ignored from the start stays ignored (nohup, background jobs).
    if (::sigaction(sig, nullptr, &avant) == 0 && avant.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
  ::signal(SIGXFSZ, SIG_IGN);
}

BlocageSignaux::BlocageSignaux() {
  sigset_t s = ensembleArret();
  ::pthread_sigmask(SIG_BLOCK, &s, &ancien_);
}

BlocageSignaux::~BlocageSignaux() { ::pthread_sigmask(SIG_SETMASK, &ancien_, nullptr); }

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
