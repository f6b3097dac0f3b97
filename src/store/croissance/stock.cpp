/// @file  stock.cpp
/// @brief The store's operations: initialisation, header read and rewrite, the extension
///        step (from libprimesieve, or by trial division for the reference) and the prime walk.
#include "store/croissance/stock.hpp"

#include "store/lecture/adresse.hpp"
#include "store/fichiers/blocage.hpp"
#include "store/format/enregistrement.hpp"
#include "store/fichiers/inscription.hpp"
#include "store/lecture/memoire.hpp"
#include "store/fichiers/ouverture.hpp"
#include "store/fichiers/sceau.hpp"
#include "terminal/interruption.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace premiers {

namespace {

// The list of a fresh store, written in place on fd (same file, so the lock on it holds):
// the four bytes first, then the cut after them, so that a failed write shortens nothing.
bool ecrireListeInitiale(int fd) {
  static constexpr char texte[] = "2 3 ";
  bool ok = ::pwrite(fd, texte, 4, 0) == 4 && ::ftruncate(fd, 4) == 0;
  if (::close(fd) != 0) ok = false;
  // Every byte of the list is this program's now.
  if (ok) faireConfiance();
  return ok;
}

// The prime after P (odd, at least 3), from the generator kept in memory when the last step
// took P from it, else from a generator started just after P. A new start first checks that
// the list ends where compte entries end: the list this step appends to holds the primes
// before P. Throws erreur_stock past 2^63 - 1 or when the list ends elsewhere.
i64 prochainDeLaSuite(FluxListe& flux, i64 P, i64 compte) {
  MemoireStock& m = memoire;
  if (!m.suite.parti() || m.suiteDe != P) {
    const i64 taille = flux.taille(), attendue = decalageDeRang(compte + 1);
    if (taille != attendue)
      stockEndommage(taille < attendue ? dommage::listePlusCourte : dommage::finDifferente);
    m.suiteDe = 0;  // a start that fails leaves no generator to take from
    m.suite.partirSansFin(static_cast<std::uint64_t>(P) + 1);
  }
  const std::uint64_t p = m.suite.suivant();
  if (p == 0) throw erreur_stock(plafondAtteint);
  m.suiteDe = static_cast<i64>(p);
  return static_cast<i64>(p);
}

// The extension step's last stage: counts the new prime c, appends it, and keeps the
// list's kept beginning contiguous when it reaches the end of the list.
void enregistrer(FluxListe& flux, i64& compte, i64 c) {
  ++compte;
  Npremnp = c;
  MemoireStock& m = memoire;
  if (m.prefixe.size() < prefixeMax && static_cast<i64>(m.prefixe.size()) == compte - 1) {
    i64 avant = m.finPrefixe == m.finConnue ? m.finConnue : flux.taille();
    flux.ajouter(c);
    if (m.finPrefixe == avant) {
      m.prefixe.push_back(c);
      m.finPrefixe += chiffres(static_cast<std::uint64_t>(c)) + 1;
      m.finConnue = m.finPrefixe;
    }
  } else {
    flux.ajouter(c);
  }
  i = 1;
}

}  // namespace

void initialiserStock() {
  BlocageSignaux blocage;
  oublierStock();
  // The list is opened before anything is written: created when it is missing (never
  // through a link), refused when it is not a list, locked.
  int fd = -1;
  if (!ouvrirListeOuRefuser(O_WRONLY | O_CREAT, fd)) ecritureEchouee("liste1.txt", ENOENT);
  // The header first: in the usual case (a deleted header) the old list begins with 2 and
  // 3, so at no moment does the header count a prime that the list lacks.
  if (!ecrireEnteteAtomique(2, 3)) {
    ::close(fd);
    ecritureEchouee("NN1.txt", erreurEntete);
  }
  if (!ecrireListeInitiale(fd)) ecritureEchouee("liste1.txt", errno);
  stockConnu(2, 3);
  sceller();
}

void lireEntete() {
  // Read-only use: the header in memory describes the list this run uses, whatever
  // NN1.txt says.
  if (stockFige()) return;
  i64 compte = 0, dernier = 0;
  if (!lireFichierEntete(compte, dernier)) return;
  // Counts that no list can have are left out: nothing downstream computes with a count
  // beyond the largest list (offsets of 2^63 - 1 bytes).
  if (compte < 2 || dernier < 3 || compte > rangMaxListe()) return;
  np = compte;
  Npremnp = dernier;
}

