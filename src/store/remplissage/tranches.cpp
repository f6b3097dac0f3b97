/// @file  tranches.cpp
/// @brief The fill's slices: the primes of each one, from libprimesieve, written out as
///        entries by a helper thread, a ring of slices in flight, the main thread
///        appending them in order.
#include "store/remplissage/tranches.hpp"

#include "arith/generateur.hpp"
#include "store/fichiers/blocage.hpp"
#include "store/fichiers/liste_entete.hpp"
#include "store/format/enregistrement.hpp"
#include "store/format/messages.hpp"
#include "store/fichiers/sceau.hpp"
#include "store/croissance/stock.hpp"
#include "terminal/equipe.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace premiers {

using u64 = std::uint64_t;

namespace {

// The last entry of a text of entries (the fill's own, whole entries).
i64 derniereEntree(const char* texte, std::size_t n) {
  std::size_t debut = n - 1;  // the closing space
  while (debut > 0 && texte[debut - 1] != ' ') --debut;
  return lireEnregistrement(texte + debut, texte + n).valeur;
}

// One slice of numbers, its primes written out as entries.
struct Tranche {
  std::string texte;
  u64 compte = 0;
  bool prete = false;
  bool perdue = false;  // its thread ran out of memory: the main thread computes it
};

constexpr u64 largeurTranche = u64{1} << 21;  // numbers per slice: 1 MB of text near 3 * 10^9

// The primes of [debut, fin] as entries, from the thread's own generator, into t's text
// (whose memory is reused).
void calculerTranche(u64 debut, u64 fin, arith::Generateur& premiers, Tranche& t) {
  premiers.partir(debut, fin);
  // Each entry takes at most as many bytes as the slice's last number, and the writer may
  // overwrite a few bytes after the last one. The first guess of the count is the width
  // over ln(fin) - 1.1 (about the density of the primes up to fin, and above it from
  // their first hundreds on), with a margin; the text grows when the primes are denser.
  const auto largeur = static_cast<std::size_t>(chiffres(fin) + 1);
  const double densite = 1 / std::max(1.0, std::log(static_cast<double>(fin)) - 1.1);
  std::size_t plein = 0;
  t.texte.clear();
  t.texte.resize(static_cast<std::size_t>(static_cast<double>(fin - debut + 1) * densite * 1.1 + 64) *
                     largeur + debordDecimal);
  t.compte = 0;
  for (std::span<const u64> bloc = premiers.bloc(); !bloc.empty(); bloc = premiers.bloc()) {
    if (t.texte.size() < plein + bloc.size() * largeur + debordDecimal)
      t.texte.resize(2 * t.texte.size() + bloc.size() * largeur + debordDecimal);
    char* d = t.texte.data() + plein;
    for (const u64 p : bloc) {
      d = ecrireDecimal(d, static_cast<i64>(p));
      *d++ = ' ';
    }
    plein = static_cast<std::size_t>(d - t.texte.data());
    t.compte += bloc.size();
  }
  t.texte.resize(plein);
}

// The list opened for the fill's appends, judged and locked as every write of the store
// has it. The slices' texts go to it in large writes of their own, behind what the stream
// holds.
class Ajouts {
 public:
  Ajouts() {
    if (!ouvrirListeOuRefuser(O_WRONLY | O_APPEND, fichier_.fd)) ecritureEchouee("liste1.txt", ENOENT);
    struct stat st;
    if (::fstat(fichier_.fd, &st) != 0) ecritureEchouee("liste1.txt", errno);
    tailleEcrite_ = static_cast<i64>(st.st_size);
  }

