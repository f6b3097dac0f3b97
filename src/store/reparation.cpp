/// @file  reparation.cpp
/// @brief The consistency check of the store at start-up and its repair from the list:
///        count the whole increasing entries, cut what follows, make the header count them.
#include "store/reparation.hpp"

#include "store/adresse.hpp"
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

// The header as it stands in NN1.txt, read strictly: two unsigned decimals separated by
// white space, white space allowed around them, nothing else.
struct Entete {
  bool lisible = false;
  i64 compte = 0;
  i64 dernier = 0;
};

bool blanc(char c) {
  return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Reads a decimal at s[j..]; false when there is none or it exceeds 2^63 - 1.
bool decimal(const std::string& s, std::size_t& j, i64& valeur) {
  std::size_t debut = j;
  std::uint64_t v = 0;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
    if (j - debut == chiffresMax) return false;
    v = v * 10 + static_cast<unsigned>(s[j] - '0');
    ++j;
  }
  if (j == debut || v > static_cast<std::uint64_t>(INT64_MAX)) return false;
  valeur = static_cast<i64>(v);
  return true;
}

Entete lireEnteteExact() {
  Entete h;
  int fd = ::open(cheminEntete, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return h;
  char tampon[65];
  ssize_t n = ::read(fd, tampon, sizeof tampon);
  ::close(fd);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof tampon)) return h;  // empty, or far too long
  std::string s(tampon, static_cast<std::size_t>(n));
  std::size_t j = 0;
  while (j < s.size() && blanc(s[j])) ++j;
  if (!decimal(s, j, h.compte)) return h;
  if (j == s.size() || !blanc(s[j])) return h;
  while (j < s.size() && blanc(s[j])) ++j;
  if (!decimal(s, j, h.dernier)) return h;
  while (j < s.size() && blanc(s[j])) ++j;
  h.lisible = (j == s.size());
  return h;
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

bool commenceParDeuxTrois(int fd) {
  char debut[4];
  return lireExact(fd, debut, 4, 0) && std::memcmp(debut, "2 3 ", 4) == 0;
}

// "3 octets retires", "1 octet retire".
std::string retires(i64 n) {
  return std::to_string(n) + (n > 1 ? " octets retires" : " octet retire");
}

void signaler(const std::string& ligne) {
  std::cout.flush();  // the dialogue so far comes first on a shared terminal
  std::cerr << "premiers : " << ligne << '\n' << std::flush;
}

void reinitialiser(const std::string& raison) {
  initialiserStock();
  np = 2;
  Npremnp = 3;
  signaler(raison +
           " : les deux fichiers du stock sont reinitialises (liste1.txt \"2 3 \", NN1.txt \"2 3\").");
}

// The repair itself, signals held back: the header is rewritten before the list is cut,
// so that at every moment it counts only entries that the list holds.
void reparer() {
  BlocageSignaux blocage;
  int fd = ::open(cheminListe, O_RDWR | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    reinitialiser("liste1.txt a disparu");
    bool absente = false;
    if (verrouillerStock(absente) == Verrou::Occupe)
      throw stock_inutilisable("un autre programme premiers utilise le stock de ce repertoire",
                               statutStockOccupe);
    return;
  }
  if (fd < 0)
    throw stock_inutilisable("liste1.txt ne peut pas etre lu et ecrit (droits insuffisants)");
  struct Fermeture {
    int fd;
    ~Fermeture() { ::close(fd); }
  } fermeture{fd};

  if (!commenceParDeuxTrois(fd)) {
    reinitialiser("liste1.txt ne commence pas par \"2 3 \"");
    return;
  }
  const Bilan b = compterListe(fd);
  const Entete h = lireEnteteExact();
  const bool enteteJuste = h.lisible && h.compte == b.compte && h.dernier == b.dernier;
  const bool coupe = b.finValide < b.taille;
  if (enteteJuste && !coupe) {
    np = b.compte;
    Npremnp = b.dernier;
    stockConnu(b.compte, b.dernier);
    return;
  }

  if (!enteteJuste && !ecrireEnteteAtomique(b.compte, b.dernier))
    throw stock_inutilisable(ecritureEnteteImpossible);
  if (coupe && ::ftruncate(fd, b.finValide) != 0)
    throw stock_inutilisable("liste1.txt ne peut pas etre raccourci (droits insuffisants)");
  // What was kept of the list's beginning may lie beyond the cut.
  prefixe.clear();
  finPrefixe = 0;
  np = b.compte;
  Npremnp = b.dernier;
  stockConnu(b.compte, b.dernier);

  std::string ligne = "stock repare d'apres liste1.txt : ";
  const i64 nbRetires = b.taille - b.finValide;
  switch (b.arret) {
    case Bilan::Arret::Fin: break;
    case Bilan::Arret::EntreeIncomplete:
      ligne += "liste1.txt finissait par une entree incomplete (" + retires(nbRetires) + ")";
      break;
    case Bilan::Arret::EntreeIllisible:
      ligne += "liste1.txt contenait une entree illisible a l'octet " +
               std::to_string(b.positionArret) + ", il est coupe juste avant (" +
               retires(nbRetires) + ")";
      break;
    case Bilan::Arret::NonCroissante:
      ligne += "liste1.txt contenait a l'octet " + std::to_string(b.positionArret) +
               " une entree qui n'est pas superieure a la precedente, il est coupe juste avant (" +
               retires(nbRetires) + ")";
      break;
  }
  if (!enteteJuste) {
    if (coupe) ligne += " ; ";
    if (h.lisible)
      ligne += "NN1.txt comptait " + std::to_string(h.compte) + " nombres premiers (dernier " +
               std::to_string(h.dernier) + ")";
    else
      ligne += "NN1.txt etait illisible";
    ligne += ", il en compte maintenant " + std::to_string(b.compte) + " (dernier " +
             std::to_string(b.dernier) + ")";
  } else {
    ligne += " ; NN1.txt en compte bien " + std::to_string(b.compte) + " (dernier " +
             std::to_string(b.dernier) + ")";
  }
  signaler(ligne + ".");
}

}  // namespace

bool stockSain() {
  const Entete h = lireEnteteExact();
  if (!h.lisible || h.compte < 2 || h.dernier < 3) return false;
  int fd = ::open(cheminListe, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool sain = ::fstat(fd, &st) == 0 && commenceParDeuxTrois(fd);
  if (sain) {
    const i64 taille = st.st_size;
    // The entries of d-digit primes take d + 1 bytes each: a list of the first compte
    // primes has exactly this size, so a count that disagrees with the list shows here.
    sain = taille == decalageDeRang(h.compte + 1);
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

void verifierStock() {
  if (stockSain()) {
    // A sound store is not written: the header read already gave np and Npremnp.
    const Entete h = lireEnteteExact();
    np = h.compte;
    Npremnp = h.dernier;
    stockConnu(h.compte, h.dernier);
    return;
  }
  reparer();
}

void reparerStock() { reparer(); }

}  // namespace premiers
