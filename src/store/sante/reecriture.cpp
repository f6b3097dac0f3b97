/// @file  reecriture.cpp
/// @brief The repair's writes of the list, each one between the program's own notes of
///        the list (store/fichiers/sceau.hpp) and with the signals held back.
#include "store/sante/reecriture.hpp"

#include "store/fichiers/blocage.hpp"
#include "store/fichiers/liste_entete.hpp"
#include "store/fichiers/sceau.hpp"

#include <unistd.h>

#include <cerrno>

namespace premiers {

bool ajouterEntrees(int fd, i64& fin, const char* d, std::size_t n, i64 rang, i64 dernier,
                    i64 tailleAvant) {
  BlocageSignaux blocage;
  std::size_t fait = 0;
  int erreur = 0;
  avantEcriture();
  while (fait < n) {
    ssize_t e = ::pwrite(fd, d + fait, n - fait, static_cast<off_t>(fin + static_cast<i64>(fait)));
    if (e < 0 && errno == EINTR) continue;
    if (e <= 0) {
      erreur = e < 0 ? errno : ENOSPC;
      break;
    }
    fait += static_cast<std::size_t>(e);
  }
  if (fait == n) {
    apresEcriture();
    fin += static_cast<i64>(n);
    etatStock.compteListe = rang;
    etatStock.dernierListe = dernier;
    return true;
  }
  const std::size_t garde = compterEntreesEcrites(d, fait);
  // A partial entry at the list's end goes; the list's old bytes stay (an in-place
  // rewrite that failed keeps what it could not write again).
  // (The write's error is the one reported; a cut that fails adds nothing to it.)
  if (fin + static_cast<i64>(garde) >= tailleAvant &&
      ::ftruncate(fd, static_cast<off_t>(fin + static_cast<i64>(garde))) != 0) {
  }
  apresEcriture();
  fin += static_cast<i64>(garde);
  errno = erreur;
  return false;
}


bool ecrireDeuxTrois(int fd) {
  avantEcriture();
  const bool ok = ::pwrite(fd, "2 3 ", 4, 0) == 4 && ::ftruncate(fd, 4) == 0;
  const int e = errno;
  apresEcriture();
  errno = e;
  return ok;
}

}  // namespace premiers
