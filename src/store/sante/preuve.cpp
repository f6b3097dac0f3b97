/// @file  preuve.cpp
/// @brief The full check of the list, slice by slice on several threads, each slice read
///        with positioned reads, parsed record by record and compared with the primes of
///        libprimesieve from just after the entry before the slice; and the writing of
///        the primes after a sound beginning.
#include "store/sante/preuve.hpp"

#include "arith/generateur.hpp"
#include "store/lecture/analyse.hpp"
#include "store/format/enregistrement.hpp"
#include "terminal/equipe.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

namespace premiers {

using u64 = std::uint64_t;

namespace {

constexpr i64 octetsTrancheDefaut = i64{1} << 23;          // a slice of the list: 8 MiB
constexpr std::size_t entreesLot = std::size_t{1} << 15;   // records parsed at a time
constexpr std::size_t marge = 64;                          // slack after the read buffer
constexpr unsigned filsMax = 64;  // the check reads and generates: every core helps

using Clock = std::chrono::steady_clock;

// Reads up to n bytes at pos; the count read (short only at the end of the file), -1 on
// an I/O error.
i64 lireA(int fd, char* d, std::size_t n, i64 pos) {
  std::size_t fait = 0;
  while (fait < n) {
    ssize_t lu = ::pread(fd, d + fait, n - fait, static_cast<off_t>(pos + static_cast<i64>(fait)));
    if (lu < 0 && errno == EINTR) continue;
    if (lu < 0) return -1;
    if (lu == 0) break;
    fait += static_cast<std::size_t>(lu);
  }
  return static_cast<i64>(fait);
}

// The value of the one record of largeur bytes at c, or -1 when it is not exactly one.
i64 lireSeul(const char* c, std::size_t largeur) {
  const Enregistrement e = lireEnregistrement(c, c + largeur);
  return e.etat == Enregistrement::Etat::Entier && e.fin == c + largeur ? e.valeur : -1;
}

// The first wrong entry of a slice (rang 0: none).
struct Echec {
  i64 rang = 0;
  Preuve::Defaut defaut = Preuve::Defaut::Aucun;
  i64 lu = 0, attendu = 0;
};

struct Commun {
  int fd;
  i64 tenues;  // records to check: ranks 1 .. tenues
  u64 limite;  // no prime of these ranks lies above it
  std::vector<i64> bornes;  // slice s covers the ranks bornes[s] .. bornes[s + 1] - 1
  std::atomic<std::size_t> prochaine{0};
  std::atomic<i64> premierEchec{std::numeric_limits<i64>::max()};
  std::atomic<i64> fait{0};  // bytes checked
  std::mutex mx;
  Echec echec;  // the first one found, under mx
};

// Work space of one thread.
struct Atelier {
  arith::Generateur premiers;
  std::vector<char> octets;
  std::vector<i64> valeurs;
};

Echec echec(i64 rang, Preuve::Defaut d, i64 lu = 0, i64 attendu = 0) {
  return {rang, d, lu, attendu};
}

// Checks the ranks a .. b - 1: the entry before a is read first (2 for a = 1), and the
// primes come from just after it, so that every slice checks that its entries follow that
// one. Where the entry before is itself wrong, the slice before reports it.
Echec verifierTranche(Commun& c, Atelier& at, i64 a, i64 b) {
  using D = Preuve::Defaut;
  char petit[32];
  i64 rang = a;
  u64 precedent = 2;
  if (a == 1) {
    const i64 n = lireA(c.fd, petit, 2, 0);
    if (n < 0) return echec(1, D::Lecture);
    if (n < 2) return echec(1, D::Incomplete);
    if (petit[0] != '2' || petit[1] != ' ') return echec(1, D::Illisible, 0, 2);
    rang = 2;
  } else {
    const i64 debut = decalageDeRang(a - 1);
    const auto largeur = static_cast<std::size_t>(decalageDeRang(a) - debut);
    const i64 n = lireA(c.fd, petit, largeur, debut);
    if (n < 0) return echec(a - 1, D::Lecture);
    if (n < static_cast<i64>(largeur)) return echec(a - 1, D::Incomplete);
    const i64 v = lireSeul(petit, largeur);
    if (v < 0) return echec(a - 1, D::Illisible);
    if (v < 2 || static_cast<u64>(v) > c.limite) return echec(a - 1, D::Fausse, v);
    precedent = static_cast<u64>(v);
  }
  at.premiers.partir(precedent + 1, c.limite);
  while (rang < b) {
    if (rang > c.premierEchec.load(std::memory_order_relaxed)) return {};  // an earlier one is known
    const int chiffres = chiffresDeRang(rang);
    const auto largeur = static_cast<std::size_t>(chiffres + 1);
    const i64 finClasse = dernierRangAChiffres(chiffres) + 1;
    const auto m = static_cast<std::size_t>(
        std::min<i64>({b - rang, finClasse - rang, static_cast<i64>(entreesLot)}));
    const i64 debut = decalageDeRang(rang);
    const std::size_t voulus = m * largeur;
    if (at.octets.size() < voulus + marge) at.octets.assign(voulus + marge, 0);
    if (at.valeurs.size() < m) at.valeurs.resize(m);
    const i64 n = lireA(c.fd, at.octets.data(), voulus, debut);
    if (n < 0) return echec(rang, D::Lecture);
    // The list shrank from outside since its size was taken: it is now shorter.
    const auto entieres = static_cast<std::size_t>(n) / largeur;
    std::memset(at.octets.data() + n, 0, marge);
    const std::size_t lus = detail::analyserEnregistrements(
        chiffres, at.octets.data(), entieres, at.valeurs.data(), at.octets.data() + n + marge);
    for (std::size_t j = 0; j < lus; ++j) {
      const u64 p = at.premiers.suivant();
      if (p != static_cast<u64>(at.valeurs[j]))
        return echec(rang + static_cast<i64>(j), D::Fausse, at.valeurs[j], static_cast<i64>(p));
    }
    if (lus < m) {
      const i64 r = rang + static_cast<i64>(lus);
      if (lus < entieres) return echec(r, D::Illisible, 0, static_cast<i64>(at.premiers.suivant()));
      return echec(r, D::Incomplete);
    }
    rang += static_cast<i64>(m);
    c.fait.fetch_add(static_cast<i64>(voulus), std::memory_order_relaxed);
  }
  return {};
}

void travailler(Commun& c, const Suivi* suivi) {
  Atelier at;
  auto dernierSuivi = Clock::now();
  for (;;) {
    const std::size_t s = c.prochaine.fetch_add(1);
    if (s + 1 >= c.bornes.size()) return;
    const i64 a = c.bornes[s], b = c.bornes[s + 1];
    if (a > c.premierEchec.load()) return;  // slices come in order: the rest lies after it
    const Echec e = verifierTranche(c, at, a, b);
    if (e.rang != 0) {
      std::lock_guard<std::mutex> verrou(c.mx);
      if (c.echec.rang == 0 || e.rang < c.echec.rang) {
        c.echec = e;
        c.premierEchec.store(e.rang);
      }
    }
    if (suivi && *suivi && Clock::now() - dernierSuivi > std::chrono::milliseconds(100)) {
      dernierSuivi = Clock::now();
      (*suivi)(c.fait.load(), decalageDeRang(c.tenues + 1));
    }
  }
}

}  // namespace

i64 borneNiemePremier(i64 n) {
  // p(n) < n (ln n + ln ln n) for n >= 6 (Rosser and Schoenfeld); a margin for rounding.
  if (n < 6) return 13;
  const double x = static_cast<double>(n);
  const double b = x * (std::log(x) + std::log(std::log(x))) * (1 + 1e-9) + 64;
  if (b >= 9.2e18) return std::numeric_limits<i64>::max();
  return static_cast<i64>(b);
}

Preuve prouverListe(int fd, const Suivi& suivi, unsigned fils, i64 octetsTranche) {
  if (octetsTranche <= 0) octetsTranche = octetsTrancheDefaut;
  Preuve res;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    res.defaut = Preuve::Defaut::Lecture;
    return res;
  }
  res.taille = static_cast<i64>(st.st_size);
  res.tenues = enregistrementsTenus(res.taille);

