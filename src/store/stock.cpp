/// @file  stock.cpp
/// @brief The prime store's operations: initialisation, header read and rewrite, list
///        scan by rank, extension step and prime walk.
#include "store/stock.hpp"

#include "store/adresse.hpp"
#include "store/protection.hpp"
#include "store/examen.hpp"
#include "store/crible.hpp"
#include "store/inscription.hpp"
#include "store/ouverture.hpp"
#include "store/sceau.hpp"
#include "store/verification.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace premiers {

namespace {

bool parDivision = false;  // tests: the reference extension step instead of the sieve

// Entries parsed together from the file: few for the first block, so that a short walk
// reads little, then more, up to 64 KiB of primes.
constexpr std::size_t premierBloc = 256;
constexpr std::size_t dernierBloc = 8192;

// The list of a fresh store, written in place (same file, so the lock on it holds): the
// four bytes first, then the cut after them, so that a failed write shortens nothing.
bool ecrireListeInitiale() {
  static constexpr char texte[] = "2 3 ";
  int fd = -1;
  if (ouvrirRegulier(cheminListe, O_WRONLY | O_CREAT, fd) != Ouverture::Ouvert) return false;
  bool ok = ::pwrite(fd, texte, 4, 0) == 4 && ::ftruncate(fd, 4) == 0;
  if (::close(fd) != 0) ok = false;
  return ok;
}

// The first letter in capitals, for a reason that opens a sentence.
std::string phrase(const std::string& texte) {
  std::string s = texte;
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

}  // namespace

stock_inutilisable::stock_inutilisable(const std::string& raison, int statut)
    : erreur_stock(" \n \n \t  " + phrase(raison) +
                   ". \n \t  Le stock reste coherent : NN1.txt ne compte que des nombres premiers "
                   "entierement ecrits dans liste1.txt. \n \t  Le programme s'arrete ; " +
                   (statut == statutStockOccupe
                        ? std::string("fermez l'autre programme, puis relancez celui-ci. \n ")
                        : std::string("liberez de la place ou retablissez les droits sur le "
                                      "repertoire et ses fichiers, puis relancez-le. \n "))),
      constat(raison),
      code(statut) {}

std::string messageStockEndommage(const std::string& constat) {
  return " \n \n \t  Le stock de nombres premiers est endommage : " + constat +
         ". \n \t  Le programme le repare a partir de liste1.txt, qui fait foi, puis revient "
         "au menu : vous pouvez relancer votre demande. \n ";
}

void initialiserStock() {
  BlocageSignaux blocage;
  prefixe.clear();
  finPrefixe = 0;
  crible::oublier();
  // The header first: in the usual case (a deleted header) the old list begins with 2 and
  // 3, so at no moment does the header count a prime that the list lacks.
  if (!ecrireEnteteAtomique(2, 3))
    throw stock_inutilisable(ecritureEnteteImpossible);
  if (!ecrireListeInitiale())
    throw stock_inutilisable(ecritureListeImpossible);
  stockConnu(2, 3);
  sceller();
}

void lireEntete() {
  // Read-only use: the header in memory describes the list this run uses, whatever
  // NN1.txt says.
  if (stockFige()) return;
  i64 compte = 0, dernier = 0;
  // Values that no list of this size can have are left out: nothing downstream computes
  // with a count beyond the largest list (offsets of 2^63 - 1 bytes).
  if (lireEnteteStricte(compte, dernier) && compte >= 2 && dernier >= 3 &&
      compte <= enregistrementsTenus(std::numeric_limits<i64>::max())) {
    np = compte;
    Npremnp = dernier;
  }
}

void reecrireEntete() {
  if (stockFige()) return;  // read-only use: nothing was appended
  // The list on disk must hold every prime that the new header counts.
  if (FluxListe* flux = fluxOuvert()) flux->vider();
  BlocageSignaux blocage;
  if (!ecrireEnteteAtomique(np, Npremnp))
    throw stock_inutilisable(ecritureEnteteImpossible);
}

i64 racine(i64 n) {
  if (n <= 0) return 0;
  auto x = static_cast<std::uint64_t>(n);
  // The root of a value below 2^63 is below 3037000500, so every square here fits.
  auto q = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
  while (q * q > x) --q;
  while ((q + 1) * (q + 1) <= x) ++q;
  return static_cast<i64>(q);
}

Parcours::Parcours(FluxListe& flux) : flux_(flux), lecteur_(flux, 0), tailleBloc_(premierBloc) {}

void Parcours::depart(i64 rang) { rang_ = rang; }

std::span<const i64> Parcours::devant() {
  for (;;) {
    const auto garde = static_cast<i64>(prefixe.size());
    if (rang_ <= garde)
      return {prefixe.data() + (rang_ - 1), static_cast<std::size_t>(garde - rang_ + 1)};
    const i64 dans = rang_ - rangBloc_;
    if (dans >= 0 && dans < static_cast<i64>(lus_))
      return {bloc_.get() + dans, lus_ - static_cast<std::size_t>(dans)};
    if (!charger()) return {};
  }
}

bool Parcours::suivant(i64& p) {
  std::span<const i64> d = devant();
  if (d.empty()) return false;
  p = d[0];
  ++rang_;
  return true;
}

i64 Parcours::avancer(std::size_t n) {
  const i64 p = devant()[n - 1];
  rang_ += static_cast<i64>(n);
  return p;
}

// Reads blocks of entries from the file until one holds rank rang_; false when the list
// ends first. The reader goes on from where it stopped, or starts again at the end of
// the kept beginning, which grows with every block read right after it.
bool Parcours::charger() {
  if (!lecteurPret_ || rangLecteur_ > rang_ || rangLecteur_ <= static_cast<i64>(prefixe.size())) {
    lecteur_.positionner(finPrefixe);
    rangLecteur_ = static_cast<i64>(prefixe.size()) + 1;
    lecteurPret_ = true;
  }
  for (;;) {
    const bool prolonge =
        rangLecteur_ == static_cast<i64>(prefixe.size()) + 1 && prefixe.size() < prefixeMax;
    std::size_t voulu = tailleBloc_;
    if (prolonge) {
      prefixe.reserve(prefixeMax);
      voulu = std::min(voulu, prefixeMax - prefixe.size());
    }
    if (!bloc_) bloc_ = std::make_unique_for_overwrite<i64[]>(dernierBloc);
    lus_ = lecteur_.suivants(bloc_.get(), voulu);
    if (lus_ == 0) return false;
    rangBloc_ = rangLecteur_;
    rangLecteur_ += static_cast<i64>(lus_);
    if (prolonge) {
      prefixe.insert(prefixe.end(), bloc_.get(), bloc_.get() + lus_);
      finPrefixe = lecteur_.position();
    }
    tailleBloc_ = std::min(2 * tailleBloc_, dernierBloc);
    if (rang_ < rangLecteur_) return true;
  }
}

void extensionParDivision(bool oui) { parDivision = oui; }
bool extensionParDivision() { return parDivision; }

void etendre(FluxListe& flux, i64& compte) {
  if (stockFige()) throw croissance_impossible(ligneCroissanceImpossible());
  if (parDivision)
    etendreParDivision(flux, compte);
  else
    crible::etendre(flux, compte);
}

void etendreParDivision(FluxListe& flux, i64& compte) {
  Parcours diviseurs(flux);
  i = 1;
  for (;;) {
    i64 c = Npremnp + 2 * i;
    i64 rc = racine(c);
    diviseurs.depart(2);  // odd candidates: 2 never divides them
    bool premier = false;
    for (;;) {
      if (!diviseurs.suivant(Npremj))
        throw erreur_stock(messageStockEndommage(
            "liste1.txt s'arrete avant le diviseur attendu"));
      if (rc < Npremj) {
        premier = true;
        break;
      }
      if (c % Npremj == 0) break;
    }
    if (premier) {
      ++compte;
      Npremnp = c;
      i64 avant = flux.taille();
      flux.ajouter(c);
      // Keep the kept beginning contiguous when it reaches the end of the list.
      if (finPrefixe == avant && prefixe.size() < prefixeMax &&
          static_cast<i64>(prefixe.size()) == compte - 1) {
        prefixe.push_back(c);
        finPrefixe = flux.taille();
      }
      i = 1;
      return;
    }
    ++i;
  }
}

void verifierFinListe(FluxListe& flux) {
  if (np < 2 || Npremnp < 3)
    throw erreur_stock(messageStockEndommage("NN1.txt ne decrit pas une liste de nombres premiers"));
  // A sound list of np entries has exactly the size that the record widths give, and its
  // last record is Npremnp: two reads of the file's metadata and tail, whatever its size.
  // Where a repair could not be written, the list goes on after its sound beginning.
  const i64 taille = flux.taille(), attendue = decalageDeRang(np + 1);
  if ((prefixeSeul() ? taille < attendue : taille != attendue) || lireRang(flux, np) != Npremnp)
    throw erreur_stock(messageStockEndommage(
        "le dernier nombre de liste1.txt n'est pas celui que NN1.txt annonce"));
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
    if (!parcours_.suivant(Npremnp))
      throw erreur_stock(messageStockEndommage(
          "liste1.txt contient moins de nombres premiers que NN1.txt n'en compte"));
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
  static constexpr i64 deuxTrois[] = {2, 3};
  if (k < 2) return {deuxTrois + k, static_cast<std::size_t>(2 - k)};
  if (k >= np) return {};  // the next trial prime lies beyond the stored list
  std::span<const i64> d = parcours_.devant();
  if (d.empty())
    throw erreur_stock(messageStockEndommage(
        "liste1.txt contient moins de nombres premiers que NN1.txt n'en compte"));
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
