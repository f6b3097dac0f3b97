/// @file  reparation.cpp
/// @brief The start-up check (seal and tail, or the whole list against the sieve) and the
///        repair: cut before the first wrong entry, the primes after it written again,
///        the header made to follow, one line on standard error.
#include "store/sante/reparation.hpp"
#include "base/causes.hpp"

#include "store/fichiers/blocage.hpp"
#include "store/croissance/croissance.hpp"
#include "store/fichiers/liste_entete.hpp"
#include "store/format/enregistrement.hpp"
#include "store/fichiers/inscription.hpp"
#include "store/lecture/memoire.hpp"
#include "store/format/messages.hpp"
#include "store/fichiers/ouverture.hpp"
#include "store/sante/preuve.hpp"
#include "store/sante/reconstruction.hpp"
#include "store/sante/reecriture.hpp"
#include "store/fichiers/sceau.hpp"
#include "store/croissance/stock.hpp"
#include "store/sante/verification.hpp"
#include "terminal/avancement.hpp"
#include "terminal/standard.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

namespace premiers {

namespace {

// Leaves the signals that end the program free for its lifetime: nothing is written
// meanwhile, so the handler ends the program with the store as it was.
class SignauxLibres {
 public:
  SignauxLibres() {
    sigset_t s;
    sigemptyset(&s);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&s, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &s, &ancien_);
  }
  ~SignauxLibres() { ::pthread_sigmask(SIG_SETMASK, &ancien_, nullptr); }
  SignauxLibres(const SignauxLibres&) = delete;
  SignauxLibres& operator=(const SignauxLibres&) = delete;

 private:
  sigset_t ancien_;
};

// The progress of a long check, on standard error when it is a terminal, erased at the
// end. The check's threads report in turn; one that finds the line busy passes.
class Progression {
 public:
  void operator()(i64 fait, i64 total) {
    std::unique_lock<std::mutex> verrou(mx_, std::try_to_lock);
    if (!verrou.owns_lock()) return;
    if (!ligne_) ligne_.emplace("verification de liste1.txt", static_cast<double>(total), "octets");
    ligne_->fait(static_cast<double>(fait));
    ligne_->montrer();
  }

 private:
  std::mutex mx_;
  std::optional<Avancement> ligne_;
};


using reconstruction::Entete;
using reconstruction::lireEnteteExacte;

void signaler(const std::string& ligne) { ecrireDiagnostic(ligne); }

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


}  // namespace


