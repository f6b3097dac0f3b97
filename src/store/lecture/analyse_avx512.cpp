/// @file  analyse_avx512.cpp
/// @brief The AVX-512 record kernel: four records of 1 to 15 digits a step, the AVX2
///        kernel's way on 512-bit vectors.
#include "store/lecture/analyse.hpp"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "store/lecture/analyse_vecteur.hpp"

#include <immintrin.h>

#include <cstdint>

namespace premiers::detail {

// GCC 12 flags the undefined upper parts that its own AVX-512 intrinsics start from.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Puts each record in its own 128-bit lane, since the shuffle and the pack work inside lanes, so
// one set of masks and multipliers serves all four. The count returned is a multiple of 4;
// analyserEnregistrements hands the rest to the plain kernel.
__attribute__((target("avx512f,avx512bw"))) std::size_t analyserAvx512(int chiffres, const char* c,
                                                                      std::size_t m, i64* dest,
                                                                      const char* finDonnees) {
  const auto largeur = static_cast<std::size_t>(chiffres + 1);
  signed char sh[16], bornes[16];
  alignement(chiffres, sh);
  reperesAttendus(bornes);
  const __m512i melange = _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sh)));
  const __m512i reperes = _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bornes)));
  const __m512i zero = _mm512_set1_epi8('0'), neuf = _mm512_set1_epi8(9);
  const __m512i p10 = _mm512_set1_epi16(0x010A), p100 = _mm512_set1_epi32(0x00010064);
  const __m512i p10000 = _mm512_set1_epi32(0x00012710), p1e8 = _mm512_set1_epi64(100000000);
  const __m512i pairs = _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0);
  // With 9 digits, unChiffre is 0x1FF and unEspace 0x200. At 15 digits the space takes bit 15, the
  // last of a lane's 16; one digit more would spill into the next lane.
  std::uint64_t unChiffre = (std::uint64_t{1} << chiffres) - 1, unEspace = std::uint64_t{1} << chiffres;
  std::uint64_t lesChiffres = 0, espaces = 0, tetes = 0;
  for (int q = 0; q < 4; ++q) {
    lesChiffres |= unChiffre << (16 * q);
    espaces |= unEspace << (16 * q);
    tetes |= std::uint64_t{1} << (16 * q);
  }
  const std::uint64_t reperesVus = espaces | tetes;
  std::size_t j = 0;
  // The fourth load reads 16 bytes whatever the width: records of 9 digits fill 40 bytes, but 46
  // must be at hand.
  for (; j + 4 <= m && c + 3 * largeur + 16 <= finDonnees; j += 4, c += 4 * largeur) {
    // The address may lie past finDonnees: a prefetch does not fault.
    _mm_prefetch(c + avanceLecture, _MM_HINT_T0);
    __m512i v = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)));
    v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + largeur)), 1);
    v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 2 * largeur)), 2);
    v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 3 * largeur)), 3);
    // Bytes below '0' wrap to large unsigned values (a space gives 240), so one comparison with 9
    // rejects both sides.
    const __m512i t = _mm512_sub_epi8(v, zero);
    const std::uint64_t sontChiffres = _mm512_cmple_epu8_mask(t, neuf);
    const std::uint64_t egaux = _mm512_cmpeq_epi8_mask(v, reperes);
    // One bad record drops the whole group before anything is stored; the plain kernel rereads it
    // and keeps the good records ahead of the bad one.
    if ((sontChiffres & lesChiffres) != lesChiffres || (egaux & reperesVus) != espaces) break;
    __m512i x = _mm512_maddubs_epi16(_mm512_shuffle_epi8(t, melange), p10);
    x = _mm512_madd_epi16(x, p100);
    // Groups of 4 digits are at most 9999, so packing to 16 bits loses nothing. Packing x with
    // itself leaves each lane's result twice.
    x = _mm512_madd_epi16(_mm512_packus_epi32(x, x), p10000);
    // The low half holds the leading 8 digits, the high half the last 8: 10000000019 gives 100 and
    // 19, then 100 * 100000000 + 19.
    const __m512i val = _mm512_add_epi64(_mm512_mul_epu32(x, p1e8), _mm512_srli_epi64(x, 32));
    // Takes elements 0, 2, 4 and 6, one copy per lane, in record order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + j),
                        _mm512_castsi512_si256(_mm512_permutexvar_epi64(pairs, val)));
  }
  return j;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace premiers::detail

#else

namespace premiers::detail {
// A count of 0 leaves every record to the plain kernel.
std::size_t analyserAvx512(int, const char*, std::size_t, i64*, const char*) { return 0; }
}  // namespace premiers::detail

#endif
