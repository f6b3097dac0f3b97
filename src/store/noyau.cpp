/// @file  noyau.cpp
/// @brief The sieve kernel: pre-sieve pattern, blocked crossing off, bit scans.
#include "store/noyau.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace premiers::noyau {

namespace {

// Pre-sieve patterns: the odd multiples of a group of small primes repeat every product
// of the group's primes bits, and so (64 being prime to them) every product words. The
// first group fills the window, the others are and-ed into it, a word at a time.
struct Motif {
  std::vector<u64> premiers;
  std::vector<u64> mots;
};

const std::vector<Motif>& motifs() {
  static const std::vector<Motif> m = [] {
    std::vector<Motif> v;
    for (std::vector<u64> g : std::vector<std::vector<u64>>{
             {3, 5, 7, 11, 13}, {17, 19, 23}, {29, 31}, {37, 41}, {43, 47}, {53, 59}, {61, 67}}) {
      u64 periode = 1;
      for (u64 p : g) periode *= p;
      std::vector<u64> mots(periode, ~u64{0});
      for (u64 p : g)  // bit x stands for 1 + 2x; the odd multiples of p are p, 3p, 5p, ...
        for (u64 x = (p - 1) / 2; x < periode * 64; x += p) mots[x >> 6] &= ~(u64{1} << (x & 63));
      v.push_back({std::move(g), std::move(mots)});
    }
    return v;
  }();
  return m;
}

// Odd multiple of p at or after max(p * p, base), as a bit index of the window.
inline u64 premierIndice(u64 base, u64 p) {
  u64 s = std::max(p * p, base);
  u64 m = (s + p - 1) / p * p;
  if ((m & 1) == 0) m += p;
  return (m - base) / 2;
}

// Eight multiples in a row, j + r p for r = 0 .. 7, fall r q + (s + r m) / 8 bytes after
// byte j / 8, on bit (s + r m) % 8, where s = j % 8, q = p / 8 and m = p % 8; the next
// eight fall p bytes further. With s and m fixed at compile time the offsets are r q plus
// constants and the masks are immediates: eight byte ands per turn, nothing reloaded.
template <unsigned S, unsigned M>
unsigned char* barrerTours(unsigned char* b, const unsigned char* fin, u64 p) {
  const std::size_t q = static_cast<std::size_t>(p >> 3);
  const std::size_t dernier = 7 * q + ((S + 7 * M) >> 3);  // byte of the eighth multiple
  auto masque = [](unsigned x) { return static_cast<unsigned char>(~(1u << (x & 7))); };
  for (; b + dernier < fin; b += p) {
    b[(S + 0 * M) >> 3] &= masque(S + 0 * M);
    b[q + ((S + 1 * M) >> 3)] &= masque(S + 1 * M);
    b[2 * q + ((S + 2 * M) >> 3)] &= masque(S + 2 * M);
    b[3 * q + ((S + 3 * M) >> 3)] &= masque(S + 3 * M);
    b[4 * q + ((S + 4 * M) >> 3)] &= masque(S + 4 * M);
    b[5 * q + ((S + 5 * M) >> 3)] &= masque(S + 5 * M);
    b[6 * q + ((S + 6 * M) >> 3)] &= masque(S + 6 * M);
    b[7 * q + ((S + 7 * M) >> 3)] &= masque(S + 7 * M);
  }
  return b;
}

using Tours = unsigned char* (*)(unsigned char*, const unsigned char*, u64);

template <unsigned... X>
constexpr auto tableTours(std::integer_sequence<unsigned, X...>) {
  // entry 8 s + m, for the odd m only
  return std::array<Tours, sizeof...(X)>{((X & 1) ? &barrerTours<X / 8, X % 8> : nullptr)...};
}
constexpr auto tours = tableTours(std::make_integer_sequence<unsigned, 64>{});

// Crosses off the bits j, j + p, ... (p odd) below fin; returns the first index at or
// past fin. Whole groups of eight go while their last byte lies below fin's byte, then
// one multiple at a time.
inline u64 barrerJusqua(unsigned char* octets, u64 j, u64 fin, u64 p) {
  if (j + 7 * p < fin) {
    unsigned char* b = octets + (j >> 3);
    unsigned char* apres = tours[(j & 7) * 8 + (p & 7)](b, octets + (fin >> 3), p);
    j += static_cast<u64>(apres - b) * 8;
  }
  for (; j < fin; j += p) octets[j >> 3] &= static_cast<unsigned char>(~(1u << (j & 7)));
  return j;
}

}  // namespace