  // Each write and the store's count of it go together, signals held back: the
  // interruption handler then makes the header count exactly the slices written. A failed
  // write is cut back to the last whole slice, which the header then counts.
  void ecrire(const char* octets, std::size_t longueur, i64 compte, i64 dernier) {
    BlocageSignaux blocage;
    std::size_t fait = 0;
    avantEcriture();
    while (fait < longueur) {
      ssize_t e = ::write(fichier_.fd, octets + fait, longueur - fait);
      if (e < 0 && errno == EINTR) continue;
      if (e <= 0) {
        const int erreur = e < 0 ? errno : ENOSPC;
        // The write's error is the one reported; a cut that fails adds nothing to it.
        if (fait > 0 && ::ftruncate(fichier_.fd, static_cast<off_t>(tailleEcrite_)) != 0) {
        }
        apresEcriture();
        reecrireEntete();
        throw echec_remplissage(erreur);
      }
      fait += static_cast<std::size_t>(e);
    }
    apresEcriture();
    tailleEcrite_ += static_cast<i64>(longueur);
    etatStock.compteListe = compte;
    etatStock.dernierListe = dernier;
  }

 private:
  Descripteur fichier_{-1};
  i64 tailleEcrite_ = 0;
};

// The slices in flight. Slice c holds the numbers from depart + c largeurTranche on, up to
// 2^63 - 1. Helper threads compute them, at most a ring's width ahead of the one the main
// thread writes next; the main thread takes them in order, and computes one itself when its
// helper ran out of memory or no helper is left.
class Anneau {
 public:
  // aides: the helpers that will run travailler.
  Anneau(u64 depart, unsigned aides)
      : depart_(depart),
        nbTranches_((arith::entierMax - depart) / largeurTranche + 1),
        anneau_(aides + 2),
        fentes_(anneau_),
        vivants_(aides) {}
  Anneau(const Anneau&) = delete;
  Anneau& operator=(const Anneau&) = delete;

  // Every slice up to 2^63 - 1 was taken.
  bool epuise() const { return ecrite_ == nbTranches_; }

  // The next slice in order.
  Tranche prendre() {
    Tranche t;
    bool ici = false;
    {
      std::unique_lock<std::mutex> verrou(mx_);
      cvPrete_.wait(verrou, [&] {
        return fentes_[ecrite_ % anneau_].prete || (vivants_ == 0 && prochaine_ <= ecrite_);
      });
      if (fentes_[ecrite_ % anneau_].prete) {
        t = std::move(fentes_[ecrite_ % anneau_]);
        fentes_[ecrite_ % anneau_].prete = false;
        ici = t.perdue;
      } else {
        prochaine_ = ecrite_ + 1;  // no helper left: this thread goes on alone
        ici = true;
      }
    }
    if (ici) {
      t = Tranche{};
      calculer(ecrite_, premiersSeul_, t);
    }
    {
      std::lock_guard<std::mutex> verrou(mx_);
      ++ecrite_;
    }
    cvLibre_.notify_all();
    return t;
  }

  // A text written out: its memory for the next slices.
  void rendre(std::string texte) {
    std::lock_guard<std::mutex> verrou(mx_);
    // No more kept than the ring can use: a slice the main thread computes itself brings
    // a text of its own, which would otherwise pile up.
    if (libres_.size() < anneau_) libres_.push_back(std::move(texte));
  }

  // The helpers stop (the main thread is done, or leaves on an error).
  void finir() {
    {
      std::lock_guard<std::mutex> verrou(mx_);
      fini_ = true;
    }
    cvLibre_.notify_all();
  }

