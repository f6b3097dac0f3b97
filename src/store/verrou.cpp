/// @file  verrou.cpp
/// @brief The lock of the store's directory, and the look at what liste1.txt is.
#include "store/verrou.hpp"

#include "store/fichiers.hpp"
#include "store/ouverture.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace premiers {

Verrou verrouillerStock(bool& absente) {
  absente = false;
  switch (verrouillerRepertoire()) {
    case Prise::Prise: break;
    case Prise::Occupee: return Verrou::Occupe;
    case Prise::Impossible: return Verrou::Impossible;
  }
  int fd = -1;
  switch (ouvrirRegulier(cheminListe, O_RDONLY, fd)) {
    case Ouverture::Ouvert: ::close(fd); break;
    case Ouverture::NonRegulier: return Verrou::NonRegulier;
    case Ouverture::Absent: absente = true; break;
    case Ouverture::Impossible: break;  // the start-up check says why
  }
  return Verrou::Pris;
}

}  // namespace premiers