void preCribler(u64* mots, std::size_t nbBits, u64 base) {
  preCriblerJusqua(mots, nbBits, base, prePremierMax);
}

void preCriblerJusqua(u64* mots, std::size_t nbBits, u64 base, u64 limite) {
  const std::size_t nbMots = motsPour(nbBits);
  const u64 w0 = (base - 1) / 128;  // the window's first word, counted from the number 1
  const std::vector<Motif>& ms = motifs();
  std::vector<u64> restants;  // primes up to limite of the groups not applied
  if (limite >= prePremierMax) {
    // Every pattern at once: each word is the and of the patterns' words, written
    // once, in runs where no pattern wraps around.
    constexpr std::size_t nbMotifs = 7;
    const u64* src[nbMotifs];
    std::size_t reste[nbMotifs];  // words left before each pattern wraps
    for (std::size_t x = 0; x < nbMotifs; ++x) {
      std::size_t periode = ms[x].mots.size();
      std::size_t q = static_cast<std::size_t>(w0 % periode);
      src[x] = ms[x].mots.data() + q;
      reste[x] = periode - q;
    }
    for (std::size_t t = 0; t < nbMots;) {
      std::size_t n = nbMots - t;
      for (std::size_t x = 0; x < nbMotifs; ++x) n = std::min(n, reste[x]);
      u64* dst = mots + t;
      for (std::size_t y = 0; y < n; ++y)
        dst[y] = src[0][y] & src[1][y] & src[2][y] & src[3][y] & src[4][y] & src[5][y] & src[6][y];
      t += n;
      for (std::size_t x = 0; x < nbMotifs; ++x) {
        src[x] += n;
        reste[x] -= n;
        if (reste[x] == 0) {
          src[x] = ms[x].mots.data();
          reste[x] = ms[x].mots.size();
        }
      }
    }
  } else {
    bool premier = true;
    for (const Motif& m : ms) {
      if (m.premiers.back() > limite) {
        for (u64 p : m.premiers)
          if (p <= limite) restants.push_back(p);
        if (premier) std::memset(mots, 0xff, nbMots * sizeof(u64));
        premier = false;
        continue;
      }
      const std::size_t periode = m.mots.size();
      std::size_t q = static_cast<std::size_t>(w0 % periode);
      for (std::size_t t = 0; t < nbMots;) {
        std::size_t n = std::min(nbMots - t, periode - q);
        if (premier) {
          std::memcpy(mots + t, m.mots.data() + q, n * sizeof(u64));
        } else {
          const u64* src = m.mots.data() + q;
          u64* dst = mots + t;
          for (std::size_t x = 0; x < n; ++x) dst[x] &= src[x];
        }
        t += n;
        q = 0;
      }
      premier = false;
    }
  }
  if (base == 1) {  // the window holds the pattern primes themselves: they stay, 1 goes
    for (const Motif& m : motifs())
      for (u64 p : m.premiers)
        if (p <= limite && (p - 1) / 2 < nbBits) mots[(p - 1) / 128] |= u64{1} << (((p - 1) / 2) & 63);
    mots[0] &= ~u64{1};
  }
  if (nbBits % 64) mots[nbMots - 1] &= (u64{1} << (nbBits % 64)) - 1;
  for (u64 p : restants) barrer(mots, nbBits, base, p);
}

