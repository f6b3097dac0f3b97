/// @file  siqs_releves.cpp
/// @brief The gathering: the workers handed polynomials until there are enough relations,
///        the cycles of the large primes made into rows of the matrix, the dependencies
///        turned into a factor; the factor base made smaller where the address space is
///        short; the sieve's expected time.
#include "arith/siqs_crible.hpp"

#include "terminal/avancement.hpp"
#include "terminal/equipe.hpp"
#include "terminal/interruption.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace premiers::arith::siqs {

namespace {

// The rows of the matrix: each full relation, and each cycle of the graph of the large
// primes (a vertex a large prime, 1 the vertex 0, an edge a relation): a spanning forest,
// then each edge outside it closes the cycle of its two tree paths.
std::vector<std::vector<u32>> cyclesEnLignes(const Crible& c) {
  std::vector<std::vector<u32>> lignes;
  const u32 nbSommets = static_cast<u32>(c.parent.size());
  std::vector<std::pair<u32, u32>> aretes;  // the vertices of each partial relation
  std::vector<u32> releveDe;
  std::unordered_map<u64, u32> const& s = c.sommets;
  auto sommet = [&](u64 v) -> u32 { return v == 1 ? 0 : s.at(v); };
  for (u32 i = 0; i < c.releves.size(); ++i) {
    const u64* grands = c.releves.grands(i);
    if (grands[0] == 1 && grands[1] == 1) {
      lignes.push_back({i});
      continue;
    }
    aretes.emplace_back(sommet(grands[0]), sommet(grands[1]));
    releveDe.push_back(i);
  }
  // Adjacency lists (CSR).
  std::vector<u32> debut(nbSommets + 1, 0);
  for (auto [a, b] : aretes) {
    ++debut[a + 1];
    if (a != b) ++debut[b + 1];
  }
  for (u32 v = 0; v < nbSommets; ++v) debut[v + 1] += debut[v];
  std::vector<u32> voisins(debut[nbSommets]), place(debut.begin(), debut.end() - 1);
  for (u32 e = 0; e < aretes.size(); ++e) {
    auto [a, b] = aretes[e];
    voisins[place[a]++] = e;
    if (a != b) voisins[place[b]++] = e;
  }
  constexpr u32 aucun = ~0u;
  std::vector<u32> pere(nbSommets, aucun), areteDuPere(nbSommets, aucun), profondeur(nbSommets, 0);
  std::vector<char> dansArbre(aretes.size(), 0);
  std::vector<u32> file;
  for (u32 racine = 0; racine < nbSommets; ++racine) {
    if (pere[racine] != aucun) continue;
    pere[racine] = racine;
    file.assign(1, racine);
    for (std::size_t t = 0; t < file.size(); ++t) {
      const u32 v = file[t];
      for (u32 k = debut[v]; k < debut[v + 1]; ++k) {
        const u32 e = voisins[k];
        const u32 w = aretes[e].first == v ? aretes[e].second : aretes[e].first;
        if (pere[w] != aucun) continue;
        pere[w] = v;
        areteDuPere[w] = e;
        profondeur[w] = profondeur[v] + 1;
        dansArbre[e] = 1;
        file.push_back(w);
      }
    }
  }
  for (u32 e = 0; e < aretes.size(); ++e) {
    if (dansArbre[e]) continue;
    std::vector<u32> cycle{releveDe[e]};
    u32 a = aretes[e].first, b = aretes[e].second;
    while (a != b) {
      if (profondeur[a] < profondeur[b]) std::swap(a, b);
      cycle.push_back(releveDe[areteDuPere[a]]);
      a = pere[a];
    }
    lignes.push_back(std::move(cycle));
  }
  return lignes;
}

bool combiner(mpz_t facteur, const Crible& c) {
  const std::vector<std::vector<u32>> lignes = cyclesEnLignes(c);
  verifierInterruption();
  std::vector<std::vector<u32>> colonnes(lignes.size());
  for (std::size_t l = 0; l < lignes.size(); ++l)
    for (u32 r : lignes[l]) c.releves.facteurs(r, colonnes[l]);
  const auto deps = dependances(colonnes, c.taille, 64);
  colonnes = {};
  std::vector<u32> choisis;
  std::vector<Releve> utiles;
  std::unordered_map<u32, u32> place;
  for (const auto& d : deps) {
    verifierInterruption();
    // The relations of the dependency taken out of the store, numbered in their order.
    choisis.clear();
    utiles.clear();
    place.clear();
    for (u32 l : d)
      for (u32 r : lignes[l]) {
        const auto [it, neuf] = place.try_emplace(r, static_cast<u32>(utiles.size()));
        if (neuf) utiles.push_back(c.releves.releve(r));
        choisis.push_back(it->second);
      }
    if (racine(facteur, c.n, utiles, choisis, c.p)) return true;
  }
  return false;
}

}  // namespace

