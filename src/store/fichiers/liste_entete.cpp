/// @file  liste_entete.cpp
/// @brief The header file read by the header rules and replaced atomically, and the
///        program's count of what both files hold.
#include "store/fichiers/liste_entete.hpp"

#include "store/format/enregistrement.hpp"
#include "store/format/messages.hpp"
#include "store/fichiers/ouverture.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

bool lireFichierEntete(i64& compte, i64& dernier, int* erreur) {
  if (erreur) *erreur = 0;
  int fd = -1;
  switch (ouvrirRegulier(cheminEntete, O_RDONLY, fd)) {
    case Ouverture::Ouvert: break;
    case Ouverture::NonRegulier: throw stock_inutilisable(enteteNonOrdinaire, statutNonRegulier);
    case Ouverture::Absent: return false;
    case Ouverture::Impossible:
      if (erreur) *erreur = errno;
      return false;
  }
  char tampon[65];
  ssize_t n;
  do {
    n = ::read(fd, tampon, sizeof tampon);
  } while (n < 0 && errno == EINTR);
  if (n < 0 && erreur) *erreur = errno;
  ::close(fd);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof tampon)) return false;  // empty, or far too long
  return lireTexteEntete(tampon, static_cast<std::size_t>(n), compte, dernier);
}

bool debutDeListe(const char* d, std::size_t n) noexcept {
  return std::memcmp(d, "2 3 ", n < 4 ? n : 4) == 0;
}

namespace {

OuvertureListe selon(Ouverture o) noexcept {
  switch (o) {
    case Ouverture::Ouvert: return OuvertureListe::Ouverte;
    case Ouverture::Absent: return OuvertureListe::Absente;
    case Ouverture::NonRegulier: return OuvertureListe::NonOrdinaire;
    case Ouverture::Impossible: break;
  }
  return OuvertureListe::Impossible;
}

// The list just opened on fd: its first bytes judged, its lock taken when it is written.
// fd is closed unless it is kept, and then set to -1: the caller never closes that number
// again (by then it may belong to another file).
OuvertureListe juger(int& fd, bool ecrite) noexcept {
  auto fermer = [&fd] {
    ::close(fd);
    fd = -1;
  };
  char debut[4];
  std::size_t n = 0;
  while (n < sizeof debut) {
    const ssize_t lu = ::pread(fd, debut + n, sizeof debut - n, static_cast<off_t>(n));
    if (lu < 0 && errno == EINTR) continue;
    if (lu < 0) {
      const int e = errno;
      fermer();
      errno = e;
      return OuvertureListe::Impossible;
    }
    if (lu == 0) break;
    n += static_cast<std::size_t>(lu);
  }
  if (!debutDeListe(debut, n)) {
    fermer();
    return OuvertureListe::PasUneListe;
  }
  if (ecrite) {
    const Prise p = verrouillerFichier(fd);
    if (p != Prise::Prise) {
      const int e = errno;
      fermer();
      errno = e;
      return p == Prise::Occupee ? OuvertureListe::Occupee : OuvertureListe::SansVerrou;
    }
  }
  return OuvertureListe::Ouverte;
}

}  // namespace

OuvertureListe ouvrirListe(int drapeaux, int& fd) noexcept {
  fd = -1;
  const bool creer = (drapeaux & O_CREAT) != 0;
  drapeaux &= ~(O_CREAT | O_EXCL);
  const bool ecrite = (drapeaux & O_ACCMODE) != O_RDONLY;
  // Read as well as written: its first bytes are judged before anything is written.
  if ((drapeaux & O_ACCMODE) == O_WRONLY) drapeaux = (drapeaux & ~O_ACCMODE) | O_RDWR;
  // A name that vanishes between the two opens is created again, a few times at most.
  for (int essai = 0; essai < 3; ++essai) {
    if (creer) {
      // Created only where no name is: a link there, even to nothing, is never followed.
      const Ouverture c = ouvrirRegulier(cheminListe, drapeaux | O_CREAT | O_EXCL | O_NOFOLLOW, fd);
      if (c == Ouverture::Ouvert) return juger(fd, ecrite);
      if (c != Ouverture::Impossible || errno != EEXIST)
        return c == Ouverture::Absent ? OuvertureListe::Impossible : selon(c);
    }
    const Ouverture o = ouvrirRegulier(cheminListe, drapeaux, fd);
    if (o == Ouverture::Ouvert) return juger(fd, ecrite);
    if (o == Ouverture::Impossible && errno == ELOOP) return OuvertureListe::LienVersRien;
    if (o != Ouverture::Absent) return selon(o);
    // Not there by its path: a link to a name that does not exist is refused, never
    // taken for a missing list.
    struct stat l;
    if (::lstat(cheminListe, &l) == 0 && S_ISLNK(l.st_mode)) return OuvertureListe::LienVersRien;
    if (!creer) return OuvertureListe::Absente;
  }
  errno = EEXIST;
  return OuvertureListe::Impossible;
}

bool ouvrirListeOuRefuser(int drapeaux, int& fd) {
  switch (ouvrirListe(drapeaux, fd)) {
    case OuvertureListe::Ouverte: return true;
    case OuvertureListe::Absente: return false;
    case OuvertureListe::NonOrdinaire: throw stock_inutilisable(listeNonOrdinaire, statutNonRegulier);
    case OuvertureListe::PasUneListe: listeRefusee(listePasUneListe);
    case OuvertureListe::LienVersRien: listeRefusee(listeLienVersRien);
    case OuvertureListe::Occupee: throw stock_inutilisable(listeVerrouillee, statutStockOccupe);
    case OuvertureListe::SansVerrou: {
      const int e = errno;
      throw stock_inutilisable(verrouImpossible("liste1.txt", e), statutStockInutilisable, e);
    }
    case OuvertureListe::Impossible: break;
  }
  const int e = errno;
  throw stock_inutilisable(ouvertureImpossible("liste1.txt", e), statutStockInutilisable, e);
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

bool repertoireSupprime() noexcept {
  struct stat etat;
  return ::stat(".", &etat) == 0 && etat.st_nlink == 0;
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
