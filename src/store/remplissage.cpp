/// @file  remplissage.cpp
/// @brief premiers-remplir: the store of the first N primes, written at sieve speed.
///
/// The primes up to the root of the N-th prime come from the extension window; beyond
/// them, slices of odd numbers are sieved and formatted by several threads at once, and
/// the main thread appends the slices' texts to the list in order, in large blocks.
#include "store/crible.hpp"
#include "terminal/avancement.hpp"

#include "store/adresse.hpp"
#include "store/noyau.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <bit>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace premiers::crible {

using noyau::u32;
using noyau::u64;

namespace {

constexpr u64 maxI64 = static_cast<u64>(std::numeric_limits<i64>::max());

int chiffres(u64 x) {
  int d = 1;
  while (x >= 10) {
    x /= 10;
    ++d;
  }
  return d;
}

// An upper bound of the n-th prime: n (ln n + ln ln n) for n >= 6.
u64 borneNieme(i64 n) {
  if (n < 6) return 13;
  double x = static_cast<double>(n);
  double b = x * (std::log(x) + std::log(std::log(x))) + 64;
  if (b >= 9.2e18) return maxI64;
  return static_cast<u64>(b);
}

struct Constat {
  enum Etat { Absent, Sain, Endommage } etat = Absent;
  i64 compte = 0, dernier = 0;
  std::string pourquoi;
};

Constat endommage(const std::string& pourquoi) {
  Constat c;
  c.etat = Constat::Endommage;
  c.pourquoi = pourquoi;
  return c;
}

// What the current directory holds: no store, a sound one (the header agrees with the
// list's size, beginning and last entry) or a damaged one.
Constat examiner() {
  struct stat sl, se;
  bool liste = ::stat(cheminListe, &sl) == 0, entete = ::stat(cheminEntete, &se) == 0;
  // No store yet; an empty list without a header is the one the lock has just created.
  if (!entete && (!liste || sl.st_size == 0)) return {};
  if (!liste) return endommage("liste1.txt manque");
  if (!entete) return endommage("NN1.txt manque");
  std::ifstream fe(cheminEntete, std::ios::binary);
  std::stringstream contenu;
  contenu << fe.rdbuf();
  Constat c;
  if (!(contenu >> c.compte >> c.dernier)) return endommage("NN1.txt est illisible");
  i64 attendu = tailleListe(c.compte, c.dernier);
  if (attendu < 0) return endommage("NN1.txt est incoherent");
  if (static_cast<i64>(sl.st_size) != attendu)
    return endommage("la taille de liste1.txt ne correspond pas a NN1.txt");
  std::ifstream fl(cheminListe, std::ios::binary);
  char debut[4] = {};
  fl.read(debut, 4);
  if (std::memcmp(debut, "2 3 ", 4) != 0) return endommage("liste1.txt ne commence pas par 2 3");
  std::string fin = std::to_string(c.dernier) + " ";
  std::string lu(fin.size() + 1, '\0');
  i64 depuis = attendu - static_cast<i64>(lu.size());
  if (depuis < 0) {  // the list is "2 3 ": its last entry is the whole file but the "2 "
    lu.erase(0, 1);
    depuis = attendu - static_cast<i64>(lu.size());
  }
  fl.seekg(depuis);
  fl.read(lu.data(), static_cast<std::streamsize>(lu.size()));
  if (!fl || lu.substr(lu.size() - fin.size()) != fin ||
      (lu.size() > fin.size() && lu[0] != ' '))
    return endommage("la derniere entree de liste1.txt n'est pas celle de NN1.txt");
  c.etat = Constat::Sain;
  return c;
}

// Parses the last entry of a text of entries.
i64 derniereEntree(const char* texte, std::size_t n) {
  std::size_t fin = n - 1;  // the closing space
  std::size_t debut = fin;
  while (debut > 0 && texte[debut - 1] != ' ') --debut;
  i64 v = 0;
  std::from_chars(texte + debut, texte + fin, v);
  return v;
}

// The fill's progress line (on a terminal only), none with --quiet.
struct Progression {
  std::optional<Avancement> ligne;
  Progression(i64 cible, bool actif) {
    if (actif) ligne.emplace("remplissage du stock", static_cast<double>(cible), "nombres premiers");
  }
  void montrer(i64 fait) {
    if (!ligne) return;
    ligne->fait(static_cast<double>(fait));
    ligne->montrer();
  }
};

const char* const ecritureImpossible =
    " \n \n \t  Ecriture impossible dans liste1.txt (disque plein ou droits insuffisants). ";

struct Descripteur {
  int fd;
  explicit Descripteur(int d) : fd(d) {}
  ~Descripteur() {
    if (fd >= 0) ::close(fd);
  }
  Descripteur(const Descripteur&) = delete;
  Descripteur& operator=(const Descripteur&) = delete;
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
  t.texte.resize(static_cast<std::size_t>(t.compte) * static_cast<std::size_t>(chiffres(dernier) + 1));
  char* s = t.texte.data();
  std::size_t nbMots = noyau::motsPour(nbBits);
  for (std::size_t w = 0; w < nbMots; ++w) {
    u64 x = mots[w];
    while (x) {
      u64 p = base + 2 * (w * 64 + static_cast<u64>(std::countr_zero(x)));
      x &= x - 1;
      s = std::to_chars(s, s + 20, p).ptr;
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
  Descripteur liste(::open(cheminListe, O_WRONLY | O_APPEND | O_CLOEXEC));
  struct stat st;
  if (liste.fd < 0 || ::fstat(liste.fd, &st) != 0) throw erreur_stock(ecritureImpossible);
  i64 tailleListe = static_cast<i64>(st.st_size);
  auto ecrire = [&](const char* octets, std::size_t longueur) {
    std::size_t fait = 0;
    while (fait < longueur) {
      ssize_t e = ::write(liste.fd, octets + fait, longueur - fait);
      if (e < 0 && errno == EINTR) continue;
      if (e <= 0) {
        if (fait > 0) (void)::ftruncate(liste.fd, static_cast<off_t>(tailleListe));
        reecrireEntete();
        throw erreur_stock(ecritureImpossible);
      }
      fait += static_cast<std::size_t>(e);
    }
    tailleListe += static_cast<i64>(longueur);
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
        throw erreur_stock(
            " \n \n \t  Le nombre premier suivant depasse 9223372036854775807, "
            "le plus grand entier que le programme sait traiter. \n ");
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

i64 tailleListe(i64 compte, i64 dernier) {
  if (compte < 2 || dernier < 3) return -1;
  // The last entry must have the width that its rank gives.
  const i64 taille = decalageDeRang(compte + 1);
  if (taille - decalageDeRang(compte) != chiffres(static_cast<u64>(dernier)) + 1) return -1;
  return taille;
}

int remplirStock(i64 n, bool forcer, std::ostream& journal, bool progression) {
  if (n < 2) {
    journal << "premiers-remplir : N doit valoir au moins 2 (la liste commence par 2 et 3).\n";
    return 2;
  }
  try {
    Constat c = examiner();
    if (c.etat == Constat::Endommage && !forcer) {
      journal << "premiers-remplir : le stock du repertoire courant est endommage (" << c.pourquoi
              << ") ; il n'est remplace qu'avec --force.\n";
      return 1;
    }
    if (c.etat == Constat::Sain && c.compte > n && !forcer) {
      journal << "premiers-remplir : le stock du repertoire courant contient deja " << c.compte
              << " nombres premiers, plus que les " << n
              << " demandes ; il n'est remplace qu'avec --force.\n";
      return 1;
    }
    if (c.etat == Constat::Sain && c.compte == n) {
      if (progression)
        journal << "premiers-remplir : le stock contient deja les " << n
                << " premiers nombres premiers ; le dernier est " << c.dernier << ".\n";
      return 0;
    }
    if (c.etat == Constat::Sain && c.compte < n) {
      np = c.compte;
      Npremnp = c.dernier;
    } else {
      initialiserStock();
      np = 2;
      Npremnp = 3;
    }

    Progression prog(n, progression);
    prog.montrer(np);
    const u64 limite = static_cast<u64>(racine(static_cast<i64>(borneNieme(n)))) + 1;
    {
      FluxListe flux;
      // Up to the root of the n-th prime, one prime at a time: these are the sieving
      // primes of everything after them.
      while (np < n && static_cast<u64>(Npremnp) < limite) crible::etendre(flux, np);
      if (np < n) remplirEnParallele(flux, n, limite, prog);
      prog.montrer(np);
      reecrireEntete();
    }
    if (progression)
      journal << "premiers-remplir : liste1.txt et NN1.txt contiennent les " << np
              << " premiers nombres premiers ; le dernier est " << Npremnp << ".\n";
    return 0;
  } catch (const erreur_stock& e) {
    journal << "premiers-remplir :" << e.what() << "\n";
    return 1;
  }
}

}  // namespace premiers::crible