void reecrireEntete() {
  if (stockFige()) return;  // read-only use: nothing was appended
  // The list on disk must hold every prime that the new header counts.
  if (FluxListe* flux = fluxOuvert()) flux->vider();
  BlocageSignaux blocage;
  if (!ecrireEnteteAtomique(np, Npremnp)) ecritureEchouee("NN1.txt", erreurEntete);
  // The list as this program wrote it: the next start trusts its tail.
  sceller();
}

namespace {

// The program's way of the extension step: the prime after Npremnp from the generator.
void etendreParGenerateur(FluxListe& flux, i64& compte) {
  if (Npremnp < 3 || Npremnp % 2 == 0) stockEndommage(dommage::dernierPair);
  enregistrer(flux, compte, prochainDeLaSuite(flux, Npremnp, compte));
}

}  // namespace

void (*voieExtension)(FluxListe& flux, i64& compte) = etendreParGenerateur;

void etendre(FluxListe& flux, i64& compte) {
  if (stockFige()) throw croissance_impossible(ligneCroissanceImpossible());
  // Between two whole primes: the check point of every growth of the store.
  verifierInterruption();
  voieExtension(flux, compte);
}

void etendreParDivision(FluxListe& flux, i64& compte) {
  Parcours diviseurs(flux);
  i = 1;
  for (;;) {
    i64 c = Npremnp + 2 * i;
    i64 rc = racine(c);
    diviseurs.depart(2);  // odd candidates: 2 never divides them
    bool estPremier = false;
    for (;;) {
      if (!diviseurs.suivant(Npremj)) stockEndommage(dommage::diviseurManquant);
      if (rc < Npremj) {
        estPremier = true;
        break;
      }
      if (c % Npremj == 0) break;
    }
    if (estPremier) {
      enregistrer(flux, compte, c);
      return;
    }
    ++i;
  }
}

void verifierFinListe(FluxListe& flux) {
  if (np < 2 || Npremnp < 3) stockEndommage(dommage::enteteImpossible);
  // A sound list of np entries has exactly the size that the record widths give, and its
  // last record is Npremnp: two reads of the file's metadata and tail, whatever its size.
  // Where a repair could not be written, the list goes on after its sound beginning.
  const i64 taille = flux.taille(), attendue = decalageDeRang(np + 1);
  if ((prefixeSeul() ? taille < attendue : taille != attendue) || lireRang(flux, np) != Npremnp)
    stockEndommage(dommage::finDifferente);
}

Marche::Marche(FluxListe& flux) : flux_(flux), parcours_(flux) {
  Nprem0 = Npremnp;
  k = 0;
  // A walk that ends at rank 1 or 2 keeps np1: it must not be left above np by an earlier
  // walk that failed after an append, or the header would count a prime the list lacks.
  np1 = np;
  parcours_.depart(3);
}

i64 Marche::suivant() {
  ++k;
  if (k == 1) {
    Npremk = 2;
  } else if (k == 2) {
    Npremk = 3;
  } else if (k - 1 < np) {
    if (!parcours_.suivant(Npremnp)) stockEndommage(dommage::moinsQueLEntete);
    np1 = k;
    Npremk = Npremnp;
  } else {
    np1 = k - 1;
    etendre(flux_, np1);
    Npremk = Npremnp;
  }
  return Npremk;
}

std::span<const i64> Marche::devant() {
  // A block of stored trial primes at a time: the check point of a long walk.
  verifierInterruption();
  static constexpr i64 deuxTrois[] = {2, 3};
  if (k < 2) return {deuxTrois + k, static_cast<std::size_t>(2 - k)};
  if (k >= np) return {};  // the next trial prime lies beyond the stored list
  std::span<const i64> d = parcours_.devant();
  if (d.empty()) stockEndommage(dommage::moinsQueLEntete);
  return d.first(std::min(d.size(), static_cast<std::size_t>(np - k)));
}

void Marche::avancer(std::size_t n) {
  if (n == 0) return;
  if (k < 2) {
    k += static_cast<i64>(n);
    Npremk = k == 1 ? 2 : 3;
    return;
  }
  Npremnp = parcours_.avancer(n);
  Npremk = Npremnp;
  k += static_cast<i64>(n);
  np1 = k;
}

void Marche::terminer() {
  if (np1 > np) {
    np = np1;
    reecrireEntete();
  } else {
    Npremnp = Nprem0;
  }
}

}  // namespace premiers
