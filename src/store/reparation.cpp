/// @file  reparation.cpp
/// @brief The consistency check of the store at start-up and its repair from the list:
///        count the whole increasing entries, cut what follows, make the header count them.
#include "store/reparation.hpp"

#include "store/adresse.hpp"
#include "store/examen.hpp"
#include "store/ouverture.hpp"
#include "store/verification.hpp"
#include "store/protection.hpp"
#include "store/stock.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace premiers {

namespace {

constexpr std::size_t blocLecture = std::size_t{1} << 22;  // 4 MiB per read
constexpr int chiffresMax = 19;                            // 2^63 - 1 has 19 digits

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

bool commenceParDeuxTrois(int fd) {
  char debut[4];
  return lireExact(fd, debut, 4, 0) && std::memcmp(debut, "2 3 ", 4) == 0;
}

}  // namespace

bool stockSain() {
  struct {
    i64 compte = 0, dernier = 0;
  } h;
  if (!lireEnteteStricte(h.compte, h.dernier) || h.compte < 2 || h.dernier < 3) return false;
  int fd = -1;
  if (ouvrirRegulier(cheminListe, O_RDONLY, fd) != Ouverture::Ouvert) return false;
  struct stat st;
  bool sain = ::fstat(fd, &st) == 0 && commenceParDeuxTrois(fd);
  if (sain) {
    const i64 taille = st.st_size;
    // The entries of d-digit primes take d + 1 bytes each: a list of the first compte
    // primes has exactly this size, so a count that disagrees with the list shows here.
    // (A count beyond what the size holds is out before any arithmetic on it.)
    sain = h.compte <= enregistrementsTenus(taille) && taille == decalageDeRang(h.compte + 1);
    // The last entry, with the space that ends it and the one that ends the entry before.
    char attendu[24], queue[24];
    attendu[0] = ' ';
    char* bout = std::to_chars(attendu + 1, attendu + sizeof attendu - 1, h.dernier).ptr;
    *bout++ = ' ';
    const auto n = static_cast<std::size_t>(bout - attendu);
    sain = sain && taille >= static_cast<i64>(n) &&
           lireExact(fd, queue, n, taille - static_cast<i64>(n)) &&
           std::memcmp(queue, attendu, n) == 0;
  }
  ::close(fd);
  return sain;
}

Bilan compterListe(int fd) {
  Bilan b;
  struct stat st;
  if (::fstat(fd, &st) != 0)
    throw stock_inutilisable("liste1.txt ne peut pas etre lu");
  b.taille = st.st_size;
  // The buffer holds bytes [base, base + rempli) of the file, followed by a byte that is no
  // digit, so that the digit loop needs no bound check.
  std::unique_ptr<char[]> tampon(new char[blocLecture + 1]);
  char* const d = tampon.get();
  i64 base = 0;
  std::size_t rempli = 0, p = 0;  // p: start of the next entry in the buffer
  bool finFichier = false;
  std::uint64_t precedent = 0;
  auto arreter = [&](Bilan::Arret arret, std::size_t position) {
    b.arret = arret;
    b.positionArret = base + static_cast<i64>(position);
    b.dernier = static_cast<i64>(precedent);
  };
  for (;;) {
    if (!finFichier && rempli - p <= static_cast<std::size_t>(chiffresMax) + 1) {
      // No more bytes left than the longest entry takes: keep them, read more after them.
      std::memmove(d, d + p, rempli - p);
      base += static_cast<i64>(p);
      rempli -= p;
      p = 0;
      while (rempli < blocLecture) {
        ssize_t lu = ::pread(fd, d + rempli, blocLecture - rempli, base + static_cast<i64>(rempli));
        if (lu < 0 && errno == EINTR) continue;
        if (lu < 0) throw stock_inutilisable("liste1.txt ne peut pas etre lu");
        if (lu == 0) {
          finFichier = true;
          break;
        }
        rempli += static_cast<std::size_t>(lu);
      }
      d[rempli] = '\0';
    }
    // Whole entries while at least the longest one fits in what is left.
    const std::size_t limite = finFichier ? rempli : rempli - chiffresMax - 1;
    while (p < limite) {
      std::size_t q = p;
      std::uint64_t valeurLue = 0;
      while (static_cast<unsigned char>(d[q] - '0') < 10) {
        valeurLue = valeurLue * 10 + static_cast<unsigned>(d[q] - '0');
        ++q;
      }
      const std::size_t longueur = q - p;
      if (longueur > static_cast<std::size_t>(chiffresMax)) {
        arreter(Bilan::Arret::EntreeIllisible, p);
        return b;
      }
      if (q == rempli) {  // short digit runs reach the buffer's end only at the end of the file
        arreter(Bilan::Arret::EntreeIncomplete, p);
        return b;
      }
      if (d[q] != ' ' || longueur == 0 || d[p] == '0' ||
          valeurLue > static_cast<std::uint64_t>(INT64_MAX)) {
        arreter(Bilan::Arret::EntreeIllisible, d[q] != ' ' ? q : p);
        return b;
      }
      if (b.compte > 0 && valeurLue <= precedent) {
        arreter(Bilan::Arret::NonCroissante, p);
        return b;
      }
      precedent = valeurLue;
      ++b.compte;
      p = q + 1;
      b.finValide = base + static_cast<i64>(p);
    }
    if (finFichier) {
      b.dernier = static_cast<i64>(precedent);
      return b;
    }
  }
}

void verifierStock() { examinerStock(false); }

void reparerStock() { examinerStock(true); }

}  // namespace premiers
