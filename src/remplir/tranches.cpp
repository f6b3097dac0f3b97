/// @file  tranches.cpp
/// @brief The fill's slices: the primes of each one, from libprimesieve, written out as
///        entries by a helper thread, a ring of slices in flight, the main thread
///        appending them in order.
#include "remplir/tranches.hpp"

#include "arith/generateur.hpp"
#include "base/espace.hpp"
#include "store/fichiers/blocage.hpp"
#include "store/fichiers/fichiers.hpp"
#include "store/format/format.hpp"
#include "store/format/messages.hpp"
#include "store/fichiers/sceau.hpp"
#include "store/croissance/stock.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <span>
#include <string>
#include <system_error>
#include <thread>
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

void remplirParTranches(FluxListe& flux, i64 n, const std::function<void(i64)>& avance) {
  // The slices' texts go to the list in large writes of their own, behind what the
  // stream holds. A failed write is cut back to the last whole slice, which the header
  // then counts.
  flux.vider();
  // The list judged and locked as every write of the store has it.
  Descripteur fichierListe(-1);
  if (!ouvrirListeOuRefuser(O_WRONLY | O_APPEND, fichierListe.fd)) ecritureEchouee("liste1.txt", ENOENT);
  struct stat st;
  if (::fstat(fichierListe.fd, &st) != 0) ecritureEchouee("liste1.txt", errno);
  i64 tailleEcrite = static_cast<i64>(st.st_size);
  // Each write and the store's count of it go together, signals held back: the
  // interruption handler then makes the header count exactly the slices written.
  auto ecrire = [&](const char* octets, std::size_t longueur, i64 compte, i64 dernier) {
    BlocageSignaux blocage;
    std::size_t fait = 0;
    avantEcriture();
    while (fait < longueur) {
      ssize_t e = ::write(fichierListe.fd, octets + fait, longueur - fait);
      if (e < 0 && errno == EINTR) continue;
      if (e <= 0) {
        const int erreur = e < 0 ? errno : ENOSPC;
        if (fait > 0) (void)::ftruncate(fichierListe.fd, static_cast<off_t>(tailleEcrite));
        apresEcriture();
        reecrireEntete();
        throw echec_remplissage(erreur);
      }
      fait += static_cast<std::size_t>(e);
    }
    apresEcriture();
    tailleEcrite += static_cast<i64>(longueur);
    etatStock.compteListe = compte;
    etatStock.dernierListe = dernier;
  };

  // Slice c holds the numbers from depart + c largeurTranche on, up to 2^63 - 1.
  const u64 depart = static_cast<u64>(Npremnp) + 1;
  const u64 nbTranches = (arith::entierMax - depart) / largeurTranche + 1;
  auto calculer = [&](u64 c, arith::Generateur& premiers, Tranche& t) {
    const u64 debut = depart + c * largeurTranche;
    calculerTranche(debut, std::min(debut + (largeurTranche - 1), arith::entierMax), premiers, t);
  };

  // Under a limit of the address space, each thread's stack and slices take their share:
  // as many as fit besides what the process already uses.
  const unsigned nbFils = filsPermis(std::min(std::thread::hardware_concurrency(), 8u));
  const std::size_t anneau = nbFils + 2;  // slices in flight: bounds the memory
  std::vector<Tranche> fentes(anneau);
  std::mutex mx;
  std::condition_variable cvPrete, cvLibre;
  u64 prochaine = 0, ecrite = 0;
  bool fini = false;  // the helpers are to stop
  std::vector<std::string> libres;  // texts written out, their memory for the next slices
  unsigned vivants = 0;  // helpers still at work

  auto travailler = [&] {
    bool reservee = false;  // a slice is claimed and not delivered
    u64 c = 0;
    try {
      arith::Generateur premiers;
      for (;;) {
        {
          std::unique_lock<std::mutex> verrou(mx);
          cvLibre.wait(verrou, [&] { return fini || (prochaine < ecrite + anneau && prochaine < nbTranches); });
          if (fini) break;
          c = prochaine++;
          reservee = true;
        }
        Tranche t;
        {
          std::lock_guard<std::mutex> verrou(mx);
          if (!libres.empty()) {
            t.texte = std::move(libres.back());
            libres.pop_back();
          }
        }
        calculer(c, premiers, t);
        {
          std::lock_guard<std::mutex> verrou(mx);
          t.prete = true;
          fentes[c % anneau] = std::move(t);
          reservee = false;
        }
        cvPrete.notify_all();
      }
    } catch (const std::bad_alloc&) {
      // Out of memory: the slice claimed goes back to the main thread.
      std::lock_guard<std::mutex> verrou(mx);
      if (reservee) {
        fentes[c % anneau] = Tranche{};
        fentes[c % anneau].prete = true;
        fentes[c % anneau].perdue = true;
      }
    }
    {
      std::lock_guard<std::mutex> verrou(mx);
      --vivants;
    }
    cvPrete.notify_all();
  };
  std::vector<std::thread> fils;
  auto terminerLesFils = [&] {
    {
      std::lock_guard<std::mutex> verrou(mx);
      fini = true;
    }
    cvLibre.notify_all();
    for (auto& f : fils) f.join();
    fils.clear();
  };
  {
    // The helpers never take a signal: the main thread ends the fill, between two writes.
    BlocageSignaux blocage;
    for (unsigned x = 0; x < nbFils; ++x) {
      try {
        {
          std::lock_guard<std::mutex> verrou(mx);
          ++vivants;
        }
        fils.emplace_back(travailler);
      } catch (const std::system_error&) {
        std::lock_guard<std::mutex> verrou(mx);
        --vivants;
        break;  // no more threads (address space, process limits): fewer do the work
      }
    }
  }
  // The main thread's own generator, when it computes slices itself.
  arith::Generateur premiersSeul;
  auto calculerIci = [&](u64 c, Tranche& t) {
    t = Tranche{};
    calculer(c, premiersSeul, t);
  };

  try {
    while (np < n) {
      if (ecrite == nbTranches)
        throw erreur_stock(plafondAtteint);
      Tranche t;
      bool ici = false;
      {
        std::unique_lock<std::mutex> verrou(mx);
        cvPrete.wait(verrou, [&] {
          return fentes[ecrite % anneau].prete || (vivants == 0 && prochaine <= ecrite);
        });
        if (fentes[ecrite % anneau].prete) {
          t = std::move(fentes[ecrite % anneau]);
          fentes[ecrite % anneau].prete = false;
          ici = t.perdue;
        } else {
          prochaine = ecrite + 1;  // no helper left: this thread goes on alone
          ici = true;
        }
      }
      if (ici) calculerIci(ecrite, t);
      {
        std::lock_guard<std::mutex> verrou(mx);
        ++ecrite;
      }
      cvLibre.notify_all();
      if (t.compte == 0) continue;
      std::size_t octets = t.texte.size();
      i64 ajoutes = static_cast<i64>(t.compte);
      if (np + ajoutes > n) {  // the slice holds the n-th prime: stop just after it
        ajoutes = n - np;
        i64 vus = 0;
        octets = 0;
        while (vus < ajoutes) {
          octets = static_cast<std::size_t>(
                       static_cast<const char*>(std::memchr(t.texte.data() + octets, ' ',
                                                            t.texte.size() - octets)) -
                       t.texte.data()) + 1;
          ++vus;
        }
      }
      const i64 dernier = derniereEntree(t.texte.data(), octets);
      ecrire(t.texte.data(), octets, np + ajoutes, dernier);
      np += ajoutes;
      Npremnp = dernier;
      avance(np);
      {
        std::lock_guard<std::mutex> verrou(mx);
        libres.push_back(std::move(t.texte));
      }
    }
  } catch (...) {
    terminerLesFils();
    throw;
  }
  terminerLesFils();
}

}  // namespace

void remplirEnParallele(FluxListe& flux, i64 n, const std::function<void(i64)>& avance) {
  remplirParTranches(flux, n, avance);
}

}  // namespace premiers
