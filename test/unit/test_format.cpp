// The store's format: the borderline records and headers, once, at the one parser that
// every reader goes through; the decimal writer and the digit count at their edges.
#include "store/format/enregistrement.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace premiers;

namespace {

using E = Enregistrement::Etat;

struct CasEnregistrement {
  const char* octets;
  E etat;
  i64 valeur;        // for a record
  std::size_t fin;   // Entier: just after the space; Illisible: the byte at fault
};

// A record is 1 to 19 digits, the first not 0, at most 2^63 - 1, then one space.
const CasEnregistrement enregistrements[] = {
    {"2 ", E::Entier, 2, 2},
    {"11 13 ", E::Entier, 11, 3},  // one record at a time
    {"9223372036854775807 ", E::Entier, std::numeric_limits<i64>::max(), 20},
    {"1000000000000000000 ", E::Entier, 1000000000000000000, 20},
    {"0 ", E::Illisible, 0, 0},          // 0 is no prime: refused, like a leading zero
    {"05 ", E::Illisible, 0, 0},         // leading zero
    {"0000000000000000011 ", E::Illisible, 0, 0},
    {" 5 ", E::Illisible, 0, 0},         // empty record (a doubled space)
    {"5x ", E::Illisible, 0, 1},         // a byte neither digit nor space
    {"5\n", E::Illisible, 0, 1},         // another separator
    {"5\t7 ", E::Illisible, 0, 1},
    {"9223372036854775808 ", E::Illisible, 0, 0},   // beyond 2^63 - 1
    {"9999999999999999999 ", E::Illisible, 0, 0},
    {"12345678901234567890 ", E::Illisible, 0, 0},  // 20 digits
    {"1234567890123456789012345 ", E::Illisible, 0, 0},
    {"5", E::Incomplet, 0, 1},            // the bytes end within the digits
    {"", E::Incomplet, 0, 0},
    {"1234567890123456789", E::Incomplet, 0, 19},
    {"12345678901234567890", E::Illisible, 0, 0},   // 20 digits cannot begin a record
};

TEST(Format, enregistrements_limites) {
  for (const CasEnregistrement& c : enregistrements) {
    const std::string octets = c.octets;
    // As the last bytes at hand, and followed by more bytes (the parse then reads words):
    // the same verdict, except that bytes which end within the digits are then followed.
    for (bool suivi : {false, true}) {
      if (suivi && c.etat == E::Incomplet) continue;
      SCOPED_TRACE(octets + (suivi ? " (suivi)" : ""));
      const std::string texte = octets + (suivi ? std::string(32, '#') : std::string());
      const Enregistrement e = lireEnregistrement(texte.data(), texte.data() + octets.size() + (suivi ? 32 : 0));
      EXPECT_EQ(e.etat, c.etat);
      if (c.etat == E::Entier) {
        EXPECT_EQ(e.valeur, c.valeur);
      }
      if (c.etat != E::Incomplet) {
        EXPECT_EQ(static_cast<std::size_t>(e.fin - texte.data()), c.fin);
      }
    }
  }
}

TEST(Format, entetes_limites) {
  // Two numbers by the record rules, white space between and around, nothing else.
  struct { const char* texte; bool lisible; i64 compte, dernier; } table[] = {
      {"5 11", true, 5, 11},
      {" 7\n17 ", true, 7, 17},
      {"5\t\t11\n", true, 5, 11},
      {"\r\n2 3\v\f", true, 2, 3},
      {"9223372036854775807 9223372036854775783", true, std::numeric_limits<i64>::max(), 9223372036854775783},
      {"", false, 0, 0},
      {"   ", false, 0, 0},
      {"9", false, 0, 0},            // one number
      {"x 3", false, 0, 0},
      {"5 11 x", false, 0, 0},       // text after them
      {"5 11 13", false, 0, 0},      // a third number
      {"5 11x", false, 0, 0},
      {"5x 11", false, 0, 0},
      {"+5 11", false, 0, 0},        // a sign
      {"-5 11", false, 0, 0},
      {"05 11", false, 0, 0},        // a leading zero
      {"5 011", false, 0, 0},
      {"0 3", false, 0, 0},
      {"9223372036854775808 3", false, 0, 0},  // beyond 2^63 - 1
      {"12345678901234567890 3", false, 0, 0},
  };
  for (auto& c : table) {
    SCOPED_TRACE(c.texte);
    i64 compte = -1, dernier = -1;
    const std::string t = c.texte;
    EXPECT_EQ(lireTexteEntete(t.data(), t.size(), compte, dernier), c.lisible);
    EXPECT_EQ(compte, c.lisible ? c.compte : -1);  // left as it was when refused
    EXPECT_EQ(dernier, c.lisible ? c.dernier : -1);
  }
}

TEST(Format, ecriture_decimale_et_chiffres_aux_frontieres) {
  std::vector<i64> valeurs = {0, std::numeric_limits<i64>::max(), std::numeric_limits<i64>::min(), -1, -10};
  for (i64 p = 1; p > 0 && p <= std::numeric_limits<i64>::max() / 10; p *= 10)
    for (i64 x : {p - 1, p, p + 1, 3 * p + 7}) valeurs.push_back(x);
  for (i64 x : valeurs) {
    SCOPED_TRACE(x);
    char tampon[24 + debordDecimal];
    const std::string attendu = std::to_string(x);
    EXPECT_EQ(std::string(tampon, ecrireDecimal(tampon, x)), attendu);
    if (x >= 0) {
      EXPECT_EQ(chiffres(static_cast<std::uint64_t>(x)), static_cast<int>(attendu.size()));
    }
  }
  EXPECT_EQ(chiffres(std::numeric_limits<std::uint64_t>::max()), 20);
  char tampon[48 + debordDecimal];
  EXPECT_EQ(std::string(tampon, ecrireTexteEntete(tampon, 5, 11)), "5 11");
}

TEST(Format, taille_de_liste) {
  // The record widths: 4 one-digit primes, 21 of two digits, 143 of three.
  EXPECT_EQ(tailleListe(2, 3), 4);
  EXPECT_EQ(tailleListe(5, 11), 11);
  EXPECT_EQ(tailleListe(25, 97), 8 + 21 * 3);
  EXPECT_EQ(tailleListe(26, 101), 8 + 21 * 3 + 4);
  EXPECT_EQ(tailleListe(26, 97), -1);  // the 26th prime has three digits
  EXPECT_EQ(tailleListe(1, 2), -1);
  EXPECT_EQ(tailleListe(2, 2), -1);
}

}  // namespace
