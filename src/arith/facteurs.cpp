/// @file  facteurs.cpp
/// @brief Below 2^64: trial division by the first primes, then Pollard-Brent splits with
///        FLINT's deterministic primality test on each part, FLINT's full n_factor when a
///        split fails. Above: PARI, with NTL <-> PARI conversion through 64-bit words.
#include "arith/facteurs.hpp"

#include "arith/pari.hpp"
#include "base/echecs.hpp"
#include "terminal/interruption.hpp"

#include <flint/flint.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <string>

namespace premiers::arith {

namespace {

constexpr u64 max64 = ~u64{0};

bool tientSur64(const NTL::ZZ& z) { return NTL::NumBits(z) <= 64; }

[[noreturn]] void echec(const std::string& texte) {
  throw erreur_calcul(calculEchoue("PARI", texte));
}

flint_rand_t& alea() {
  static flint_rand_t etat;
  static bool pret = false;
  if (!pret) {
    flint_randinit(etat);
    pret = true;
  }
  return etat;
}

// Splits n (composite, no factor among the trial primes) into its prime factors, each
// once per multiplicity, into sortie.
void decomposer64(u64 n, std::vector<u64>& sortie) {
  std::vector<u64> pile{n};
  while (!pile.empty()) {
    u64 x = pile.back();
    pile.pop_back();
    if (x == 1) continue;
    if (n_is_prime(x)) {
      sortie.push_back(x);
      continue;
    }
    ulong d = 0;
    if (n_factor_pollard_brent(&d, alea(), x, 8, 1 << 20) && d > 1 && d < x) {
      pile.push_back(d);
      pile.push_back(x / d);
      continue;
    }
    // The rare number where the random walks fail (or a prime power): the full factoriser.
    n_factor_t f;
    n_factor_init(&f);
    n_factor(&f, x, 1);
    for (int j = 0; j < f.num; ++j)
      for (int e = 0; e < static_cast<int>(f.exp[j]); ++e) sortie.push_back(f.p[j]);
  }
}

}  // namespace

u64 versU64(const NTL::ZZ& z) { return static_cast<u64>(NTL::to_ulong(z)); }

i64 versI64(const NTL::ZZ& z) { return static_cast<i64>(NTL::to_long(z)); }

u128 versU128(const NTL::ZZ& z) {
  return (static_cast<u128>(NTL::to_ulong(z >> 64)) << 64) | NTL::to_ulong(NTL::trunc_ZZ(z, 64));
}

NTL::ZZ depuisU64(u64 v) { return NTL::conv<NTL::ZZ>(static_cast<unsigned long>(v)); }

NTL::ZZ depuisI64(i64 v) { return NTL::conv<NTL::ZZ>(static_cast<long>(v)); }

NTL::ZZ depuisU128(u128 v) {
  return (depuisU64(static_cast<u64>(v >> 64)) << 64) + depuisU64(static_cast<u64>(v));
}

std::vector<u64> versMots(const NTL::ZZ& z) {
  const long octets = NTL::NumBytes(z);
  std::vector<u64> m(static_cast<std::size_t>((octets + 7) / 8), 0);
  if (m.empty()) return m;
  std::vector<unsigned char> b(m.size() * 8, 0);
  NTL::BytesFromZZ(b.data(), z, static_cast<long>(b.size()));
  for (std::size_t j = 0; j < m.size(); ++j)
    for (int o = 7; o >= 0; --o) m[j] = (m[j] << 8) | b[j * 8 + static_cast<std::size_t>(o)];
  return m;
}

NTL::ZZ depuisMots(const u64* mots, std::size_t nombre) {
  std::vector<unsigned char> b(nombre * 8);
  for (std::size_t j = 0; j < nombre; ++j)
    for (int o = 0; o < 8; ++o) b[j * 8 + static_cast<std::size_t>(o)] = static_cast<unsigned char>(mots[j] >> (8 * o));
  return NTL::ZZFromBytes(b.data(), static_cast<long>(b.size()));
}

std::vector<Facteur64> factoriser64(u64 n) {
  std::vector<Facteur64> r;
  if (n <= 1) return r;
  // The small primes first, by FLINT's table (the cofactor comes back).
  n_factor_t f;
  n_factor_init(&f);
  const u64 reste = n_factor_trial(&f, n, 300);  // the primes below 2000
  std::vector<u64> premiers;
  for (int j = 0; j < f.num; ++j)
    for (int e = 0; e < static_cast<int>(f.exp[j]); ++e) premiers.push_back(f.p[j]);
  if (reste != 1) decomposer64(reste, premiers);
  std::sort(premiers.begin(), premiers.end());
  for (u64 p : premiers) {
    if (!r.empty() && r.back().premier == p)
      ++r.back().exposant;
    else
      r.push_back({p, 1});
  }
  return r;
}

std::vector<Facteur> factoriser(const NTL::ZZ& n) {
  std::vector<Facteur> r;
  if (n <= 1) return r;
  if (tientSur64(n)) {
    for (const Facteur64& f : factoriser64(versU64(n))) r.push_back({depuisU64(f.premier), f.exposant});
    return r;
  }
  std::vector<std::pair<pari::Mots, long>> facteurs;
  std::string erreur;
  if (!pari::factoriser(versMots(n), facteurs, erreur)) {
    verifierInterruption();  // stopped by Ctrl-C, not failed
    echec(erreur);
  }
  for (const auto& [p, e] : facteurs) r.push_back({depuisMots(p.data(), p.size()), e});
  return r;
}

bool estPremier64(u64 n) { return n >= 2 && n_is_prime(n); }

bool estPremier(const NTL::ZZ& n) {
  if (n < 2) return false;
  if (tientSur64(n)) return estPremier64(versU64(n));
  std::string erreur;
  const int v = pari::estPremier(versMots(n), erreur);
  if (v < 0) {
    verifierInterruption();
    echec(erreur);
  }
  return v == 1;
}

u64 premierApres(u64 n) {
  if (n >= max64 - 58) return 0;  // the largest 64-bit prime is 2^64 - 59
  return n_nextprime(n, 1);
}

u64 plusPetitFacteur64(u64 n) {
  if (n % 2 == 0) return 2;
  return factoriser64(n).front().premier;
}

NTL::ZZ plusPetitFacteur(const NTL::ZZ& n) {
  if (tientSur64(n)) return depuisU64(plusPetitFacteur64(versU64(n)));
  if (!NTL::IsOdd(n)) return NTL::ZZ(2);
  return factoriser(n).front().premier;
}

}  // namespace premiers::arith
