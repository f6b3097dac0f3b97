// Big integers written as the tests read them: z("123...") from decimal, z(v) from a word.
#ifndef PREMIERS_ESSAI_ZZ_HPP
#define PREMIERS_ESSAI_ZZ_HPP

#include <NTL/ZZ.h>

#include <cstdint>
#include <sstream>

namespace essai {

inline NTL::ZZ z(const char* texte) {
  NTL::ZZ n;
  std::istringstream(texte) >> n;
  return n;
}
inline NTL::ZZ z(std::uint64_t v) { return NTL::conv<NTL::ZZ>(static_cast<unsigned long>(v)); }

}  // namespace essai

#endif
