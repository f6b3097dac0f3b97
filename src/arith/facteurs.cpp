/// @file  facteurs.cpp
/// @brief Big integers: below 2^64 the machine integers' own code (facteurs64.cpp); above,
///        trial division, then for each composite cofactor GMP-ECM level after level while
///        it costs under a third of the sieve's expected time, then the quadratic sieve,
///        PARI's factor as the last resort; every factor proven prime (PARI above 2^64).
#include "arith/facteurs.hpp"

#include "arith/ecm.hpp"
#include "arith/mpz.hpp"
#include "arith/pari.hpp"
#include "arith/siqs.hpp"
#include "base/echecs.hpp"
#include "base/espace.hpp"
#include "terminal/equipe.hpp"
#include "terminal/interruption.hpp"

#include <gmp.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

namespace premiers::arith {

namespace {


bool tientSur64(const NTL::ZZ& z) { return NTL::NumBits(z) <= 64; }

[[noreturn]] void echec(const std::string& texte) {
  throw erreur_calcul(calculEchoue("PARI", texte));
}

// z into a GMP integer, and back.
void versMpz(mpz_ptr r, const NTL::ZZ& z) {
  const std::vector<u64> m = versMots(z);
  mpz_import(r, m.size(), -1, sizeof(u64), 0, 0, m.data());
}

NTL::ZZ depuisMpz(mpz_srcptr v) {
  std::vector<u64> m((mpz_sizeinbase(v, 2) + 63) / 64);
  std::size_t n = 0;
  mpz_export(m.data(), &n, -1, sizeof(u64), 0, 0, v);
  return depuisMots(m.data(), n);
}

// The composites of more digits than this skip the sieve: ECM, then PARI.
constexpr long chiffresCrible = 100;
// Above the sieve's range, ECM up to the factors of this many digits before PARI.
constexpr int chiffresEcmSeul = 40;

double maintenant() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A proper factor of the odd composite c (c > 2^64, not a perfect power, no factor below
// 2^16), or 0 when only PARI is left.
NTL::ZZ unFacteur(const NTL::ZZ& c) {
  Mpz n, f;
  versMpz(n, c);
  const long chiffres = static_cast<long>(mpz_sizeinbase(n, 10));
  // Under a limit of the address space, each thread's own malloc arena (64 MiB reserved
  // at its first allocation) would take it all before the work does: the threads share
  // the main one there.
  struct rlimit lim;
  if (::getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) ::mallopt(M_ARENA_MAX, 1);
  Equipe equipe(coeurs());
  const bool crible = chiffres <= chiffresCrible;
  // ECM first: within a third of the sieve's expected time, or its levels up to
  // chiffresEcmSeul above the sieve's range.
  const double debut = maintenant();
  const double budget = crible ? siqs::tempsPrevu(static_cast<int>(chiffres), equipe.taille()) / 3 : 0;
  std::vector<ecm::Niveau> niveaux = {{15, 2000, 25}};
  for (const ecm::Niveau& v : ecm::niveaux()) niveaux.push_back(v);
  for (const ecm::Niveau& v : niveaux) {
    if (crible && maintenant() - debut >= budget) break;
    if (!crible && v.chiffres > chiffresEcmSeul) break;
    if (2 * v.chiffres > chiffres + 5) break;
    unsigned faites = 0;
    std::string erreur;
    const ecm::Issue issue = ecm::chercher(f, n, v.B1, v.courbes, equipe, crible ? debut + budget : 0, faites, erreur);
    if (issue == ecm::Issue::erreur) throw erreur_calcul(calculEchoue("GMP-ECM", erreur));
    if (issue == ecm::Issue::trouve && mpz_cmp_ui(f, 1) > 0 && mpz_cmp(f, n) < 0) return depuisMpz(f);
  }
  if (crible && siqs::factoriser(f, n, equipe)) return depuisMpz(f);
  return NTL::ZZ(0);
}

// c = r^k with k > 1 as large as possible: r in racine, k returned; 1 when c is no power.
long puissanceParfaite(const NTL::ZZ& c, NTL::ZZ& racine) {
  Mpz n, r;
  versMpz(n, c);
  if (!mpz_perfect_power_p(n)) return 1;
  const long bits = NTL::NumBits(c);
  for (long k = bits; k >= 2; --k)
    if (mpz_root(r, n, static_cast<unsigned long>(k))) {
      racine = depuisMpz(r);
      return k;
    }
  return 1;
}

// Every prime factor of c, times e, into facteurs: proven prime, composites split again.
void decomposerGrand(const NTL::ZZ& depart, std::map<NTL::ZZ, long>& facteurs) {
  std::vector<std::pair<NTL::ZZ, long>> pile{{depart, 1}};
  while (!pile.empty()) {
    verifierInterruption();
    auto [c, e] = pile.back();
    pile.pop_back();
    if (c <= 1) continue;
    if (tientSur64(c)) {
      for (const Facteur64& f : factoriser64(versU64(c))) facteurs[depuisU64(f.premier)] += f.exposant * e;
      continue;
    }
    if (estPremier(c)) {
      facteurs[c] += e;
      continue;
    }
    NTL::ZZ r;
    if (const long k = puissanceParfaite(c, r); k > 1) {
      pile.emplace_back(r, e * k);
      continue;
    }
    const NTL::ZZ f = unFacteur(c);
    if (f > 1) {
      pile.emplace_back(f, e);
      pile.emplace_back(c / f, e);
      continue;
    }
    // The last resort.
    std::vector<std::pair<pari::Mots, long>> parts;
    std::string erreur;
    if (!pari::factoriser(versMots(c), parts, erreur)) {
      verifierInterruption();  // stopped by Ctrl-C, not failed
      echec(erreur);
    }
    for (const auto& [p, x] : parts) facteurs[depuisMots(p.data(), p.size())] += x * e;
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

std::vector<Facteur> factoriser(const NTL::ZZ& n) {
  std::vector<Facteur> r;
  if (n <= 1) return r;
  if (tientSur64(n)) {
    for (const Facteur64& f : factoriser64(versU64(n))) r.push_back({depuisU64(f.premier), f.exposant});
    return r;
  }
  // Trial division by the primes below 2^16, then the cofactor.
  std::map<NTL::ZZ, long> facteurs;
  NTL::ZZ reste = n;
  for (long p = 2; p < (1 << 16) && reste > 1; p = p == 2 ? 3 : p + 2) {
    if (NTL::divide(reste, static_cast<long>(p)) == 0) continue;
    long e = 0;
    while (NTL::divide(reste, reste, p)) ++e;
    facteurs[NTL::ZZ(p)] += e;
  }
  sansManqueDeMemoire([&] { decomposerGrand(reste, facteurs); });
  for (const auto& [p, e] : facteurs) r.push_back({p, e});
  return r;
}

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

NTL::ZZ plusPetitFacteur(const NTL::ZZ& n) {
  if (tientSur64(n)) return depuisU64(plusPetitFacteur64(versU64(n)));
  if (!NTL::IsOdd(n)) return NTL::ZZ(2);
  return factoriser(n).front().premier;
}

}  // namespace premiers::arith
