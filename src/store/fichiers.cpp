/// @file  fichiers.cpp
/// @brief The header file read by the header rules and replaced atomically, and the
///        program's count of what both files hold.
#include "store/fichiers.hpp"

#include "store/format.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace premiers {

EtatStock etatStock;

namespace {

constexpr const char* cheminEnteteTemp = "./NN1.txt.tmp";

}  // namespace

void stockConnu(i64 compte, i64 dernier) {
  etatStock.connu = true;
  etatStock.compteListe = compte;
  etatStock.dernierListe = dernier;
  etatStock.compteEntete = compte;
}

bool lireFichierEntete(i64& compte, i64& dernier) {
  int fd = ::open(cheminEntete, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char tampon[65];
  ssize_t n;
  do {
    n = ::read(fd, tampon, sizeof tampon);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof tampon)) return false;  // empty, or far too long
  return lireTexteEntete(tampon, static_cast<std::size_t>(n), compte, dernier);
}

bool ecrireEnteteAtomique(i64 compte, i64 dernier) noexcept {
  char texte[48 + debordDecimal];
  char* bout = ecrireTexteEntete(texte, compte, dernier);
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

Descripteur::~Descripteur() {
  if (fd >= 0) ::close(fd);
}

bool lireExact(int fd, char* d, std::size_t n, i64 position) {
  while (n > 0) {
    ssize_t lu = ::pread(fd, d, n, position);
    if (lu < 0 && errno == EINTR) continue;
    if (lu <= 0) return false;
    d += lu;
    n -= static_cast<std::size_t>(lu);
    position += lu;
  }
  return true;
}

}  // namespace premiers
