// The words of -f, -p, -s and --precedent: the forms factor takes and the ones people
// type, what is refused, and the quoting of a bad word for standard error.
#include "commandes/mots.hpp"
#include "options/options.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace premiers;

namespace {

// Folds verdict and value into one string, so a single comparison checks both; "refuse" can't be
// mistaken for a number, which prints as decimal digits.
std::string valeur(const std::string& mot) {
  NTL::ZZ n;
  if (!commandes::lireMot(mot, n)) return "refuse";
  std::ostringstream t;
  t << n;
  return t.str();
}

TEST(Mots, formes_lues) {
  // Leading zeros and a plus sign vanish in the printed value. 2^10-1024 shows that a difference
  // of exactly 0 is still accepted, and 1^1000000000000 that a huge exponent alone is no ground
  // for refusal.
  const std::pair<const char*, const char*> cas[] = {
      {"0", "0"},
      {"000", "0"},
      {"+12", "12"},
      {"0360", "360"},
      {"2^64+1", "18446744073709551617"},
      {"2^64-1", "18446744073709551615"},
      {"10^20+1", "100000000000000000001"},
      {"2^10-1024", "0"},
      {"1e3", "1000"},
      {"7E2", "700"},
      {"0^0", "1"},
      {"1^1000000000000", "1"},
      {"0^5", "0"},
      {"+2^3", "8"},
      {"99999999999999999999999999999", "99999999999999999999999999999"},
  };
  for (const auto& [mot, attendu] : cas) EXPECT_EQ(valeur(mot), attendu) << mot;
}

TEST(Mots, formes_refusees) {
  // 2^3-9 would give -1, and 1e3+1 adds a term that only the ^ form accepts.
  for (const char* mot : {"", "+", "-5", "abc", "12a", "2^", "^3", "2^3+", "2^3-9", "2e", "e3", "1e3+1", "2^3^2",
                          "++1", "2 3", "2^-1", "2^1048577", "10^400000", "3e400000", "0x10"})
    EXPECT_EQ(valeur(mot), "refuse") << mot;
}

TEST(Mots, citation_imprimable_et_raccourcie) {
  EXPECT_EQ(commandes::citer("abc"), "\"abc\"");
  // The explicit length 3 keeps the zero byte, where building from the bare literal would stop
  // after "a".
  EXPECT_EQ(commandes::citer(std::string("a\0b", 3)), "\"a\\x00b\"");
  EXPECT_EQ(commandes::citer("\"\\\n\xff"), "\"\\\"\\\\\\x0a\\xff\"");
  const std::string long_(100, '9');
  // The cut keeps 40 of the 100 bytes; the dots and full length stand outside the quotes.
  EXPECT_EQ(commandes::citer(long_), "\"" + std::string(40, '9') + "\"... (100 octets)");
  // The second argument replaces the text's own length in the report.
  EXPECT_EQ(commandes::citer("x", 10485760), "\"x\"... (10485760 octets)");
}

TEST(Bornes, jusqu_a_2_63_ou_10_31) {
  i64 x = 0;
  EXPECT_TRUE(options::lireBorne("9223372036854775807", x));
  EXPECT_EQ(x, 9223372036854775807);
  // One above the largest i64, 2^63 - 1.
  EXPECT_FALSE(options::lireBorne("2^63", x));
  EXPECT_TRUE(options::lireBorne("10^18", x));
  EXPECT_EQ(x, 1000000000000000000);
  std::string f;
  // The result is a decimal string because 10^31 doesn't fit in an i64.
  EXPECT_TRUE(options::lireGrandeBorne("1e31", f));
  EXPECT_EQ(f, "10000000000000000000000000000000");
  EXPECT_TRUE(options::lireGrandeBorne("2^63", f));
  EXPECT_EQ(f, "9223372036854775808");
  EXPECT_FALSE(options::lireGrandeBorne("10^31+1", f));
  EXPECT_FALSE(options::lireGrandeBorne("10000000000000000000000000000001", f));
  // 2^104 is about 2.03 x 10^31.
  EXPECT_FALSE(options::lireGrandeBorne("2^104", f));
}

}  // namespace
