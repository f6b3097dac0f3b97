/// @file  comparer.hpp
/// @brief Byte comparison that shows where two texts first differ.
#ifndef PREMIERS_TEST_COMPARER_HPP
#define PREMIERS_TEST_COMPARER_HPP

#include <gtest/gtest.h>

#include <string>

namespace essai {

inline std::string visible(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '\n') r += "\\n";
    else if (c == '\t') r += "\\t";
    else r += c;
  }
  return r;
}

/// Passes when both texts are equal; otherwise shows the first differing byte in context.
inline ::testing::AssertionResult memesOctets(const std::string& obtenu, const std::string& attendu) {
  if (obtenu == attendu) return ::testing::AssertionSuccess();
  std::size_t j = 0;
  while (j < obtenu.size() && j < attendu.size() && obtenu[j] == attendu[j]) ++j;
  std::size_t debut = j > 60 ? j - 60 : 0;
  return ::testing::AssertionFailure()
         << "first difference at byte " << j << " (sizes " << obtenu.size() << " and "
         << attendu.size() << ")\n  got:      ..." << visible(obtenu.substr(debut, 140))
         << "\n  expected: ..." << visible(attendu.substr(debut, 140));
}

}  // namespace essai

#endif
