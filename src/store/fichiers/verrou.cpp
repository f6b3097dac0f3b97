/// @file  verrou.cpp
/// @brief The locks of the store's directory and of its list, and the look at what
///        liste1.txt is.
#include "store/fichiers/verrou.hpp"

#include "store/fichiers/liste_entete.hpp"
#include "store/fichiers/ouverture.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace premiers {

Verrou verrouillerStock(bool& absente) {
  absente = false;
  switch (verrouillerRepertoire()) {
    case Prise::Prise: break;
    case Prise::Occupee: return Verrou::Occupe;
    case Prise::Impossible: return Verrou::Impossible;
  }
  int fd = -1;
  switch (ouvrirListe(O_RDONLY, fd)) {
    case OuvertureListe::Ouverte: break;
    case OuvertureListe::Absente: absente = true; return Verrou::Pris;
    case OuvertureListe::NonOrdinaire: return Verrou::NonRegulier;
    case OuvertureListe::PasUneListe: return Verrou::PasUneListe;
    case OuvertureListe::LienVersRien: return Verrou::LienVersRien;
    case OuvertureListe::Occupee: return Verrou::ListeOccupee;
    case OuvertureListe::SansVerrou: return Verrou::SansVerrou;
    case OuvertureListe::Impossible: return Verrou::Illisible;
  }
  // Read-only use locks the list as well: one program per list, whatever it does there.
  const Prise p = verrouillerFichier(fd);
  const int e = errno;
  ::close(fd);
  errno = e;
  switch (p) {
    case Prise::Prise: return Verrou::Pris;
    case Prise::Occupee: return Verrou::ListeOccupee;
    case Prise::Impossible: break;
  }
  return Verrou::SansVerrou;
}

}  // namespace premiers