  Commun c;
  c.fd = fd;
  c.tenues = res.tenues;
  c.limite = static_cast<u64>(borneNiemePremier(std::max<i64>(res.tenues, 1)));
  // Slices of about the same byte size, each starting on a record.
  for (i64 o = 0; res.tenues > 0 && o < res.taille; o += octetsTranche) {
    const i64 rg = o == 0 ? 1 : rangDeDecalage(o) + 1;
    if (rg > res.tenues) break;
    if (c.bornes.empty() || rg > c.bornes.back()) c.bornes.push_back(rg);
  }
  if (!c.bornes.empty()) c.bornes.push_back(res.tenues + 1);

  // No more workers than slices.
  Equipe equipe(static_cast<unsigned>(
      std::min<std::size_t>(fils ? fils : filsMax, std::max<std::size_t>(c.bornes.size(), 2) - 1)));
  equipe.chacun([&](unsigned travailleur) { travailler(c, travailleur == 0 ? &suivi : nullptr); });

  const Echec& e = c.echec;
  if (e.rang == 0) {
    res.saines = res.tenues;
    if (decalageDeRang(res.tenues + 1) != res.taille) res.defaut = Preuve::Defaut::Incomplete;
  } else {
    res.saines = e.rang - 1;
    res.defaut = e.defaut;
    res.lu = e.lu;
    res.attendu = e.attendu;
  }
  res.finSaine = decalageDeRang(res.saines + 1);
  if (res.saines > 0) {
    char petit[32] = {};
    const i64 debut = decalageDeRang(res.saines);
    const auto largeur = static_cast<std::size_t>(res.finSaine - debut);
    const i64 d = lireA(fd, petit, largeur, debut) == static_cast<i64>(largeur) ? lireSeul(petit, largeur) : -1;
    res.derniere = d > 0 ? d : 0;  // changed meanwhile: the caller sees a list it cannot trust
  }
  return res;
}

