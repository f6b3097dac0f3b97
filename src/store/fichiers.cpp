/// @file  fichiers.cpp
/// @brief The header file read by the header rules and replaced atomically, and the
///        program's count of what both files hold.
#include "store/fichiers.hpp"

#include "store/format.hpp"
#include "store/messages.hpp"
#include "store/ouverture.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace premiers {

EtatStock etatStock;

void stockConnu(i64 compte, i64 dernier) {
  etatStock.connu = true;
  etatStock.compteListe = compte;
  etatStock.dernierListe = dernier;
  etatStock.compteEntete = compte;
}

std::size_t compterEntreesEcrites(const char* d, std::size_t fait) noexcept {
  std::size_t garde = fait;
  while (garde > 0 && d[garde - 1] != ' ') --garde;
  if (garde == 0) return 0;
  i64 entrees = 0;
  for (std::size_t j = 0; j < garde; ++j) entrees += d[j] == ' ';
  std::size_t debut = garde - 1;
  while (debut > 0 && d[debut - 1] != ' ') --debut;
  etatStock.compteListe += entrees;
  etatStock.dernierListe = lireEnregistrement(d + debut, d + garde).valeur;
  return garde;
}

bool lireFichierEntete(i64& compte, i64& dernier) {
  int fd = -1;
  switch (ouvrirRegulier(cheminEntete, O_RDONLY, fd)) {
    case Ouverture::Ouvert: break;
    case Ouverture::NonRegulier: throw stock_inutilisable(enteteNonOrdinaire, statutNonRegulier);
    default: return false;
  }
  char tampon[65];
  ssize_t n;
  do {
    n = ::read(fd, tampon, sizeof tampon);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof tampon)) return false;  // empty, or far too long
  return lireTexteEntete(tampon, static_cast<std::size_t>(n), compte, dernier);
}

int erreurEntete = 0;

bool ecrireEnteteAtomique(i64 compte, i64 dernier) noexcept {
  char texte[48 + debordDecimal];
  char* bout = ecrireTexteEntete(texte, compte, dernier);
  // A fresh hidden file renamed over NN1.txt: a crash leaves the old header or the new
  // one, and no link planted at any name is followed.
  if (!remplacerFichier(cheminEntete, texte, static_cast<std::size_t>(bout - texte))) {
    erreurEntete = errno;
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