double tempsPrevu(int chiffres, unsigned fils) {
  // One thread, seconds, by digits (measured here); the threads divide it.
  static constexpr double uneFil[][2] = {{20, 0.005}, {30, 0.01}, {40, 0.03}, {50, 0.15},
                                         {60, 1.2},   {70, 10.5}, {80, 100}, {90, 800},
                                         {100, 6000}};
  double t = uneFil[0][1];
  for (std::size_t i = 1; i < std::size(uneFil); ++i) {
    if (chiffres <= uneFil[i][0]) {
      const double a = uneFil[i - 1][0], b = uneFil[i][0];
      t = std::exp(std::log(uneFil[i - 1][1]) + (chiffres - a) / (b - a) * (std::log(uneFil[i][1]) - std::log(uneFil[i - 1][1])));
      break;
    }
    t = uneFil[i][1];
  }
  return t / std::max(1u, fils);
}

namespace {

// One try of the sieve with the base partBase of the table's.
bool essayer(mpz_t facteur, mpz_srcptr n, Equipe& equipe, double partBase) {
  auto c = std::make_unique<Crible>();
  if (preparer(*c, n, facteur, partBase)) return true;
  std::vector<PosteUnique> postes(equipe.taille());
  Avancement avancement("crible quadratique", static_cast<double>(c->voulues), "relations");
  const std::thread::id appelant = std::this_thread::get_id();
  std::int64_t suivant = 0;
  for (int tour = 0; tour < 4; ++tour) {
    // The A handed out until there are enough relations (the stop), or until no new
    // A can be found.
    std::atomic<int> sansA{0};
    bool epuise = false;
    const std::int64_t lot = std::int64_t{1} << 40;
    equipe.pour(lot, [&](unsigned travailleur, std::int64_t i) {
      if (!postes[travailleur]) postes[travailleur] = nouveauPoste(*c);
      Poste& poste = *postes[travailleur];
      if (traiterA(*c, poste, equipe, suivant + i)) {
        sansA.store(0);
      } else if (sansA.fetch_add(1) > 64) {
        std::lock_guard<std::mutex> v(c->m);
        epuise = true;
        equipe.arreter();
      }
      if (std::this_thread::get_id() == appelant) {
        std::lock_guard<std::mutex> v(c->m);
        avancement.fait(static_cast<double>(c->completes + c->cycles));
        avancement.montrer();
      }
    });
    verifierInterruption();
    suivant += lot;
    if (!c->assez.load()) {
      std::lock_guard<std::mutex> v(c->m);
      if (epuise) return false;  // no A left to try
    }
    // The workers' buckets and roots are not needed by the matrix step, whose child
    // process would hold them too: freed, and made again if more relations are needed.
    for (auto& poste : postes) poste.reset();
    if (combiner(facteur, *c)) return true;
    // Not enough independent dependencies: more relations.
    c->voulues += c->taille / 10 + 50;
    c->assez.store(false);
  }
  return false;
}


// The address space that RLIMIT_AS still leaves, in bytes (infinity without a limit).
double espaceLibre() {
  struct rlimit lim;
  if (::getrlimit(RLIMIT_AS, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return HUGE_VAL;
  long pages = 0;
  std::ifstream statm("/proc/self/statm");
  statm >> pages;
  return static_cast<double>(lim.rlim_cur) - static_cast<double>(pages) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// The sieve's peak of memory for a base of `base` primes on `postes` workers, in bytes
// (measured): the relations kept (about 15 a prime with the double large primes, 8
// without) and their graph, the dense matrix (in the child that solves it, three times
// its bits), each worker's roots and buckets, and a margin for the program's own.
double memoirePrevue(double base, bool doubles, unsigned postes) {
  const double releves = base * (doubles ? 15 : 8) * octetsParReleve;
  const double matrice = 3 * base * base / 8;
  const double poste = (256 << 10) + 40 * base;
  return releves + matrice + postes * poste + (4 << 20);
}

}  // namespace

bool factoriser(mpz_t facteur, mpz_srcptr n, Equipe& equipe) {
  // Under a small address space the base shrinks until its estimate fits (the relations
  // and the matrix grow with it); a try that runs out of memory all the same tries again
  // with a smaller one, down to the floor.
  const double chiffres = static_cast<double>(mpz_sizeinbase(n, 10));
  const double base = reglage(chiffres).base;
  const bool doubles = chiffres >= chiffresDoubles;
  const double libre = espaceLibre();
  double part = 1;
  while (base * part > basePlancher && memoirePrevue(base * part, doubles, equipe.taille()) > libre) part *= 0.8;
  for (;;) {
    try {
      return essayer(facteur, n, equipe, part);
    } catch (const std::bad_alloc&) {
      if (base * part <= basePlancher) throw;
    }
    part *= 0.6;
  }
}

}  // namespace premiers::arith::siqs
