/// @file  remplissage.cpp
/// @brief premiers-remplir: the store of the first N primes, written at sieve speed.
///
/// The primes up to the root of the N-th prime come from the extension step; beyond
/// them, slices of odd numbers are sieved and formatted by several threads at once, and
/// the main thread appends the slices' texts to the list in order, in large blocks.
#include "remplir/remplissage.hpp"

#include "store/noyau.hpp"
#include "store/parcours.hpp"
#include "store/stock.hpp"
#include "store/verification.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace premiers {

using noyau::u32;
using noyau::u64;

namespace {

constexpr u64 maxI64 = static_cast<u64>(std::numeric_limits<i64>::max());

// An upper bound of the n-th prime: n (ln n + ln ln n) for n >= 6.
u64 borneNieme(i64 n) {
  if (n < 6) return 13;
  double x = static_cast<double>(n);
  double b = x * (std::log(x) + std::log(std::log(x))) + 64;
  if (b >= 9.2e18) return maxI64;
  return static_cast<u64>(b);
}

// The last entry of a text of entries (the fill's own, whole entries).
i64 derniereEntree(const char* texte, std::size_t n) {
  std::size_t debut = n - 1;  // the closing space
  while (debut > 0 && texte[debut - 1] != ' ') --debut;
  return lireEnregistrement(texte + debut, texte + n).valeur;
}

struct Progression {
  std::ostream& journal;
  i64 cible;
  int dernier = -1;
  void montrer(i64 fait) {
    int pc = static_cast<int>(static_cast<double>(fait) * 100.0 / static_cast<double>(cible));
    if (pc == dernier) return;
    dernier = pc;
    journal << "\r  premiers-remplir : " << pc << " %  (" << fait << " / " << cible
            << " nombres premiers)" << std::flush;
  }
};

// One slice of odd numbers, sieved and written out as entries.
struct Tranche {
  std::string texte;
  u64 compte = 0;
  bool prete = false;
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

// Appends the primes after Npremnp until np reaches n; sieving primes up to limite are
// all stored.
void remplirEnParallele(FluxListe& flux, i64 n, u64 limite, Progression& prog) {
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
  Descripteur fichierListe(::open(cheminListe, O_WRONLY | O_APPEND | O_CLOEXEC));
  struct stat st;
  if (fichierListe.fd < 0 || ::fstat(fichierListe.fd, &st) != 0) throw erreur_stock(remplissage::ecritureImpossible());
  i64 tailleEcrite = static_cast<i64>(st.st_size);
  auto ecrire = [&](const char* octets, std::size_t longueur) {
    std::size_t fait = 0;
    while (fait < longueur) {
      ssize_t e = ::write(fichierListe.fd, octets + fait, longueur - fait);
      if (e < 0 && errno == EINTR) continue;
      if (e <= 0) {
        if (fait > 0) (void)::ftruncate(fichierListe.fd, static_cast<off_t>(tailleEcrite));
        reecrireEntete();
        throw erreur_stock(remplissage::ecritureImpossible());
      }
      fait += static_cast<std::size_t>(e);
    }
    tailleEcrite += static_cast<i64>(longueur);
  };

  const u64 depart = static_cast<u64>(Npremnp) + 2;
  const u64 base0 = noyau::aligner(depart);
  const u64 pas = 2 * bitsTranche;
  const u64 nbTranches = (maxI64 - base0) / pas + 1;

  unsigned nbFils = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
  const std::size_t anneau = nbFils + 2;  // slices in flight: bounds the memory
  std::vector<Tranche> fentes(anneau);
  std::mutex mx;
  std::condition_variable cvPrete, cvLibre;
  u64 prochaine = 0, ecrite = 0;
  bool arret = false;

  auto travailler = [&] {
    std::vector<u64> mots(noyau::motsPour(bitsTranche));
    std::vector<u32> decalages;
    for (;;) {
      u64 c;
      {
        std::unique_lock<std::mutex> verrou(mx);
        cvLibre.wait(verrou, [&] { return arret || (prochaine < ecrite + anneau && prochaine < nbTranches); });
        if (arret) return;
        c = prochaine++;
      }
      Tranche t;
      calculerTranche(base0 + c * pas, depart, criblants, mots, decalages, t);
      {
        std::lock_guard<std::mutex> verrou(mx);
        t.prete = true;
        fentes[c % anneau] = std::move(t);
      }
      cvPrete.notify_all();
    }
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
  for (unsigned x = 0; x < nbFils; ++x) fils.emplace_back(travailler);

  try {
    while (np < n) {
      if (ecrite == nbTranches)
        throw erreur_stock(plafondAtteint);
      Tranche t;
      {
        std::unique_lock<std::mutex> verrou(mx);
        cvPrete.wait(verrou, [&] { return fentes[ecrite % anneau].prete; });
        t = std::move(fentes[ecrite % anneau]);
        fentes[ecrite % anneau].prete = false;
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
      ecrire(t.texte.data(), octets);
      np += ajoutes;
      Npremnp = derniereEntree(t.texte.data(), octets);
      prog.montrer(np);
    }
  } catch (...) {
    arreter();
    throw;
  }
  arreter();
}

}  // namespace

int remplirStock(i64 n, bool forcer, std::ostream& journal) {
  if (n < 2) {
    journal << "premiers-remplir : N doit valoir au moins 2 (la liste commence par 2 et 3).\n";
    return 2;
  }
  try {
    const Examen c = examinerStock();
    if (c.etat == Examen::Etat::Endommage && !forcer) {
      journal << "premiers-remplir : le stock du repertoire courant est endommage (" << c.pourquoi
              << ") ; il n'est remplace qu'avec --force.\n";
      return 1;
    }
    if (c.etat == Examen::Etat::Sain && c.compte > n && !forcer) {
      journal << "premiers-remplir : le stock du repertoire courant contient deja " << c.compte
              << " nombres premiers, plus que les " << n
              << " demandes ; il n'est remplace qu'avec --force.\n";
      return 1;
    }
    if (c.etat == Examen::Etat::Sain && c.compte == n) {
      journal << "premiers-remplir : le stock contient deja les " << n
              << " premiers nombres premiers ; le dernier est " << c.dernier << ".\n";
      return 0;
    }
    if (c.etat == Examen::Etat::Sain && c.compte < n) {
      np = c.compte;
      Npremnp = c.dernier;
    } else {
      initialiserStock();
      np = 2;
      Npremnp = 3;
    }

    Progression prog{journal, n};
    prog.montrer(np);
    const u64 limite = racine64(borneNieme(n)) + 1;
    {
      FluxListe flux;
      // Up to the root of the n-th prime, one prime at a time: these are the sieving
      // primes of everything after them.
      while (np < n && static_cast<u64>(Npremnp) < limite) etendre(flux, np);
      if (np < n) remplirEnParallele(flux, n, limite, prog);
      prog.montrer(np);
      reecrireEntete();
    }
    journal << "\n  liste1.txt et NN1.txt contiennent les " << np
            << " premiers nombres premiers ; le dernier est " << Npremnp << ".\n";
    return 0;
  } catch (const erreur_stock& e) {
    journal << "\npremiers-remplir :" << e.what() << "\n";
    return 1;
  }
}

}  // namespace premiers
