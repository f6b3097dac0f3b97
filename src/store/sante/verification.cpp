/// @file  verification.cpp
/// @brief The soundness check of a sealed list from the header, the list's size and its
///        last entry.
#include "store/sante/verification.hpp"

#include "store/fichiers/liste_entete.hpp"
#include "store/format/enregistrement.hpp"

#include <sys/stat.h>

#include <cstring>

namespace premiers {

bool listeScelleeSaine(int fd, bool lisible, i64 compte, i64 dernier) {
  struct stat sl;
  if (!lisible || ::fstat(fd, &sl) != 0) return false;
  // The entries of d-digit primes take d + 1 bytes each: a list of the first compte
  // primes has exactly this size, so a count that disagrees with the list shows here.
  const i64 taille = tailleListe(compte, dernier);
  if (taille < 0 || static_cast<i64>(sl.st_size) != taille) return false;
  // The last entry, with the space that ends it and the one that ends the entry before
  // (in "2 3 ", the list's beginning stands for that space).
  char attendu[24 + debordDecimal], queue[24];
  attendu[0] = ' ';
  char* bout = ecrireDecimal(attendu + 1, dernier);
  *bout++ = ' ';
  auto n = static_cast<std::size_t>(bout - attendu);
  const char* debutAttendu = attendu;
  if (static_cast<i64>(n) > taille) {
    ++debutAttendu;
    --n;
  }
  return lireExact(fd, queue, n, taille - static_cast<i64>(n)) && std::memcmp(queue, debutAttendu, n) == 0;
}

}  // namespace premiers
