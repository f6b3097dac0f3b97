/// @file  tranches.cpp
/// @brief The fill's slices: each one sieved and written out as entries by a helper
///        thread, a ring of slices in flight, the main thread appending them in order.
#include "remplir/tranches.hpp"

#include "state/espace.hpp"
#include "store/blocage.hpp"
#include "store/fichiers.hpp"
#include "store/format.hpp"
#include "store/messages.hpp"
#include "store/noyau.hpp"
#include "store/parcours.hpp"
#include "store/sceau.hpp"
#include "store/stock.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace premiers {

using noyau::u32;
using noyau::u64;

namespace {

constexpr u64 maxI64 = static_cast<u64>(std::numeric_limits<i64>::max());

// The last entry of a text of entries (the fill's own, whole entries).
i64 derniereEntree(const char* texte, std::size_t n) {
  std::size_t debut = n - 1;  // the closing space
  while (debut > 0 && texte[debut - 1] != ' ') --debut;
  return lireEnregistrement(texte + debut, texte + n).valeur;
}

// One slice of odd numbers, sieved and written out as entries.
struct Tranche {
  std::string texte;
  u64 compte = 0;
  bool prete = false;
  bool perdue = false;  // its thread ran out of memory: the main thread computes it
};

constexpr std::size_t bitsTranche = std::size_t{1} << 19;  // 512K odd numbers: 64 KiB

void calculerTranche(u64 base, u64 depart, const std::vector<u32>& criblants,
                     std::vector<u64>& mots, std::vector<u32>& decalages, Tranche& t) {
  u64 dernier = std::min(base + 2 * (bitsTranche - 1), maxI64);
  auto nbBits = static_cast<std::size_t>((dernier - base) / 2 + 1);
  noyau::preCribler(mots.data(), nbBits, base);
  noyau::cribler(mots.data(), nbBits, base, criblants.data(), criblants.size(), decalages);
  if (depart > base) noyau::effacerAvant(mots.data(), static_cast<std::size_t>((depart - base) / 2));
  t.compte = noyau::compterPoses(mots.data(), nbBits);
  // Each entry takes at most as many bytes as the slice's last number, and the writer may
  // overwrite a few bytes after the last one.
  t.texte.resize(static_cast<std::size_t>(t.compte) * static_cast<std::size_t>(chiffres(dernier) + 1) +
                 debordDecimal);
  char* s = t.texte.data();
  std::size_t nbMots = noyau::motsPour(nbBits);
  for (std::size_t w = 0; w < nbMots; ++w) {
    u64 x = mots[w];
    while (x) {
      u64 p = base + 2 * (w * 64 + static_cast<u64>(std::countr_zero(x)));
      x &= x - 1;
      s = ecrireDecimal(s, static_cast<i64>(p));
      *s++ = ' ';
    }
  }
  t.texte.resize(static_cast<std::size_t>(s - t.texte.data()));
}

void remplirParTranches(FluxListe& flux, i64 n, u64 limite, const std::function<void(i64)>& avance) {
  std::vector<u32> criblants;
  {
    Parcours parcours(flux);
    parcours.depart(2);
    i64 p = 0;
    while (parcours.suivant(p)) {
      criblants.push_back(static_cast<u32>(p));
      if (static_cast<u64>(p) >= limite) break;
    }
  }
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

  const u64 depart = static_cast<u64>(Npremnp) + 2;
  const u64 base0 = noyau::aligner(depart);
  const u64 pas = 2 * bitsTranche;
  const u64 nbTranches = (maxI64 - base0) / pas + 1;

  // Under a limit of the address space, each thread's stack and slices take their share:
  // as many as fit besides what the process already uses.
  const unsigned nbFils = filsPermis(std::min(std::thread::hardware_concurrency(), 8u));
  const std::size_t anneau = nbFils + 2;  // slices in flight: bounds the memory
  std::vector<Tranche> fentes(anneau);
  std::mutex mx;
  std::condition_variable cvPrete, cvLibre;
  u64 prochaine = 0, ecrite = 0;
  bool arret = false;
  unsigned vivants = 0;  // helpers still at work

  auto travailler = [&] {
    bool reservee = false;  // a slice is claimed and not delivered
    u64 c = 0;
    try {
      std::vector<u64> mots(noyau::motsPour(bitsTranche));
      std::vector<u32> decalages;
      for (;;) {
        {
          std::unique_lock<std::mutex> verrou(mx);
          cvLibre.wait(verrou, [&] { return arret || (prochaine < ecrite + anneau && prochaine < nbTranches); });
          if (arret) break;
          c = prochaine++;
          reservee = true;
        }
        Tranche t;
        calculerTranche(base0 + c * pas, depart, criblants, mots, decalages, t);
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
  auto arreter = [&] {
    {
      std::lock_guard<std::mutex> verrou(mx);
      arret = true;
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
  // The main thread's own work space, when it computes slices itself.
  std::vector<u64> motsSeul;
  std::vector<u32> decalagesSeul;
  auto calculerIci = [&](u64 c, Tranche& t) {
    if (motsSeul.empty()) motsSeul.resize(noyau::motsPour(bitsTranche));
    t = Tranche{};
    calculerTranche(base0 + c * pas, depart, criblants, motsSeul, decalagesSeul, t);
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
    }
  } catch (...) {
    arreter();
    throw;
  }
  arreter();
}

}  // namespace

void remplirEnParallele(FluxListe& flux, i64 n, u64 limite, const std::function<void(i64)>& avance) {
  remplirParTranches(flux, n, limite, avance);
}

}  // namespace premiers
