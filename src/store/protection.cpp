/// @file  protection.cpp
/// @brief The store's own count of its files, the interruption handler, the lock of one
///        program per store and the check that the store can be written.
#include "store/protection.hpp"

#include "store/ouverture.hpp"
#include "store/sceau.hpp"
#include "store/stock.hpp"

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
  for (FluxListe* flux = fluxOuvert(); flux != nullptr; flux = flux->precedent())
    flux->viderSurSignal();
  if (accorderEntete() && etatStock.connu) sceller();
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
  if (!remplacerFichier(cheminEntete, texte, static_cast<std::size_t>(bout - texte))) return false;
  etatStock.compteEntete = compte;
  // The list is written before its header: as it stands now, it is this program's own.
  sceller();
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
  switch (verrouillerRepertoire()) {
    case Prise::Prise: break;
    case Prise::Occupee: return Verrou::Occupe;
    case Prise::Impossible: return Verrou::Impossible;
  }
  // Only a regular file is the list; an absent one is created by the start-up check.
  int fd = -1;
  switch (ouvrirRegulier(cheminListe, O_RDONLY, fd)) {
    case Ouverture::Ouvert: ::close(fd); break;
    case Ouverture::NonRegulier: return Verrou::NonRegulier;
    case Ouverture::Absent: absente = true; break;
    case Ouverture::Impossible: break;  // the start-up check says why
  }
  return Verrou::Pris;
}

bool stockInscriptible() {
  return ::faccessat(AT_FDCWD, ".", W_OK | X_OK, AT_EACCESS) == 0 &&
         ::faccessat(AT_FDCWD, cheminListe, W_OK, AT_EACCESS) == 0;
}

}  // namespace premiers
