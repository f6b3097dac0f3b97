/// @file  verification.cpp
/// @brief The soundness check from the header, the list's size and its two ends; the count
///        of the list by reads of 4 MiB.
#include "store/verification.hpp"

#include "store/fichiers.hpp"
#include "store/format.hpp"
#include "store/messages.hpp"
#include "store/ouverture.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace premiers {

namespace {

constexpr std::size_t blocLecture = std::size_t{1} << 22;  // 4 MiB per read

Examen endommage(const char* pourquoi) {
  Examen e;
  e.etat = Examen::Etat::Endommage;
  e.pourquoi = pourquoi;
  return e;
}

}  // namespace

bool commenceParDeuxTrois(int fd) {
  char debut[4];
  return lireExact(fd, debut, 4, 0) && std::memcmp(debut, "2 3 ", 4) == 0;
}

Examen examinerStock() {
  struct stat sl, se;
  const bool liste = ::stat(cheminListe, &sl) == 0, entete = ::stat(cheminEntete, &se) == 0;
  // No store yet; an empty list without a header is the one the lock has just created.
  if (!entete && (!liste || sl.st_size == 0)) return {};
  if (!liste) return endommage("liste1.txt manque");
  if (!entete) return endommage("NN1.txt manque");
  Examen e;
  if (!lireFichierEntete(e.compte, e.dernier)) return endommage("NN1.txt est illisible");
  // The entries of d-digit primes take d + 1 bytes each: a list of the first compte
  // primes has exactly this size, so a count that disagrees with the list shows here.
  const i64 taille = tailleListe(e.compte, e.dernier);
  if (taille < 0) return endommage("NN1.txt est incoherent");
  if (static_cast<i64>(sl.st_size) != taille)
    return endommage("la taille de liste1.txt ne correspond pas a NN1.txt");
  Descripteur fl(-1);
  if (ouvrirRegulier(cheminListe, O_RDONLY, fl.fd) != Ouverture::Ouvert || !commenceParDeuxTrois(fl.fd))
    return endommage("liste1.txt ne commence pas par 2 3");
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
  if (!lireExact(fl.fd, queue, n, taille - static_cast<i64>(n)) || std::memcmp(queue, debutAttendu, n) != 0)
    return endommage("la derniere entree de liste1.txt n'est pas celle de NN1.txt");
  e.etat = Examen::Etat::Sain;
  return e;
}

bool stockSain() { return examinerStock().etat == Examen::Etat::Sain; }

CompteListe compterListe(int fd) {
  using A = CompteListe::Arret;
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
  auto arreter = [&](A arret, std::size_t position) {
    b.arret = arret;
    b.positionArret = base + static_cast<i64>(position);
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
        arreter(A::EntreeIncomplete, p);
        return b;
      }
      if (e.etat == E::Illisible) {
        arreter(A::EntreeIllisible, static_cast<std::size_t>(e.fin - d));
        return b;
      }
      if (b.compte > 0 && e.valeur <= precedent) {
        arreter(A::NonCroissante, p);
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