namespace {

// The list opened for the check, for writing unless the store is not to be written; one
// that may not be written (a read-only file system, missing rights) is opened again for
// reading, the store frozen. False: there is no list. Only a list is checked and repaired
// (a file that is not one, through a link or not, is refused before anything is
// written), and only once its lock is held.
bool ouvrir(Descripteur& liste) {
  if (stockFige()) return ouvrirListeOuRefuser(O_RDONLY, liste.fd);
  try {
    return ouvrirListeOuRefuser(O_RDWR, liste.fd);
  } catch (const stock_inutilisable& e) {
    if (e.erreur != EROFS && e.erreur != EACCES && e.erreur != EPERM) throw;
    figerStock(causeErreur(e.erreur));
  }
  return ouvrirListeOuRefuser(O_RDONLY, liste.fd);
}

// A list that matches its seal was written last by this program: its tail and size
// against the header are enough, and a sound store is not written at all. True: so it is.
bool selonLeSceau(int fd, const Entete& h, bool fige) {
  if (!sceauIntact(fd) || !listeScelleeSaine(fd, h.lisible, h.compte, h.dernier)) return false;
  np = h.compte;
  Npremnp = h.dernier;
  if (!fige) stockConnu(h.compte, h.dernier);
  return true;
}

// Every entry of the list against the sieve, its progress shown, the signals left free
// (nothing is written meanwhile).
Preuve verifierEnEntier(int fd) {
  SignauxLibres libres;
  Progression progression;
  return prouverListe(fd, [&](i64 fait, i64 total) { progression(fait, total); });
}

using reconstruction::Cibles;
using reconstruction::cibles;
using reconstruction::Depart;
using reconstruction::Reconstruction;

// The list rebuilt from its sound entries up to the targets, the header only afterwards.
// False when a write failed: this run then reads the sound beginning only and writes
// nothing more (the line on standard error said so); the next start repairs it again.
bool reconstruire(int fd, const Preuve& ver, const Entete& h, const Cibles& c, Depart& depart) {
  Reconstruction reconstruction(fd, ver, depart);
  oublierStock();  // what was kept of the list's beginning may lie beyond the sound part
  {
    SignauxLibres libres;
    i64 cible = c.parTaille;
    if (c.parEntete > c.parTaille) {
      // A header beyond what the list's size holds is followed only when the sieve
      // confirms it first.
      const Suite essai = ecrireSuite(depart.saines, depart.derniere, c.parEntete, h.dernier,
                                      [](const char*, std::size_t, i64, i64) { return true; });
      depart.enteteConfirme = essai.rang == h.compte && essai.dernier == h.dernier;
      if (depart.enteteConfirme) cible = c.parEntete;
    }
    ecrireSuite(depart.saines, depart.derniere, cible, 0,
                [&](const char* d, std::size_t n, i64 rang, i64 dernier) {
                  return reconstruction.ajouter(d, n, rang, dernier);
                });
  }
  BlocageSignaux blocage;
  if (reconstruction.terminer()) return true;
  const std::string raison = causeErreur(reconstruction.erreur());
  utiliserFige(ver.saines, ver.derniere, true, raison);
  signaler(constat(ver) + reparation::sansEcrire(raison, ver.saines));
  return false;
}

// Nothing to write again: the header first, then the cut, so that at every moment the
// header counts only sound entries that the list holds. False when a write failed: this
// run then reads the sound beginning only (the line on standard error said so).
bool couper(int fd, const Preuve& ver, const Entete& h, Depart& depart) {
  BlocageSignaux blocage;
  if (depart.saines < 2) {
    if (!ecrireEnteteAtomique(2, 3) || !ecrireDeuxTrois(fd)) {
      const int e = errno;
      figerStock(causeErreur(e));
      utiliserFige(0, 0, true, causeErreur(e));  // throws: nothing usable
    }
    depart.saines = 2;
    depart.derniere = 3;
    depart.reinitialisee = true;
  } else if (!(h.lisible && h.compte == depart.saines && h.dernier == depart.derniere) &&
             !ecrireEnteteAtomique(depart.saines, depart.derniere)) {
    const std::string raison = causeErreur(errno);
    utiliserFige(depart.saines, depart.derniere, ver.taille > ver.finSaine, raison);
    signaler((ver.defaut == Preuve::Defaut::Aucun ? enteteAvant(h) : constat(ver)) +
             reparation::sansEcrire(raison, depart.saines));
    return false;
  }
  if (!depart.reinitialisee && ver.taille > ver.finSaine) {
    avantEcriture();
    const bool coupee = ::ftruncate(fd, ver.finSaine) == 0;
    const std::string raison = coupee ? std::string() : causeErreur(errno);
    apresEcriture();
    if (!coupee) {
      utiliserFige(depart.saines, depart.derniere, true, raison);
      signaler(constat(ver) + reparation::coupeImpossible(raison, depart.saines));
      return false;
    }
  }
  oublierStock();
  etatStock.compteListe = depart.saines;
  etatStock.dernierListe = depart.derniere;
  return true;
}

// One line: what was wrong, what was done. compte and dernier: the list now.
std::string rapport(const Preuve& ver, const Entete& h, const Cibles& c, const Depart& depart,
                    i64 compte, i64 dernier) {
  std::string ligne = reparation::repare;
  if (ver.defaut == Preuve::Defaut::Aucun && !depart.reinitialisee)
    return ligne + reparation::enteteMaintenant(enteteAvant(h), compte, dernier);
  ligne += constat(ver);
  if (depart.reinitialisee)
    ligne += reparation::reecritDepuisDeuxTrois;
  else if (ver.defaut == Preuve::Defaut::Incomplete)
    ligne += reparation::retiree;
  else
    ligne += reparation::coupe(ver.taille - ver.finSaine);
  if (compte > depart.saines) {
    ligne += reparation::recalcule(compte, dernier);
    ligne += depart.enteteConfirme      ? reparation::selonEntete
             : c.parTaille < ver.tenues ? reparation::selonPlace
                                        : reparation::selonTaille;
  }
  if (c.enteteTropGrand) ligne += reparation::enteteHorsPlace(h.compte);
  if (h.lisible && h.compte == compte && h.dernier == dernier)
    ligne += reparation::enteteJuste(compte, dernier);
  else
    ligne += " ; " + reparation::enteteMaintenant(enteteAvant(h), compte, dernier);
  return ligne;
}

// How a pass of the check ended.
enum class Issue {
  Finie,    // the store is as this run uses it
  Changee,  // the list changed while it was rebuilt: to be checked and repaired again
};

// The rebuild's many writes took a while, and a change by someone else meanwhile would
// look like them in the list's metadata: the list is checked once more before the program
// vouches for it (the handler leaves the files alone meanwhile). Empty when it is as
// rebuilt, compte entries ending with dernier; else what the check found.
std::optional<Preuve> changeeDepuis(int fd, i64 compte, i64 dernier) {
  etatStock.connu = false;
  const Preuve encore = verifierEnEntier(fd);
  confronterListe();
  if (encore.defaut != Preuve::Defaut::Aucun || encore.saines != compte || encore.derniere != dernier)
    return encore;
  etatStock.connu = true;
  return std::nullopt;
}

// The repair of a list found wrong (or of its header alone), the store writable: the
// targets, the rebuild or the cut, then the header and the line on standard error.
Issue reparer(int fd, const Preuve& ver, const Entete& h, bool reprendre) {
  const Cibles c = cibles(fd, ver, h);
  const bool reconstruite = c.plusLoin > std::max<i64>(ver.saines, 2);
  Depart depart{ver.saines, ver.derniere};
  if (!(reconstruite ? reconstruire(fd, ver, h, c, depart) : couper(fd, ver, h, depart)))
    return Issue::Finie;

  // The header follows the list: every entry it counts is whole and sound.
  BlocageSignaux blocage;
  const i64 compte = etatStock.compteListe, dernier = etatStock.dernierListe;
  np = compte;
  Npremnp = dernier;
  if (!ecrireEnteteAtomique(compte, dernier)) {
    const int erreur = erreurEntete;
    figerStock(causeErreur(erreur));
    signaler(rapport(ver, h, c, depart, compte, dernier) +
             reparation::enteteNonReecrit(causeErreur(erreur)) + ".");
    etatStock = EtatStock{};
    return Issue::Finie;
  }
  stockConnu(compte, dernier);
  signaler(rapport(ver, h, c, depart, compte, dernier) + ".");
  if (reconstruite) {
    if (const std::optional<Preuve> encore = changeeDepuis(fd, compte, dernier)) {
      // Changed again: repaired again, a few times at most, then read as it stands.
      if (reprendre) return Issue::Changee;
      utiliserFige(encore->saines, encore->derniere, true, reparation::changeePendant);
      signaler(constat(*encore) + reparation::sansEcrire(reparation::changeePendant, encore->saines));
      return Issue::Finie;
    }
  }
  // The seal, so that the next start (after premiers-remplir too) trusts the store.
  sceller();
  return Issue::Finie;
}

// One pass of the check and the repair; enEntier: without the seal's shortcut; reprendre:
// a list changed during its rebuild may be repaired again.
Issue examinerUneFois(bool enEntier, bool reprendre) {
  Descripteur liste(-1);
  const bool presente = ouvrir(liste);
  const bool fige = stockFige();
  if (!presente) {
    if (fige) throw stock_inutilisable(reparation::disparueFige);
    initialiserStock();
    np = 2;
    Npremnp = 3;
    signaler(reparation::disparue);
    return Issue::Finie;
  }
  const Entete h = lireEnteteExacte();
  // The list as it stands before it is read: a change by someone else from here on shows
  // at this program's next write or seal, which then vouches for nothing in this run.
  faireConfiance();
  if (!enEntier && selonLeSceau(liste.fd, h, fige)) return Issue::Finie;

  // Until the list is found sound or repaired nothing vouches for it: no seal, and the
  // handler leaves the files as they are.
  if (!fige) briserSceau();
  etatStock = EtatStock{};
  const Preuve ver = verifierEnEntier(liste.fd);
  if (ver.defaut == Preuve::Defaut::Lecture) throw stock_inutilisable(lectureListeImpossible);
  confronterListe();  // changed by someone else while it was read: never sealed in this run
  const bool enteteJuste = h.lisible && h.compte == ver.saines && h.dernier == ver.derniere;

  if (ver.defaut == Preuve::Defaut::Aucun && ver.saines >= 2 && enteteJuste) {
    // Sound: only the seal is new.
    np = ver.saines;
    Npremnp = ver.derniere;
    if (!fige) {
      stockConnu(ver.saines, ver.derniere);
      sceller(liste.fd);
    }
    return Issue::Finie;
  }
  if (fige) {
    // Nothing may be written: this run reads the sound beginning only.
    std::string ligne = ver.defaut == Preuve::Defaut::Aucun ? enteteAvant(h) : constat(ver);
    ligne += reparation::sansEcrire(raisonFige(), ver.saines);
    utiliserFige(ver.saines, ver.derniere, ver.taille > ver.finSaine, raisonFige());
    signaler(ligne);
    return Issue::Finie;
  }
  return reparer(liste.fd, ver, h, reprendre);
}

// A list changed again during each of its rebuilds is repaired this many times more at
// most.
constexpr int reprisesPermises = 3;

// The check and the repair; enEntier: without the seal's shortcut.
void examinerStockComplet(bool enEntier) {
  int reprise = 0;
  while (examinerUneFois(enEntier || reprise > 0, reprise < reprisesPermises) == Issue::Changee) ++reprise;
}

}  // namespace

void verifierStock() { examinerStockComplet(false); }

void reparerStock() { examinerStockComplet(true); }

}  // namespace premiers
