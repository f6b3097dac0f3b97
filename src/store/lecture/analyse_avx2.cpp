/// @file  analyse_avx2.cpp
/// @brief The AVX2 record kernel: two records of 1 to 15 digits a step, each loaded as 16
///        bytes, checked, its digits moved to the end of the lane and combined by
///        multiply-adds.
#include "store/lecture/analyse.hpp"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "store/lecture/analyse_vecteur.hpp"

#include <immintrin.h>

#include <cstdint>

namespace premiers::detail {

__attribute__((target("avx2"))) std::size_t analyserAvx2(int chiffres, const char* c, std::size_t m,
                                                         i64* dest, const char* finDonnees) {
  const auto largeur = static_cast<std::size_t>(chiffres + 1);
  signed char sh[16], bornes[16];
  alignement(chiffres, sh);
  reperesAttendus(bornes);
  const __m256i melange = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sh)));
  // ' ' where the space is due, '0' where the first digit is: both are checked by one
  // comparison (the space must match, the first digit must not).
  const __m256i reperes = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bornes)));
  const __m256i zero = _mm256_set1_epi8('0'), neuf = _mm256_set1_epi8(9);
  const __m256i p10 = _mm256_set1_epi16(0x010A), p100 = _mm256_set1_epi32(0x00010064);
  const __m256i p10000 = _mm256_set1_epi32(0x00012710), p1e8 = _mm256_set1_epi64x(100000000);
  const std::uint32_t unChiffre = (std::uint32_t{1} << chiffres) - 1;
  const std::uint32_t lesChiffres = unChiffre | (unChiffre << 16);
  const std::uint32_t espaces = (std::uint32_t{1} << chiffres) | (std::uint32_t{1} << (chiffres + 16));
  const std::uint32_t reperesVus = espaces | 1u | (1u << 16);
  std::size_t j = 0;
  for (; j + 2 <= m && c + largeur + 16 <= finDonnees; j += 2, c += 2 * largeur) {
    _mm_prefetch(c + avanceLecture, _MM_HINT_T0);
    const __m256i v = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + largeur)), 1);
    const __m256i t = _mm256_sub_epi8(v, zero);
    const auto sontChiffres = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(t, neuf), neuf)));
    const auto egaux = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, reperes)));
    if ((sontChiffres & lesChiffres) != lesChiffres || (egaux & reperesVus) != espaces) break;
    __m256i x = _mm256_maddubs_epi16(_mm256_shuffle_epi8(t, melange), p10);  // pairs of digits
    x = _mm256_madd_epi16(x, p100);                                         // groups of 4
    x = _mm256_madd_epi16(_mm256_packus_epi32(x, x), p10000);               // groups of 8
    const __m256i val = _mm256_add_epi64(_mm256_mul_epu32(x, p1e8), _mm256_srli_epi64(x, 32));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + j),
                     _mm256_castsi256_si128(_mm256_permute4x64_epi64(val, 0x08)));
  }
  return j;
}

}  // namespace premiers::detail

#else

namespace premiers::detail {
std::size_t analyserAvx2(int, const char*, std::size_t, i64*, const char*) { return 0; }
}  // namespace premiers::detail

#endif
