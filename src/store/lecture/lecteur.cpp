/// @file  lecteur.cpp
/// @brief The list reader: mapped windows of 2 MiB (or reads that grow from 4 KiB to
///        1 MiB), the entry-by-entry parse and the block parse on the records' grid.
#include "store/lecture/lecteur.hpp"

#include "store/lecture/analyse.hpp"
#include "store/fichiers/carte.hpp"
#include "store/format/enregistrement.hpp"
#include "store/format/messages.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace premiers {

namespace {

constexpr std::size_t premiereLecture = 1 << 12;  // small first read: short scans stay cheap
constexpr std::size_t grandeLecture = 1 << 20;    // then reads grow to 1 MiB
constexpr std::size_t lectureCote = 1 << 18;      // 256 KiB for readers side by side
constexpr std::size_t marge = 32;                 // slack after a read buffer's data
constexpr std::size_t tailleFenetre = std::size_t{1} << 21;  // a mapped window: 2 MiB

}  // namespace

Lecteur::Lecteur(FluxListe& flux, i64 position, Acces acces) : flux_(flux), acces_(acces) { positionner(position); }

Lecteur::~Lecteur() { lacher(); }

void Lecteur::lacher() {
  lacherGarde(carte_, tailleCarte_);
  carte_ = nullptr;
  tailleCarte_ = 0;
}

void Lecteur::positionner(i64 position) {
  // A position inside the bytes at hand costs nothing.
  if (donnees_ && position >= debutTampon_ && position <= debutTampon_ + static_cast<i64>(fin_)) {
    lu_ = static_cast<std::size_t>(position - debutTampon_);
    return;
  }
  debutTampon_ = position;
  lu_ = fin_ = 0;
}

void Lecteur::positionnerAuRang(i64 rang) { positionner(decalageDeRang(rang)); }

// Makes bytes after the unconsumed ones available: false when the list has none. The
// unconsumed bytes (the beginning of an entry) stay in front.
bool Lecteur::remplir() {
  const std::size_t restant = fin_ - lu_;
  if (acces_ == Acces::Fenetres && projeter()) return fin_ > restant;
  // The list cannot be mapped: reads into a buffer that starts small, so that a short
  // scan costs one small read, and doubles up to 1 MiB. The buffer keeps a margin after
  // its data, so that word loads near the end of the data stay inside it.
  if (restant && donnees_ != tampon_.data()) {
    std::string copie(donnees_ + lu_, restant);
    tampon_.swap(copie);
    tampon_.resize(restant + marge);
  } else if (restant && lu_) {
    std::memmove(tampon_.data(), tampon_.data() + lu_, restant);
  }
  lacher();
  debutTampon_ += static_cast<i64>(lu_);
  lu_ = 0;
  fin_ = restant;
  std::size_t capacite = tampon_.size() > marge ? tampon_.size() - marge : 0;
  std::size_t voulu = capacite == 0 ? premiereLecture : std::min(capacite * 2, acces_ == Acces::Lectures ? lectureCote : grandeLecture);
  if (voulu < restant + premiereLecture) voulu = restant + premiereLecture;
  if (voulu > capacite) {
    tampon_.resize(voulu + marge);
    capacite = voulu;
  }
  donnees_ = tampon_.data();
  std::size_t n = flux_.lire(debutTampon_ + static_cast<i64>(restant), tampon_.data() + restant,
                             capacite - restant);
  fin_ = restant + n;
  return n > 0;
}

// Maps the window of the list that starts at the first unconsumed byte (from the page
// that holds it); false when the list holds nothing after the bytes at hand, or cannot be
// mapped.
bool Lecteur::projeter() {
  static const auto page = static_cast<i64>(::sysconf(_SC_PAGESIZE));
  const i64 debut = debutTampon_ + static_cast<i64>(lu_);
  const i64 taille = flux_.taille();
  if (taille <= debutTampon_ + static_cast<i64>(fin_) || page <= 0) return false;
  const i64 base = debut - debut % page;
  const auto longueur = static_cast<std::size_t>(std::min<i64>(static_cast<i64>(tailleFenetre), taille - base));
  // A window that follows another one belongs to a long scan: it is mapped whole at once
  // rather than page by page as it is read.
  const char* carte = flux_.projeter(base, longueur, carte_ != nullptr);
  if (!carte) return false;
  lacher();
  carte_ = carte;
  tailleCarte_ = longueur;
  donnees_ = carte + (debut - base);
  debutTampon_ = debut;
  lu_ = 0;
  fin_ = static_cast<std::size_t>(base + static_cast<i64>(longueur) - debut);
  return true;
}

bool Lecteur::suivant(i64& p) {
  for (;;) {
    const Enregistrement e = lireEnregistrement(donnees_ + lu_, donnees_ + fin_);
    if (e.etat == Enregistrement::Etat::Entier) {
      p = e.valeur;
      lu_ = static_cast<std::size_t>(e.fin - donnees_);
      return true;
    }
    if (e.etat == Enregistrement::Etat::Illisible) {
      // Zero bytes stand for the pages of a list cut from outside while it was mapped.
      stockEndommage(carteAmputee() ? dommage::listeRaccourcie : dommage::entreeIllisible);
    }
    // The entry may run past the bytes at hand: read on, or the list ends here.
    if (!remplir()) return false;
  }
}

std::size_t Lecteur::suivants(i64* dest, std::size_t n) {
  // On a sound list every entry sits where the record widths put it: from such an offset,
  // the records of one digit count are parsed side by side at their fixed width. An
  // offset off that grid, a record that is not digits and a space, the end of the bytes
  // at hand or of the list: that one entry is read the general way, which also reports
  // damage.
  std::size_t lus = 0;
  while (lus < n) {
    const i64 pos = position();
    const i64 rang = rangDeDecalage(pos);
    if (decalageDeRang(rang) == pos) {
      const int chiffres = chiffresDeRang(rang);
      const auto largeur = static_cast<std::size_t>(chiffres + 1);
      const i64 finClasse = decalageDeRang(dernierRangAChiffres(chiffres) + 1);
      // Whole records whose word loads stay within the bytes at hand.
      const std::size_t dispo = fin_ - lu_;
      std::size_t m = dispo < 8 ? 0 : std::min(dispo / largeur, (dispo - 8) / largeur + 1);
      m = std::min({m, n - lus, static_cast<std::size_t>((finClasse - pos) / static_cast<i64>(largeur))});
      if (m > 0) {
        std::size_t faits =
            detail::analyserEnregistrements(chiffres, donnees_ + lu_, m, dest + lus, donnees_ + fin_);
        lu_ += faits * largeur;
        lus += faits;
        if (faits == m) continue;
      }
    }
    try {
      if (!suivant(dest[lus])) break;
    } catch (const erreur_stock&) {
      // The entries before a damaged one are delivered first, as one by one; the next
      // call meets the damage at once.
      if (lus > 0) break;
      throw;
    }
    ++lus;
  }
  return lus;
}

void Curseur::recharger() {
  n_ = lecteur_.suivants(bloc_, taille_);
  pos_ = 0;
  if (n_ == 0) stockEndommage(dommage::moinsQueLEntete);
  if (taille_ < capacite) taille_ *= 2;
}

}  // namespace premiers
