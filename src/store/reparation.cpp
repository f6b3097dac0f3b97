/// @file  reparation.cpp
/// @brief The start-up check (seal and tail, or the whole list against the sieve) and the
///        repair: cut before the first wrong entry, the primes after it written again,
///        the header made to follow, one line on standard error.
#include "store/reparation.hpp"

#include "store/blocage.hpp"
#include "store/croissance.hpp"
#include "store/fichiers.hpp"
#include "store/format.hpp"
#include "store/inscription.hpp"
#include "store/memoire.hpp"
#include "store/messages.hpp"
#include "store/ouverture.hpp"
#include "store/preuve.hpp"
#include "store/sceau.hpp"
#include "store/stock.hpp"
#include "store/verification.hpp"
#include "terminal/avancement.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <limits>
#include <mutex>
#include <optional>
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
  h.lisible = lireFichierEntete(h.compte, h.dernier);
  return h;
}

const char* programme = "premiers";  // opens the lines on standard error

void signaler(const std::string& ligne) {
  std::cout.flush();  // the dialogue so far comes first on a shared terminal
  std::cerr << programme << " : " << ligne << '\n' << std::flush;
}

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

// What was wrong with the list, for the line on standard error.
std::string constat(const Verification& v) {
  using D = Verification::Defaut;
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
void utiliserSansEcrire(i64 n, i64 dernier, bool prefixe, const std::string& raison) {
  if (n < 2)
    throw stock_inutilisable(reparation::fausseDesLeDebut(raison));
  figerStock(raison);
  limiterAuPrefixe(prefixe);
  np = n;
  Npremnp = dernier;
  etatStock = EtatStock{};  // nothing to keep up to date: nothing is written
}

// Writes the whole entries of d[0 .. n) at offset fin of the list; on a failed write only
// the whole entries that reached the file stay. Updates the store's count. False when a
// write failed (errno says why).
bool ajouterEntrees(int fd, i64& fin, const char* d, std::size_t n, i64 rang, i64 dernier) {
  BlocageSignaux blocage;
  std::size_t fait = 0;
  int erreur = 0;
  avantEcriture();
  while (fait < n) {
    ssize_t e = ::pwrite(fd, d + fait, n - fait, static_cast<off_t>(fin + static_cast<i64>(fait)));
    if (e < 0 && errno == EINTR) continue;
    if (e <= 0) {
      erreur = e < 0 ? errno : ENOSPC;
      break;
    }
    fait += static_cast<std::size_t>(e);
  }
  if (fait == n) {
    apresEcriture();
    fin += static_cast<i64>(n);
    etatStock.compteListe = rang;
    etatStock.dernierListe = dernier;
    return true;
  }
  std::size_t garde = fait;
  while (garde > 0 && d[garde - 1] != ' ') --garde;
  (void)::ftruncate(fd, static_cast<off_t>(fin + static_cast<i64>(garde)));
  apresEcriture();
  if (garde > 0) {
    i64 entrees = 0;
    for (std::size_t j = 0; j < garde; ++j) entrees += d[j] == ' ';
    std::size_t debut = garde - 1;
    while (debut > 0 && d[debut - 1] != ' ') --debut;
    etatStock.compteListe += entrees;
    etatStock.dernierListe = lireEnregistrement(d + debut, d + garde).valeur;
    fin += static_cast<i64>(garde);
  }
  errno = erreur;
  return false;
}

std::string raisonEcriture(int erreur) { return inscription::raisonEcriture(erreur); }

// The list of a fresh store, written in place over fd: "2 3 ", then the cut after it.
bool ecrireDeuxTrois(int fd) {
  avantEcriture();
  const bool ok = ::pwrite(fd, "2 3 ", 4, 0) == 4 && ::ftruncate(fd, 4) == 0;
  const int e = errno;
  apresEcriture();
  errno = e;
  return ok;
}

}  // namespace

void nommerProgramme(const char* nom) { programme = nom; }

