/// @file  analyse.cpp
/// @brief The choice of the record kernel, made once from what the processor runs (or by
///        a test), and the parse of a run of records through it.
#include "store/lecture/analyse.hpp"

namespace premiers::detail {

namespace {

using Analyseur = std::size_t (*)(int, const char*, std::size_t, i64*, const char*);

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The widest parse this processor runs, or the one a test asked for.
Analyseur analyseur(Analyse voulue) {
  __builtin_cpu_init();
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  const bool avx2 = __builtin_cpu_supports("avx2");
  switch (voulue) {
    case Analyse::Simple: return nullptr;
    case Analyse::Avx2: return avx2 ? analyserAvx2 : nullptr;
    case Analyse::Avx512: return avx512 ? analyserAvx512 : nullptr;
    case Analyse::Meilleure: break;
  }
  return avx512 ? analyserAvx512 : avx2 ? analyserAvx2 : nullptr;
}
#else
Analyseur analyseur(Analyse) { return nullptr; }
#endif

Analyseur vectoriel = analyseur(Analyse::Meilleure);

}  // namespace

std::size_t analyserEnregistrements(int chiffres, const char* c, std::size_t m, i64* dest,
                                    const char* finDonnees) {
  std::size_t faits = 0;
  if (vectoriel && chiffres <= 15) faits = vectoriel(chiffres, c, m, dest, finDonnees);
  const auto largeur = static_cast<std::size_t>(chiffres + 1);
  return faits + analyserSimple(chiffres, c + faits * largeur, m - faits, dest + faits);
}

bool choisirAnalyse(Analyse voulue) {
  vectoriel = analyseur(voulue);
  return voulue == Analyse::Simple || voulue == Analyse::Meilleure || vectoriel != nullptr;
}

}  // namespace premiers::detail