void cribler(u64* mots, std::size_t nbBits, u64 base, const u32* premiers, std::size_t nombre,
             std::vector<u32>& decalages) {
  if (nbBits == 0) return;
  const u64 dernier = base + 2 * (nbBits - 1);
  auto* octets = reinterpret_cast<unsigned char*>(mots);
  // Primes with several multiples per block go block by block; the others cross the
  // whole window at once (a few multiples each).
  std::size_t debut = 0;
  while (debut < nombre && premiers[debut] <= prePremierMax) ++debut;
  std::size_t finPetits = debut;
  while (finPetits < nombre && premiers[finPetits] < bitsBloc &&
         u64{premiers[finPetits]} * premiers[finPetits] <= dernier)
    ++finPetits;
  decalages.resize(finPetits - debut);
  for (std::size_t x = debut; x < finPetits; ++x)
    decalages[x - debut] = static_cast<u32>(premierIndice(base, premiers[x]));
  for (std::size_t bloc = 0; bloc < nbBits; bloc += bitsBloc) {
    u64 fin = std::min<u64>(bloc + bitsBloc, nbBits);
    for (std::size_t x = debut; x < finPetits; ++x) {
      u64 j = decalages[x - debut];
      if (j < fin) decalages[x - debut] = static_cast<u32>(barrerJusqua(octets, j, fin, premiers[x]));
    }
  }
  for (std::size_t x = finPetits; x < nombre; ++x) {
    u64 p = premiers[x];
    if (p * p > dernier) break;
    barrerJusqua(octets, premierIndice(base, p), nbBits, p);
  }
}

void barrer(u64* mots, std::size_t nbBits, u64 base, u64 p) {
  if (nbBits == 0 || p * p > base + 2 * (nbBits - 1)) return;
  barrerJusqua(reinterpret_cast<unsigned char*>(mots), premierIndice(base, p), nbBits, p);
}

void effacerAvant(u64* mots, std::size_t j) {
  std::size_t w = j >> 6;
  std::memset(mots, 0, w * sizeof(u64));
  if (j & 63) mots[w] &= ~((u64{1} << (j & 63)) - 1);
}

std::size_t suivantPose(const u64* mots, std::size_t nbBits, std::size_t j) {
  if (j >= nbBits) return nbBits;
  std::size_t nbMots = motsPour(nbBits);
  std::size_t w = j >> 6;
  u64 x = mots[w] & (~u64{0} << (j & 63));
  while (x == 0) {
    if (++w == nbMots) return nbBits;
    x = mots[w];
  }
  std::size_t r = w * 64 + static_cast<std::size_t>(std::countr_zero(x));
  return r < nbBits ? r : nbBits;
}

std::size_t precedentPose(const u64* mots, std::size_t nbBits, std::size_t j) {
  if (nbBits == 0) return nbBits;
  if (j >= nbBits) j = nbBits - 1;
  std::size_t w = j >> 6;
  u64 x = mots[w];
  if ((j & 63) != 63) x &= (u64{1} << ((j & 63) + 1)) - 1;
  while (x == 0) {
    if (w == 0) return nbBits;
    x = mots[--w];
  }
  return w * 64 + 63 - static_cast<std::size_t>(std::countl_zero(x));
}

namespace {

template <class Compter>
u64 sommer(const u64* mots, std::size_t nbMots, Compter compter) {
  u64 n = 0;
  for (std::size_t w = 0; w < nbMots; ++w) n += static_cast<u64>(compter(mots[w]));
  return n;
}

// The processor's population count instruction, where it has one.
__attribute__((target("popcnt"))) u64 compterPopcnt(const u64* mots, std::size_t nbMots) {
  return sommer(mots, nbMots, [](u64 x) { return __builtin_popcountll(x); });
}

}  // namespace

u64 compterPoses(const u64* mots, std::size_t nbBits) {
  static const bool popcnt = __builtin_cpu_supports("popcnt");
  std::size_t nbMots = motsPour(nbBits);
  if (popcnt) return compterPopcnt(mots, nbMots);
  return sommer(mots, nbMots, [](u64 x) { return std::popcount(x); });
}

}  // namespace premiers::noyau