namespace {

// The check and the repair; enEntier: without the seal's shortcut.
void examinerStockComplet(bool enEntier) {
  Descripteur liste(-1);
  const bool fige = stockFige();
  switch (ouvrirRegulier(cheminListe, fige ? O_RDONLY : O_RDWR, liste.fd)) {
    case Ouverture::Ouvert: break;
    case Ouverture::NonRegulier: throw stock_inutilisable(listeNonOrdinaire, statutNonRegulier);
    case Ouverture::Absent:
      if (fige) throw stock_inutilisable(reparation::disparueFige);
      initialiserStock();
      np = 2;
      Npremnp = 3;
      signaler(reparation::disparue);
      return;
    case Ouverture::Impossible:
      if (errno == EROFS || errno == EACCES || errno == EPERM) {
        figerStock(raisonEcriture(errno));
        examinerStockComplet(enEntier);
        return;
      }
      throw stock_inutilisable(lectureListeImpossible);
  }
  const Entete h = lireEnteteExacte();

  // A list that matches its seal was written last by this program: its tail and size
  // against the header are enough, and a sound store is not written at all.
  if (!enEntier && sceauIntact(liste.fd) && stockSain()) {
    np = h.compte;
    Npremnp = h.dernier;
    if (!fige) stockConnu(h.compte, h.dernier);
    faireConfiance();
    return;
  }

  Verification ver;
  {
    SignauxLibres libres;
    Progression progression;
    ver = verifierListe(liste.fd, [&](i64 fait, i64 total) { progression(fait, total); });
  }
  if (ver.defaut == Verification::Defaut::Lecture) throw stock_inutilisable(lectureListeImpossible);
  const bool enteteJuste = h.lisible && h.compte == ver.saines && h.dernier == ver.derniere;
  const bool fausse =
      ver.defaut == Verification::Defaut::Fausse || ver.defaut == Verification::Defaut::Illisible;

  if (ver.defaut == Verification::Defaut::Aucun && ver.saines >= 2 && enteteJuste) {
    // Sound: only the seal is new.
    np = ver.saines;
    Npremnp = ver.derniere;
    if (!fige) {
      stockConnu(ver.saines, ver.derniere);
      faireConfiance();
      sceller(liste.fd);
    }
    return;
  }

  if (fige) {
    // Nothing may be written: this run reads the sound beginning only.
    std::string ligne = ver.defaut == Verification::Defaut::Aucun ? enteteAvant(h) : constat(ver);
    ligne += reparation::sansEcrire(raisonFige(), ver.saines);
    utiliserSansEcrire(ver.saines, ver.derniere, ver.taille > ver.finSaine, raisonFige());
    signaler(ligne);
    return;
  }

  // The targets of the rebuild, for a list found wrong: up to the header's count when the
  // header is sound (the sieve confirms it on the way: its last prime must come at its
  // count), else as many as the list's size holds; never fewer than the entries kept.
  // Within the disk's means: the bytes the list really holds may be written again in
  // place; beyond them (or a sparse file's holes) the growth takes at most half the free
  // space, below the file-size limit.
  struct stat st;
  const i64 occupe = ::fstat(liste.fd, &st) == 0 ? static_cast<i64>(st.st_blocks) * 512 : 0;
  const Moyens moyens = moyensActuels();
  const i64 permis = occupe >= ver.taille ? std::max(ver.taille, taillePermise(ver.taille, moyens))
                                        : taillePermise(occupe, moyens);
  i64 parEntete = 0;
  bool enteteTropGrand = false;
  if (fausse && h.lisible && h.compte > ver.saines && h.dernier >= 3 &&
      h.compte <= enregistrementsTenus(std::numeric_limits<i64>::max()) &&
      tailleListe(h.compte, h.dernier) >= 0) {
    if (tailleListe(h.compte, h.dernier) <= permis)
      parEntete = h.compte;
    else
      enteteTropGrand = true;
  }
  // A header that counts exactly the entries kept is sound as it stands.
  const bool enteteSain = h.lisible && h.compte == ver.saines && h.dernier == ver.derniere;
  const i64 parTaille =
      !fausse || enteteSain ? ver.saines
                            : std::max(ver.saines, std::min(ver.tenues, enregistrementsTenus(permis)));
  const i64 plusLoin = std::max(parEntete, parTaille);
  faireConfiance();  // the list as the check found it: this program's writes follow

  i64 saines = ver.saines, derniere = ver.derniere;
  bool reinitialisee = false;
  i64 finListe = ver.finSaine;
  bool echec = false;
  int erreur = 0;
  bool enteteConfirme = false;
  auto ecrire = [&](const char* d, std::size_t n, i64 rang, i64 dernier) {
    if (ajouterEntrees(liste.fd, finListe, d, n, rang, dernier)) return true;
    erreur = errno;
    echec = true;
    return false;
  };

  if (plusLoin > std::max<i64>(saines, 2)) {
    // The rebuild, in place: the primes after the sound entries are written over the
    // wrong ones at the offsets their ranks give, and the header and the list's size are
    // touched only once it is done. Until then nothing vouches for the store (no seal,
    // and the handler writes nothing), so an interruption leaves it as it was, only less
    // wrong, and the next start checks it in full and goes on.
    briserSceau();
    etatStock = EtatStock{};
    etatStock.compteListe = saines;
    etatStock.dernierListe = derniere;
    if (saines < 2) {
      BlocageSignaux blocage;
      avantEcriture();
      const bool ok = ::pwrite(liste.fd, "2 3 ", 4, 0) == 4;
      apresEcriture();
      if (!ok) {
        const int e = errno;
        figerStock(raisonEcriture(e));
        utiliserSansEcrire(0, 0, true, raisonEcriture(e));  // throws: nothing usable
      }
      saines = 2;
      derniere = 3;
      finListe = 4;
      reinitialisee = true;
      etatStock.compteListe = 2;
      etatStock.dernierListe = 3;
    }
    oublierStock();  // what was kept of the list's beginning may lie beyond the sound part
    {
      SignauxLibres libres;
      if (parEntete > parTaille) {
        // A header beyond what the list's size holds is followed only when the sieve
        // confirms it first: its last prime comes exactly at its count.
        const Suite essai = ecrireSuite(saines, derniere, parEntete, h.dernier,
                                        [](const char*, std::size_t, i64, i64) { return true; });
        enteteConfirme = essai.rang == h.compte && essai.dernier == h.dernier;
        ecrireSuite(saines, derniere, enteteConfirme ? parEntete : parTaille, 0, ecrire);
      } else if (parEntete > saines) {
        // A header within it is followed when its last prime comes at its count.
        const Suite vers = ecrireSuite(saines, derniere, parEntete, 0, ecrire);
        enteteConfirme = !echec && vers.rang == h.compte && vers.dernier == h.dernier;
        if (!echec && !enteteConfirme && parTaille > vers.rang)
          ecrireSuite(vers.rang, vers.dernier, parTaille, 0, ecrire);
      } else {
        ecrireSuite(saines, derniere, parTaille, 0, ecrire);
      }
    }
    BlocageSignaux blocage;
    if (!echec) {
      // Old bytes beyond the last rebuilt entry go (a failed write has cut them already).
      struct stat apres;
      if (::fstat(liste.fd, &apres) == 0 && static_cast<i64>(apres.st_size) > finListe) {
        avantEcriture();
        if (::ftruncate(liste.fd, finListe) != 0) {
          echec = true;
          erreur = errno;
        }
        apresEcriture();
      }
    }
  } else {
    // Nothing to write again: the header first, then the cut, so that at every moment
    // the header counts only sound entries that the list holds.
    BlocageSignaux blocage;
    if (saines < 2) {
      if (!ecrireEnteteAtomique(2, 3) || !ecrireDeuxTrois(liste.fd)) {
        const int e = errno;
        figerStock(raisonEcriture(e));
        utiliserSansEcrire(0, 0, true, raisonEcriture(e));  // throws: nothing usable
      }
      saines = 2;
      derniere = 3;
      reinitialisee = true;
    } else if (!(h.lisible && h.compte == saines && h.dernier == derniere) &&
               !ecrireEnteteAtomique(saines, derniere)) {
      const std::string raison = raisonEcriture(errno);
      utiliserSansEcrire(saines, derniere, ver.taille > ver.finSaine, raison);
      signaler((ver.defaut == Verification::Defaut::Aucun ? enteteAvant(h) : constat(ver)) +
               reparation::sansEcrire(raison, saines));
      return;
    }
    if (!reinitialisee && ver.taille > ver.finSaine) {
      avantEcriture();
      const bool coupee = ::ftruncate(liste.fd, ver.finSaine) == 0;
      const std::string raison = coupee ? std::string() : raisonEcriture(errno);
      apresEcriture();
      if (!coupee) {
        utiliserSansEcrire(saines, derniere, true, raison);
        signaler(constat(ver) + reparation::coupeImpossible(raison, saines));
        return;
      }
    }
    stockConnu(saines, derniere);
    oublierStock();
  }

  // The header follows the list: every entry it counts is whole and sound.
  BlocageSignaux blocage;
  const i64 compte = etatStock.compteListe, dernier = etatStock.dernierListe;
  np = compte;
  Npremnp = dernier;
  const bool enteteEcrit = ecrireEnteteAtomique(compte, dernier);
  if (!enteteEcrit) erreur = erreur ? erreur : erreurEntete;
  if (echec || !enteteEcrit) figerStock(raisonEcriture(erreur));
  if (enteteEcrit) stockConnu(compte, dernier);

  // One line: what was wrong, what was done.
  std::string ligne = reparation::repare;
  if (ver.defaut == Verification::Defaut::Aucun && !reinitialisee) {
    ligne += reparation::enteteMaintenant(enteteAvant(h), compte, dernier);
  } else {
    ligne += constat(ver);
    if (reinitialisee)
      ligne += reparation::reecritDepuisDeuxTrois;
    else if (ver.defaut == Verification::Defaut::Incomplete)
      ligne += reparation::retiree;
    else
      ligne += reparation::coupe(ver.taille - ver.finSaine);
    if (compte > saines) {
      ligne += reparation::recalcule(compte, dernier);
      ligne += enteteConfirme           ? reparation::selonEntete
               : parTaille < ver.tenues ? reparation::selonPlace
                                        : reparation::selonTaille;
    }
    if (echec) ligne += reparation::pasPlusLoin(raisonEcriture(erreur));
    if (enteteTropGrand) ligne += reparation::enteteHorsPlace(h.compte);
    if (h.lisible && h.compte == compte && h.dernier == dernier)
      ligne += reparation::enteteJuste(compte, dernier);
    else
      ligne += " ; " + reparation::enteteMaintenant(enteteAvant(h), compte, dernier);
  }
  if (!enteteEcrit)
    ligne += reparation::enteteNonReecrit(raisonEcriture(erreur));
  else if (echec)
    ligne += reparation::plusRien;
  signaler(ligne + ".");
  if (!enteteEcrit) etatStock = EtatStock{};
}

}  // namespace

void verifierStock() { examinerStockComplet(false); }

void reparerStock() { examinerStockComplet(true); }

}  // namespace premiers