  // A helper: the next slice not claimed, while it is within the ring, until finir().
  void travailler() {
    bool reservee = false;  // a slice is claimed and not delivered
    u64 c = 0;
    const std::exception_ptr echec = capturer([&] {
      arith::Generateur premiers;
      for (;;) {
        {
          std::unique_lock<std::mutex> verrou(mx_);
          cvLibre_.wait(verrou, [&] {
            return fini_ || (prochaine_ < ecrite_ + anneau_ && prochaine_ < nbTranches_);
          });
          if (fini_) break;
          c = prochaine_++;
          reservee = true;
        }
        Tranche t;
        {
          std::lock_guard<std::mutex> verrou(mx_);
          if (!libres_.empty()) {
            t.texte = std::move(libres_.back());
            libres_.pop_back();
          }
        }
        calculer(c, premiers, t);
        {
          std::lock_guard<std::mutex> verrou(mx_);
          t.prete = true;
          fentes_[c % anneau_] = std::move(t);
          reservee = false;
        }
        cvPrete_.notify_all();
      }
    });
    if (echec) {
      // Out of memory, or any failure: the slice claimed goes back to the main thread,
      // which meets the failure itself if it is not this thread's.
      std::lock_guard<std::mutex> verrou(mx_);
      if (reservee) {
        fentes_[c % anneau_] = Tranche{};
        fentes_[c % anneau_].prete = true;
        fentes_[c % anneau_].perdue = true;
      }
    }
    {
      std::lock_guard<std::mutex> verrou(mx_);
      --vivants_;
    }
    cvPrete_.notify_all();
  }

 private:
  void calculer(u64 c, arith::Generateur& premiers, Tranche& t) const {
    const u64 debut = depart_ + c * largeurTranche;
    calculerTranche(debut, std::min(debut + (largeurTranche - 1), arith::entierMax), premiers, t);
  }

  const u64 depart_;
  const u64 nbTranches_;
  const std::size_t anneau_;  // slices in flight: bounds the memory
  std::vector<Tranche> fentes_;
  std::mutex mx_;
  std::condition_variable cvPrete_, cvLibre_;
  u64 prochaine_ = 0, ecrite_ = 0;
  bool fini_ = false;
  std::vector<std::string> libres_;  // texts written out, their memory for the next slices
  unsigned vivants_;                 // helpers still at work
  arith::Generateur premiersSeul_;  // the main thread's own, when it computes slices itself
};

// The bytes of the first n entries of a slice's text.
std::size_t octetsDesPremieres(const std::string& texte, i64 n) {
  std::size_t octets = 0;
  for (i64 vus = 0; vus < n; ++vus)
    octets = static_cast<std::size_t>(
                 static_cast<const char*>(std::memchr(texte.data() + octets, ' ', texte.size() - octets)) -
                 texte.data()) + 1;
  return octets;
}

// Appends the slices in order on the calling thread.
void ecrireTranches(Anneau& anneau, i64 n, const std::function<void(i64)>& avance) {
  Ajouts liste;
  while (np < n) {
    if (anneau.epuise()) throw erreur_stock(plafondAtteint);
    Tranche t = anneau.prendre();
    if (t.compte == 0) continue;
    std::size_t octets = t.texte.size();
    i64 ajoutes = static_cast<i64>(t.compte);
    if (np + ajoutes > n) {  // the slice holds the n-th prime: stop just after it
      ajoutes = n - np;
      octets = octetsDesPremieres(t.texte, ajoutes);
    }
    const i64 dernier = derniereEntree(t.texte.data(), octets);
    liste.ecrire(t.texte.data(), octets, np + ajoutes, dernier);
    np += ajoutes;
    Npremnp = dernier;
    avance(np);
    anneau.rendre(std::move(t.texte));
  }
}

void remplirParTranches(FluxListe& flux, i64 n, const std::function<void(i64)>& avance) {
  flux.vider();
  // Eight helpers compute slices, the calling thread writes them out. Under a limit of the
  // address space, each thread's stack and slices take their share.
  Equipe equipe(9);
  Anneau anneau(static_cast<u64>(Npremnp) + 1, equipe.taille() - 1);
  equipe.chacun([&](unsigned travailleur) {
    if (travailleur != 0) return anneau.travailler();
    struct Fin {
      Anneau& a;
      ~Fin() { a.finir(); }
    } fin{anneau};
    ecrireTranches(anneau, n, avance);
  });
}

}  // namespace

void remplirEnParallele(FluxListe& flux, i64 n, const std::function<void(i64)>& avance) {
  remplirParTranches(flux, n, avance);
}

}  // namespace premiers
