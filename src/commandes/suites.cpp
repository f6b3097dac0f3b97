/// @file  suites.cpp
/// @brief k-tuplets from libprimesieve's counters and iterator, runs of a fixed difference
///        from the generator.
#include "commandes/suites.hpp"

#include "commandes/morceaux.hpp"

#include "arith/comptage.hpp"
#include "arith/generateur.hpp"
#include "terminal/avancement.hpp"

#include <primesieve.hpp>

#include <algorithm>
#include <charconv>
#include <iostream>
#include <string>
#include <vector>

namespace premiers::commandes {

namespace {

using u64 = std::uint64_t;

void ajouter(std::string& t, u64 v) {
  char c[24];
  t.append(c, std::to_chars(c, c + sizeof c, v).ptr);
}

void ecrire(std::string& t, bool tout = false) {
  if (!tout && t.size() < (1u << 16)) return;
  std::cout.write(t.data(), static_cast<std::streamsize>(t.size()));
  t.clear();
}

u64 compterBrut(int k, u64 a, u64 b) {
  switch (k) {
    case 2: return primesieve::count_twins(a, b);
    case 3: return primesieve::count_triplets(a, b);
    case 4: return primesieve::count_quadruplets(a, b);
    case 5: return primesieve::count_quintuplets(a, b);
    default: return primesieve::count_sextuplets(a, b);
  }
}

// The shapes of the k-tuplets: the offsets of their members from the first.
struct Forme {
  int k;
  u64 ecarts[6];
};
constexpr Forme formes[] = {
    {2, {0, 2}},           {3, {0, 2, 6}},           {3, {0, 4, 6}},
    {4, {0, 2, 6, 8}},     {5, {0, 2, 6, 8, 12}},    {5, {0, 4, 6, 10, 12}},
    {6, {0, 4, 6, 10, 12, 16}},
};

}  // namespace

u64 compterUplets(int k, u64 a, u64 b) {
  primesieve::set_num_threads(static_cast<int>(filsPourUsage(filsMorceaux)));
  // In pieces, for the progress line: a tuplet is counted in the piece of its first
  // member (each piece counted up to 16 numbers past its end, what lies wholly past it
  // taken off).
  // Only where the line is seen: each piece costs a sieve of the primes up to its root.
  const u64 piece = std::max<u64>(u64{1} << 32, (b - a) / 64 + 1);
  if (!avancementVisible() || b - a <= piece) return compterBrut(k, a, b);
  Avancement ligne("comptage des " + std::to_string(k) + "-uplets", static_cast<double>(b - a), "nombres");
  u64 total = 0;
  for (u64 debut = a;; debut += piece) {
    const u64 fin = b - debut < piece ? b : debut + piece - 1;
    const u64 bout = b - fin < 16 ? b : fin + 16;
    total += compterBrut(k, debut, bout);
    if (bout > fin) total -= compterBrut(k, fin + 1, bout);
    ligne.fait(static_cast<double>(fin - a));
    ligne.montrer();
    if (fin == b) break;
  }
  return total;
}

void listerUplets(int k, u64 a, u64 b) {
  arith::Generateur g(a, b);
  u64 fenetre[6];
  int vus = 0;
  std::string texte;
  Avancement ligne("liste des " + std::to_string(k) + "-uplets", static_cast<double>(b - a), "nombres");
  for (auto bloc = g.bloc(); !bloc.empty(); bloc = g.bloc()) {
    for (u64 p : bloc) {
      // The last k primes, oldest first.
      if (vus < k) {
        fenetre[vus++] = p;
      } else {
        std::copy(fenetre + 1, fenetre + k, fenetre);
        fenetre[k - 1] = p;
      }
      if (vus < k) continue;
      for (const Forme& f : formes) {
        if (f.k != k) continue;
        bool oui = true;
        for (int j = 1; j < k && oui; ++j) oui = fenetre[j] - fenetre[0] == f.ecarts[j];
        if (!oui) continue;
        texte += '(';
        for (int j = 0; j < k; ++j) {
          if (j) texte += ", ";
          ajouter(texte, fenetre[j]);
        }
        texte += ")\n";
      }
    }
    ecrire(texte);
    ligne.fait(static_cast<double>(bloc.back() - a));
  }
  ecrire(texte, true);
}

namespace {

// A piece's runs: the first one and the last one (the same when there is one), which may
// go on in the pieces around it, and how many of those between them hold l primes or more.
struct Runs {
  u64 premier = 0, dernier = 0;  // the piece's first and last primes (0: none)
  u64 debut = 0, fin = 0;        // the lengths of its first and last runs
  u64 entre = 0;                 // runs of l primes or more strictly between them
  bool une = true;               // one run only
};

Runs suitesDe(u64 ecart, u64 l, u64 a, u64 b) {
  Runs r;
  arith::Generateur g(a, b);
  u64 precedent = 0, longueur = 0;
  for (auto bloc = g.bloc(); !bloc.empty(); bloc = g.bloc()) {
    for (u64 p : bloc) {
      if (longueur > 0 && p - precedent == ecart) {
        ++longueur;
      } else if (longueur > 0) {
        if (r.une) {
          r.debut = longueur;
          r.une = false;
        } else if (longueur >= l) {
          ++r.entre;
        }
        longueur = 1;
      } else {
        r.premier = p;
        longueur = 1;
      }
      precedent = p;
    }
  }
  r.dernier = precedent;
  r.fin = longueur;
  if (r.une) r.debut = longueur;
  return r;
}

}  // namespace

u64 compterSuites(std::int64_t d, std::int64_t l, u64 a, u64 b) {
  const u64 ecart = static_cast<u64>(d), m = static_cast<u64>(l);
  const std::vector<Runs> pieces = enMorceaux<Runs>(a, b, filsMorceaux, "comptage des suites",
                                                    [&](u64 debut, u64 fin) { return suitesDe(ecart, m, debut, fin); });
  // The pieces joined: the run still open at the end of the pieces so far goes on into
  // the next one when the two primes around the cut are at the distance.
  u64 suites = 0, ouverte = 0, dernier = 0;
  for (const Runs& r : pieces) {
    if (r.premier == 0) continue;
    const bool suit = ouverte > 0 && r.premier - dernier == ecart;
    if (suit) {
      ouverte += r.debut;
    } else {
      suites += ouverte >= m;
      ouverte = r.debut;
    }
    if (!r.une) {
      suites += (ouverte >= m) + r.entre;
      ouverte = r.fin;
    }
    dernier = r.dernier;
  }
  return suites + (ouverte >= m);
}

void listerSuites(std::int64_t d, std::int64_t l, u64 a, u64 b) {
  arith::Generateur g(a, b);
  const u64 ecart = static_cast<u64>(d);
  const u64 m = static_cast<u64>(l);
  // The rank of the first prime at or above a.
  u64 rang = a > 2 ? static_cast<u64>(arith::pi(static_cast<std::int64_t>(a - 1))) : 0;
  std::vector<u64> suite;  // the run so far, up to m primes
  u64 egaux = 0, longueur = 0, precedent = 0;
  std::string texte;
  auto entree = [&](u64 r, u64 p) {
    texte += "   [ ";
    ajouter(texte, r);
    texte += " : ";
    ajouter(texte, p);
    texte += " ] ";
  };
  auto finir = [&] {
    if (longueur >= m) texte += '\n';
  };
  Avancement ligne("recherche des suites", static_cast<double>(b - a), "nombres");
  for (auto bloc = g.bloc(); !bloc.empty(); bloc = g.bloc()) {
    for (u64 p : bloc) {
      ++rang;
      if (longueur > 0 && p - precedent == ecart) {
        ++longueur;
        ++egaux;
        if (longueur < m) {
          suite.push_back(p);
        } else if (longueur == m) {
          suite.push_back(p);
          ajouter(texte, egaux - m + 2);
          texte += "  :  ";
          for (u64 j = 0; j < m; ++j) entree(rang - m + 1 + j, suite[j]);
        } else {
          entree(rang, p);
        }
      } else {
        finir();
        longueur = 1;
        suite.assign(1, p);
      }
      precedent = p;
    }
    ecrire(texte);
    ligne.fait(static_cast<double>(bloc.back() - a));
  }
  finir();
  ecrire(texte, true);
}

}  // namespace premiers::commandes
