/// @file  siqs_crible.hpp
/// @brief What the sieve's parts share: the word types, the block's constants, the
///        number type, the relations gathered and the sieve's state (the factor base, the
///        parameters, the relations and their cycles), the workers' state behind a handle.
#ifndef PREMIERS_ARITH_SIQS_CRIBLE_HPP
#define PREMIERS_ARITH_SIQS_CRIBLE_HPP

#include "arith/mpz.hpp"
#include "arith/siqs.hpp"

#include <gmp.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

namespace premiers::arith::siqs {

using u32 = std::uint32_t;
using u64 = std::uint64_t;
__extension__ using u128 = unsigned __int128;

constexpr u32 tailleBloc = 32768;  // bytes of one sieve block: the first-level cache
constexpr int bitsBloc = 15;
constexpr u32 loin = 0x40000000;  // a root that is never reached (the primes of A)
constexpr u32 maxBase = (1u << (32 - bitsBloc)) - 1;

// a b and b^e modulo m < 2^64.
inline u64 mulmod(u64 a, u64 b, u64 m) { return static_cast<u64>(static_cast<u128>(a) * b % m); }

inline u64 puissance(u64 b, u64 e, u64 m) {
  u64 r = 1 % m;
  b %= m;
  while (e) {
    if (e & 1) r = mulmod(r, b, m);
    b = mulmod(b, b, m);
    e >>= 1;
  }
  return r;
}

// The inverse of a modulo the prime p.
u32 inverse(u32 a, u32 p);

// The parameters by size: factor base, sieve blocks (both sides), large prime bound as
// a multiple of the largest prime of the base, the double large primes.
struct Reglage {
  double chiffres;
  double base;
  double blocs;
  double multGrand;
};
Reglage reglage(double chiffres);

// The double large primes from this size on (measured: a gain from 70 digits on).
constexpr double chiffresDoubles = 68;
// The bytes of one relation kept, with its share of the graph of the large primes.
constexpr double octetsParReleve = 220;

// The smallest factor base the sieve falls back to under a small address space.
constexpr double basePlancher = 300;

// The relations gathered, compactly: a header each, and their factor indices and the
// limbs of |Y| side by side in one store of pieces (no copy as it grows, no allocation
// of their own): about two thirds of the memory of a Releve each.
class Releves {
 public:
  void ajouter(const Releve& r) {
    Entete e;
    e.grands[0] = r.grands[0];
    e.grands[1] = r.grands[1];
    e.debut = donnees_.size();
    e.facteurs = static_cast<std::uint16_t>(r.facteurs.size());
    e.limbes = static_cast<std::uint8_t>(r.y.size());
    e.negatif = r.negatif;
    donnees_.insert(donnees_.end(), r.facteurs.begin(), r.facteurs.end());
    for (mp_limb_t l : r.y) {
      donnees_.push_back(static_cast<u32>(l));
      donnees_.push_back(static_cast<u32>(static_cast<u64>(l) >> 32));
    }
    entetes_.push_back(e);
  }
  std::size_t size() const { return entetes_.size(); }
  const u64* grands(std::size_t i) const { return entetes_[i].grands; }
  // Relation i's factor indices, appended to v.
  void facteurs(std::size_t i, std::vector<u32>& v) const {
    const Entete& e = entetes_[i];
    v.insert(v.end(), donnees_.begin() + static_cast<std::ptrdiff_t>(e.debut),
             donnees_.begin() + static_cast<std::ptrdiff_t>(e.debut + e.facteurs));
  }
  Releve releve(std::size_t i) const {
    const Entete& e = entetes_[i];
    Releve r;
    facteurs(i, r.facteurs);
    r.grands[0] = e.grands[0];
    r.grands[1] = e.grands[1];
    r.negatif = e.negatif;
    for (std::size_t k = 0; k < e.limbes; ++k) {
      const u64 bas = donnees_[e.debut + e.facteurs + 2 * k], haut = donnees_[e.debut + e.facteurs + 2 * k + 1];
      r.y.push_back(static_cast<mp_limb_t>(bas | (haut << 32)));
    }
    return r;
  }

 private:
  struct Entete {
    u64 grands[2];
    u64 debut;                // of its data in donnees_
    std::uint16_t facteurs;   // indices, with multiplicity
    std::uint8_t limbes;      // of |Y|
    bool negatif;
  };
  std::deque<Entete> entetes_;
  std::deque<u32> donnees_;
};

// Everything the workers share: the number, the factor base, the parameters, the
// relations gathered so far and their cycles.
struct Crible {
  Mpz n, kn;
  u32 k = 1;
  std::vector<u32> p;     // index 0: -1 (value 1), index 1: 2, then odd primes
  std::vector<u32> t;     // a square root of kN modulo p
  std::vector<std::uint8_t> lg;  // scaled logarithms
  std::vector<u32> inv, lim;     // d divisible by p[i] when d inv[i] <= lim[i] (mod 2^32)
  u32 taille = 0;         // primes in the base (with -1)
  u32 debutCrible = 2;    // first sieved index
  u32 debutGrand = 0;     // first index above a block (bucket sieve)
  u32 blocs = 1;          // blocks of the interval [-M, M)
  u32 M = 0;
  std::uint8_t initial = 0;  // the byte every position starts from (128 - threshold)
  double echelle = 1;        // of the logarithms: a byte's unit is 1 / echelle bits
  double bitsReste = 64;     // a candidate whose rest may have more bits is given up
  u64 grand1 = 0;         // a single large prime below this
  u64 grand2 = 0;         // a double large prime cofactor below this (0: none)
  // The polynomials' A: s primes of the base taken in [qmin, qmax).
  u32 s = 2, qmin = 2, qmax = 3;
  double cibleLog = 0;    // log2 of the ideal A
  u64 graine = 0;

  // What the workers bring.
  std::mutex m;
  Releves releves;
  std::set<std::vector<u32>> dejaA;
  std::unordered_map<u64, u32> sommets;  // a large prime -> its vertex (0: the value 1)
  std::vector<u32> parent;               // union-find over the vertices
  u64 completes = 0, cycles = 0;
  u64 voulues = 0;
  std::atomic<bool> assez{false};
  std::atomic<u64> polynomes{0};

  u32 trouver(u32 x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  }
  u32 sommet(u64 v) {
    if (v == 1) return 0;
    auto [it, neuf] = sommets.try_emplace(v, static_cast<u32>(parent.size()));
    if (neuf) parent.push_back(it->second);
    return it->second;
  }
  // Under m: one relation more, and whether it closes a cycle.
  void ajouter(Releve&& r) {
    if (r.grands[0] == 1 && r.grands[1] == 1) {
      ++completes;
    } else {
      const u32 a = trouver(sommet(r.grands[0]));
      const u32 b = trouver(sommet(r.grands[1]));
      if (a == b)
        ++cycles;
      else
        parent[a] = b;
    }
    releves.ajouter(r);
  }
};

// The factor base and the parameters for n, the base partBase of the table's; a factor of
// n found on the way goes to facteur (true).
bool preparer(Crible& c, mpz_srcptr n, mpz_t facteur, double partBase);

// One worker's state (the roots of the current polynomial, the buckets, the block), made
// for a prepared sieve.
struct Poste;
struct LibererPoste {
  void operator()(Poste* p) const;
};
using PosteUnique = std::unique_ptr<Poste, LibererPoste>;
PosteUnique nouveauPoste(const Crible& c);

// One polynomial A and all its B, on one worker; false when no new A could be found.
bool traiterA(Crible& c, Poste& poste, Equipe& equipe, std::int64_t indice);

}  // namespace premiers::arith::siqs

#endif
