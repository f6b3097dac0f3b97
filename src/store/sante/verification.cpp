/// @file  verification.cpp
/// @brief The soundness check from the header, the list's size and its two ends; the count
///        of the list by reads of 4 MiB.
#include "store/sante/verification.hpp"

#include "store/fichiers/fichiers.hpp"
#include "store/format/format.hpp"
#include "store/format/messages.hpp"
#include "store/fichiers/ouverture.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace premiers {

namespace {

constexpr std::size_t blocLecture = std::size_t{1} << 22;  // 4 MiB per read

// The full check and the repair say what was wrong: here only the verdict counts.
Examen endommage() {
  Examen e;
  e.etat = Examen::Etat::Endommage;
  return e;
}

}  // namespace

bool commenceParDeuxTrois(int fd) {
  char debut[4];
  return lireExact(fd, debut, 4, 0) && std::memcmp(debut, "2 3 ", 4) == 0;
}

namespace {

// The list's size against the header's count and last prime, then its ends: the first
// four bytes unless the list is known to be this program's (sealed), and the last entry.
Examen selonEntete(i64 compte, i64 dernier, i64 tailleFichier, int fd, bool debutConnu) {
  Examen e;
  e.compte = compte;
  e.dernier = dernier;
  // The entries of d-digit primes take d + 1 bytes each: a list of the first compte
  // primes has exactly this size, so a count that disagrees with the list shows here.
  const i64 taille = tailleListe(e.compte, e.dernier);
  if (taille < 0) return endommage();
  if (tailleFichier != taille)
    return endommage();
  if (!debutConnu && !commenceParDeuxTrois(fd)) return endommage();
  // The last entry, with the space that ends it and the one that ends the entry before
  // (in "2 3 ", the list's beginning stands for that space).
  char attendu[24 + debordDecimal], queue[24];
  attendu[0] = ' ';
  char* bout = ecrireDecimal(attendu + 1, e.dernier);
  *bout++ = ' ';
  auto n = static_cast<std::size_t>(bout - attendu);
  const char* debutAttendu = attendu;
  if (static_cast<i64>(n) > taille) {
    ++debutAttendu;
    --n;
  }
  if (!lireExact(fd, queue, n, taille - static_cast<i64>(n)) || std::memcmp(queue, debutAttendu, n) != 0)
    return endommage();
  e.etat = Examen::Etat::Sain;
  return e;
}

}  // namespace

Examen examinerStock() {
  struct stat sl, se;
  const bool liste = ::stat(cheminListe, &sl) == 0, entete = ::stat(cheminEntete, &se) == 0;
  // No store yet; an empty list without a header is the one the lock has just created.
  if (!entete && (!liste || sl.st_size == 0)) return {};
  if (!liste) return endommage();
  if (!entete) return endommage();
  i64 compte = 0, dernier = 0;
  if (!lireFichierEntete(compte, dernier)) return endommage();
  Descripteur fl(-1);
  if (ouvrirRegulier(cheminListe, O_RDONLY, fl.fd) != Ouverture::Ouvert) return endommage();
  return selonEntete(compte, dernier, static_cast<i64>(sl.st_size), fl.fd, false);
}

bool listeScelleeSaine(int fd, bool lisible, i64 compte, i64 dernier) {
  struct stat sl;
  if (!lisible || ::fstat(fd, &sl) != 0) return false;
  return selonEntete(compte, dernier, static_cast<i64>(sl.st_size), fd, true).etat == Examen::Etat::Sain;
}

bool stockSain() { return examinerStock().etat == Examen::Etat::Sain; }

CompteListe compterListe(int fd) {
  using A = CompteListe::Motif;
  using E = Enregistrement::Etat;
  CompteListe b;
  struct stat st;
  if (::fstat(fd, &st) != 0) throw stock_inutilisable(lectureListeImpossible);
  b.taille = st.st_size;
  // The buffer holds bytes [base, base + rempli) of the file; each record read starts at
  // least 24 bytes before its end unless the file ends sooner, so that the parse sees it
  // whole.
  std::unique_ptr<char[]> tampon(new char[blocLecture]);
  char* const d = tampon.get();
  i64 base = 0;
  std::size_t rempli = 0, p = 0;  // p: start of the next entry in the buffer
  bool finFichier = false;
  i64 precedent = 0;
  auto finirCompte = [&](A motif, std::size_t position) {
    b.motif = motif;
    b.positionMotif = base + static_cast<i64>(position);
    b.dernier = precedent;
  };
  constexpr std::size_t avance = 24;
  for (;;) {
    if (!finFichier && rempli - p < avance) {
      // Fewer bytes left than a record's parse looks at: keep them, read more after them.
      std::memmove(d, d + p, rempli - p);
      base += static_cast<i64>(p);
      rempli -= p;
      p = 0;
      while (rempli < blocLecture) {
        ssize_t lu = ::pread(fd, d + rempli, blocLecture - rempli, base + static_cast<i64>(rempli));
        if (lu < 0 && errno == EINTR) continue;
        if (lu < 0) throw stock_inutilisable(lectureListeImpossible);
        if (lu == 0) {
          finFichier = true;
          break;
        }
        rempli += static_cast<std::size_t>(lu);
      }
    }
    const std::size_t limite = finFichier ? rempli : rempli - avance + 1;
    while (p < limite) {
      const Enregistrement e = lireEnregistrement(d + p, d + rempli);
      if (e.etat == E::Incomplet) {
        finirCompte(A::EntreeIncomplete, p);
        return b;
      }
      if (e.etat == E::Illisible) {
        finirCompte(A::EntreeIllisible, static_cast<std::size_t>(e.fin - d));
        return b;
      }
      if (b.compte > 0 && e.valeur <= precedent) {
        finirCompte(A::NonCroissante, p);
        return b;
      }
      precedent = e.valeur;
      ++b.compte;
      p = static_cast<std::size_t>(e.fin - d);
      b.finValide = base + static_cast<i64>(p);
    }
    if (finFichier) {
      b.dernier = precedent;
      return b;
    }
  }
}

}  // namespace premiers