Suite ecrireSuite(i64 rang, i64 derniere, i64 jusqua, i64 valeurFin,
                  const std::function<bool(const char*, std::size_t, i64, i64)>& ecrire) {
  Suite s{rang, derniere, false};
  if (rang >= jusqua || derniere < 2) return s;
  arith::Generateur premiers(static_cast<u64>(derniere) + 1, static_cast<u64>(borneNiemePremier(jusqua)));
  constexpr std::size_t bloc = std::size_t{1} << 20;
  std::vector<char> texte(bloc + 24 + debordDecimal);
  std::size_t plein = 0;
  i64 rg = rang, dernier = derniere;
  auto livrer = [&] {
    if (plein == 0) return true;
    const bool ok = ecrire(texte.data(), plein, rg, dernier);
    plein = 0;
    if (ok) {
      s.rang = rg;
      s.dernier = dernier;
    }
    return ok;
  };
  while (rg < jusqua) {
    const u64 p = premiers.suivant();
    if (p == 0) break;  // cannot happen below the bound of the n-th prime
    if (valeurFin > 0 && p > static_cast<u64>(valeurFin)) break;
    char* d = ecrireDecimal(texte.data() + plein, static_cast<i64>(p));
    *d++ = ' ';
    plein = static_cast<std::size_t>(d - texte.data());
    ++rg;
    dernier = static_cast<i64>(p);
    if ((valeurFin > 0 && p == static_cast<u64>(valeurFin)) || plein >= bloc) {
      if (!livrer()) {
        s.interrompue = true;
        return s;
      }
      if (valeurFin > 0 && p == static_cast<u64>(valeurFin)) return s;
    }
  }
  if (!livrer()) s.interrompue = true;
  return s;
}

}  // namespace premiers
