/// @file  facteurs.cpp
/// @brief Big integers: below 2^64 the machine integers' own code (facteurs64.cpp), above
///        PARI, with NTL <-> PARI conversion through 64-bit words.
#include "arith/facteurs.hpp"

#include "arith/pari.hpp"
#include "base/echecs.hpp"
#include "terminal/interruption.hpp"

#include <string>

namespace premiers::arith {

namespace {


bool tientSur64(const NTL::ZZ& z) { return NTL::NumBits(z) <= 64; }

[[noreturn]] void echec(const std::string& texte) {
  throw erreur_calcul(calculEchoue("PARI", texte));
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
  std::vector<std::pair<pari::Mots, long>> facteurs;
  std::string erreur;
  if (!pari::factoriser(versMots(n), facteurs, erreur)) {
    verifierInterruption();  // stopped by Ctrl-C, not failed
    echec(erreur);
  }
  for (const auto& [p, e] : facteurs) r.push_back({depuisMots(p.data(), p.size()), e});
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
