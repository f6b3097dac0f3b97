/// @file  reparation.cpp
/// @brief The start-up check (seal and tail, or the whole list against the sieve) and the
///        repair: cut before the first wrong entry, the primes after it written again,
///        the header made to follow, one line on standard error.
#include "store/sante/reparation.hpp"

#include "store/fichiers/blocage.hpp"
#include "store/croissance/croissance.hpp"
#include "store/fichiers/fichiers.hpp"
#include "store/format/format.hpp"
#include "store/fichiers/inscription.hpp"
#include "store/lecture/memoire.hpp"
#include "store/format/messages.hpp"
#include "store/fichiers/ouverture.hpp"
#include "store/sante/preuve.hpp"
#include "store/sante/reecriture.hpp"
#include "store/fichiers/sceau.hpp"
#include "store/croissance/stock.hpp"
#include "store/sante/verification.hpp"
#include "terminal/standard.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

namespace premiers {

namespace {

// NN1.txt as it stands, by the header rules.
struct Entete {
  bool lisible = false;
  i64 compte = 0;
  i64 dernier = 0;
};

Entete lireEnteteExacte() {
  Entete h;
  int erreur = 0;
  h.lisible = lireFichierEntete(h.compte, h.dernier, &erreur);
  // A header that cannot be opened or read (too many open files, missing rights, an I/O
  // error) is not damage: nothing is repaired from it.
  if (erreur != 0) throw stock_inutilisable(lectureImpossible("NN1.txt", erreur), statutStockInutilisable, erreur);
  return h;
}

const char* programme = "premiers";  // opens the lines on standard error

void signaler(const std::string& ligne) { ecrireDiagnostic(programme + (" : " + ligne)); }

// What was wrong with the list, for the line on standard error.
std::string constat(const Preuve& v) {
  using D = Preuve::Defaut;
  if (v.saines < 2 && v.defaut != D::Fausse && v.defaut != D::Illisible) return reparation::sansDeuxTrois;
  switch (v.defaut) {
    case D::Fausse: return reparation::entreeFausse(v.saines + 1, v.finSaine, v.lu, v.attendu);
    case D::Illisible: return reparation::entreeIllisible(v.saines + 1, v.finSaine);
    case D::Incomplete: return reparation::finIncomplete(v.taille - v.finSaine);
    default: return {};
  }
}

std::string enteteAvant(const Entete& h) { return reparation::enteteAvant(h.lisible, h.compte, h.dernier); }

// This run uses the list's first n entries, ending with dernier, and writes nothing.
void utiliserFige(i64 n, i64 dernier, bool prefixe, const std::string& raison) {
  if (n < 2)
    throw stock_inutilisable(reparation::fausseDesLeDebut(raison));
  figerStock(raison);
  limiterAuPrefixe(prefixe);
  np = n;
  Npremnp = dernier;
  etatStock = EtatStock{};  // nothing to keep up to date: nothing is written
}

std::string raisonEcriture(int erreur) { return inscription::raisonEcriture(erreur); }


}  // namespace

void nommerProgramme(const char* nom) { programme = nom; }

namespace {

// The check and the repair; enEntier: without the seal's shortcut.
void examinerStockComplet(bool enEntier) {
  Descripteur liste(-1);
  const bool fige = stockFige();
  // Only a list is checked and repaired (a file that is not one, through a link or not, is
  // refused before anything is written), and only once its lock is held.
  bool presente = false;
  try {
    presente = ouvrirListeOuRefuser(fige ? O_RDONLY : O_RDWR, liste.fd);
  } catch (const stock_inutilisable& e) {
    if (!fige && (e.erreur == EROFS || e.erreur == EACCES || e.erreur == EPERM)) {
      // Not to be written: read only.
      figerStock(raisonEcriture(e.erreur));
      examinerStockComplet(enEntier);
      return;
    }
    throw;
  }
  if (!presente) {
    if (fige) throw stock_inutilisable(reparation::disparueFige);
    initialiserStock();
    np = 2;
    Npremnp = 3;
    signaler(reparation::disparue);
    return;
  }
  const Entete h = lireEnteteExacte();
  // The list as it stands before it is read: a change by someone else from here on shows
  // at this program's next write or seal, which then vouches for nothing in this run.
  faireConfiance();

  // A list that matches its seal was written last by this program: its tail and size
  // against the header are enough, and a sound store is not written at all.
  if (!enEntier && sceauIntact(liste.fd) && stockSain()) {
    np = h.compte;
    Npremnp = h.dernier;
    if (!fige) stockConnu(h.compte, h.dernier);
    return;
  }

  // Until the list is found sound or repaired nothing vouches for it: no seal, and the
  // handler leaves the files as they are.
  if (!fige) briserSceau();
  etatStock = EtatStock{};

  Preuve ver;
  {
    SignauxLibres libres;
    Progression progression;
    ver = prouverListe(liste.fd, [&](i64 fait, i64 total) { progression(fait, total); });
  }
  if (ver.defaut == Preuve::Defaut::Lecture) throw stock_inutilisable(lectureListeImpossible);
  confronterListe();  // changed by someone else while it was read: never sealed in this run
  const bool enteteJuste = h.lisible && h.compte == ver.saines && h.dernier == ver.derniere;
  const bool fausse =
      ver.defaut == Preuve::Defaut::Fausse || ver.defaut == Preuve::Defaut::Illisible;

  if (ver.defaut == Preuve::Defaut::Aucun && ver.saines >= 2 && enteteJuste) {
    // Sound: only the seal is new.
    np = ver.saines;
    Npremnp = ver.derniere;
    if (!fige) {
      stockConnu(ver.saines, ver.derniere);
      sceller(liste.fd);
    }
    return;
  }

  if (fige) {
    // Nothing may be written: this run reads the sound beginning only.
    std::string ligne = ver.defaut == Preuve::Defaut::Aucun ? enteteAvant(h) : constat(ver);
    ligne += reparation::sansEcrire(raisonFige(), ver.saines);
    utiliserFige(ver.saines, ver.derniere, ver.taille > ver.finSaine, raisonFige());
    signaler(ligne);
    return;
  }

  // The targets of the rebuild, for a list found wrong: as many primes as the list's size
  // holds, or as the header counts when it counts more and the sieve confirms it (its
  // last prime comes exactly at its count); never fewer than the entries kept, so that
  // nothing that can be written again is lost (a list longer than its header is what an
  // interrupted growth leaves). Within the disk's means: the bytes the list really holds
  // may be written again in place; beyond them (or a sparse file's holes) the growth takes
  // at most half the free space, below the file-size limit.
  struct stat st;
  const i64 occupe = ::fstat(liste.fd, &st) == 0 ? static_cast<i64>(st.st_blocks) * 512 : 0;
  const Moyens moyens = moyensActuels();
  const i64 permis = occupe >= ver.taille ? std::max(ver.taille, taillePermise(ver.taille, moyens))
                                        : taillePermise(occupe, moyens);
  i64 parEntete = 0;
  bool enteteTropGrand = false;
  if (fausse && h.lisible && h.compte > ver.tenues && h.dernier >= 3 &&
      h.compte <= enregistrementsTenus(std::numeric_limits<i64>::max()) &&
      tailleListe(h.compte, h.dernier) >= 0) {
    if (tailleListe(h.compte, h.dernier) <= permis)
      parEntete = h.compte;
    else
      enteteTropGrand = true;
  }
  const i64 parTaille =
      fausse ? std::max(ver.saines, std::min(ver.tenues, enregistrementsTenus(permis))) : ver.saines;
  const i64 plusLoin = std::max(parEntete, parTaille);

  i64 saines = ver.saines, derniere = ver.derniere;
  bool reinitialisee = false;
  bool echec = false;
  int erreur = 0;
  bool enteteConfirme = false;

  if (plusLoin > std::max<i64>(saines, 2)) {
    // The rebuild, in place: the primes after the sound entries are written over the old
    // bytes at the offsets their ranks give, the first wrong entry (or the list's "2 3 ")
    // last of all, and the header only then. Until that last write the list stays wrong
    // where it was, so an interruption or a failed write leaves a store the next start
    // repairs the same way, losing nothing.
    i64 finListe = ver.finSaine;
    std::string premiere;  // the first wrong entry's bytes, written last, at debutPremiere
    i64 debutPremiere = ver.finSaine;
    bool premiereGardee = false;
    if (saines < 2) {
      premiere = "2 3 ";
      debutPremiere = 0;
      finListe = 4;
      premiereGardee = true;
      saines = 2;
      derniere = 3;
      reinitialisee = true;
    }
    etatStock.compteListe = saines;
    etatStock.dernierListe = derniere;
    auto ecrire = [&](const char* d, std::size_t n, i64 rang, i64 dernier) {
      if (!premiereGardee) {
        const std::size_t k = static_cast<std::size_t>(static_cast<const char*>(std::memchr(d, ' ', n)) - d) + 1;
        premiere.assign(d, k);
        finListe += static_cast<i64>(k);
        premiereGardee = true;
        d += k;
        n -= k;
        if (n == 0) {
          etatStock.compteListe = rang;
          etatStock.dernierListe = dernier;
          return true;
        }
      }
      if (ajouterEntrees(liste.fd, finListe, d, n, rang, dernier, ver.taille)) return true;
      erreur = errno;
      echec = true;
      return false;
    };
    oublierStock();  // what was kept of the list's beginning may lie beyond the sound part
    {
      SignauxLibres libres;
      i64 cible = parTaille;
      if (parEntete > parTaille) {
        // A header beyond what the list's size holds is followed only when the sieve
        // confirms it first.
        const Suite essai = ecrireSuite(saines, derniere, parEntete, h.dernier,
                                        [](const char*, std::size_t, i64, i64) { return true; });
        enteteConfirme = essai.rang == h.compte && essai.dernier == h.dernier;
        if (enteteConfirme) cible = parEntete;
      }
      ecrireSuite(saines, derniere, cible, 0, ecrire);
    }
    BlocageSignaux blocage;
    if (!echec) {
      // Old bytes beyond the last rebuilt entry go, then the first entry is put right.
      struct stat apres;
      avantEcriture();
      if (::fstat(liste.fd, &apres) == 0 && static_cast<i64>(apres.st_size) > finListe &&
          ::ftruncate(liste.fd, finListe) != 0) {
        echec = true;
        erreur = errno;
      }
      if (!echec && ::pwrite(liste.fd, premiere.data(), premiere.size(), debutPremiere) !=
                        static_cast<ssize_t>(premiere.size())) {
        echec = true;
        erreur = errno ? errno : ENOSPC;
      }
      apresEcriture();
    }
    if (echec) {
      // The list still holds its first wrong entry: this run reads the sound beginning
      // only and writes nothing more; the next start repairs it again.
      const std::string raison = raisonEcriture(erreur);
      utiliserFige(ver.saines, ver.derniere, true, raison);
      signaler(constat(ver) + reparation::sansEcrire(raison, ver.saines));
      return;
    }
  } else {
    // Nothing to write again: the header first, then the cut, so that at every moment
    // the header counts only sound entries that the list holds.
    BlocageSignaux blocage;
    if (saines < 2) {
      if (!ecrireEnteteAtomique(2, 3) || !ecrireDeuxTrois(liste.fd)) {
        const int e = errno;
        figerStock(raisonEcriture(e));
        utiliserFige(0, 0, true, raisonEcriture(e));  // throws: nothing usable
      }
      saines = 2;
      derniere = 3;
      reinitialisee = true;
    } else if (!(h.lisible && h.compte == saines && h.dernier == derniere) &&
               !ecrireEnteteAtomique(saines, derniere)) {
      const std::string raison = raisonEcriture(errno);
      utiliserFige(saines, derniere, ver.taille > ver.finSaine, raison);
      signaler((ver.defaut == Preuve::Defaut::Aucun ? enteteAvant(h) : constat(ver)) +
               reparation::sansEcrire(raison, saines));
      return;
    }
    if (!reinitialisee && ver.taille > ver.finSaine) {
      avantEcriture();
      const bool coupee = ::ftruncate(liste.fd, ver.finSaine) == 0;
      const std::string raison = coupee ? std::string() : raisonEcriture(errno);
      apresEcriture();
      if (!coupee) {
        utiliserFige(saines, derniere, true, raison);
        signaler(constat(ver) + reparation::coupeImpossible(raison, saines));
        return;
      }
    }
    oublierStock();
    etatStock.compteListe = saines;
    etatStock.dernierListe = derniere;
  }

  // The header follows the list: every entry it counts is whole and sound.
  BlocageSignaux blocage;
  const i64 compte = etatStock.compteListe, dernier = etatStock.dernierListe;
  np = compte;
  Npremnp = dernier;
  const bool enteteEcrit = ecrireEnteteAtomique(compte, dernier);
  if (!enteteEcrit) {
    erreur = erreurEntete;
    figerStock(raisonEcriture(erreur));
  } else {
    stockConnu(compte, dernier);
  }

  // One line: what was wrong, what was done.
  std::string ligne = reparation::repare;
  if (ver.defaut == Preuve::Defaut::Aucun && !reinitialisee) {
    ligne += reparation::enteteMaintenant(enteteAvant(h), compte, dernier);
  } else {
    ligne += constat(ver);
    if (reinitialisee)
      ligne += reparation::reecritDepuisDeuxTrois;
    else if (ver.defaut == Preuve::Defaut::Incomplete)
      ligne += reparation::retiree;
    else
      ligne += reparation::coupe(ver.taille - ver.finSaine);
    if (compte > saines) {
      ligne += reparation::recalcule(compte, dernier);
      ligne += enteteConfirme           ? reparation::selonEntete
               : parTaille < ver.tenues ? reparation::selonPlace
                                        : reparation::selonTaille;
    }
    if (enteteTropGrand) ligne += reparation::enteteHorsPlace(h.compte);
    if (h.lisible && h.compte == compte && h.dernier == dernier)
      ligne += reparation::enteteJuste(compte, dernier);
    else
      ligne += " ; " + reparation::enteteMaintenant(enteteAvant(h), compte, dernier);
  }
  if (!enteteEcrit) ligne += reparation::enteteNonReecrit(raisonEcriture(erreur));
  signaler(ligne + ".");
  if (!enteteEcrit) {
    etatStock = EtatStock{};
    return;
  }
  if (plusLoin > std::max<i64>(ver.saines, 2)) {
    // The rebuild's many writes took a while, and a change by someone else meanwhile would
    // look like them in the list's metadata: the list is checked once more before the
    // program vouches for it (the handler leaves the files alone meanwhile). Changed
    // again: repaired again, a few times at most.
    static int reprises = 0;
    etatStock.connu = false;
    Preuve encore;
    {
      SignauxLibres libres;
      Progression progression;
      encore = prouverListe(liste.fd, [&](i64 fait, i64 total) { progression(fait, total); });
    }
    confronterListe();
    if (encore.defaut != Preuve::Defaut::Aucun || encore.saines != compte || encore.derniere != dernier) {
      if (reprises < 3) {
        ++reprises;
        examinerStockComplet(true);
        --reprises;
        return;
      }
      utiliserFige(encore.saines, encore.derniere, true, reparation::changeePendant);
      signaler(constat(encore) + reparation::sansEcrire(reparation::changeePendant, encore.saines));
      return;
    }
    etatStock.connu = true;
  }
  // The seal, so that the next start (after premiers-remplir too) trusts the store.
  sceller();
}

}  // namespace

void verifierStock() { examinerStockComplet(false); }

void reparerStock() { examinerStockComplet(true); }

}  // namespace premiers
