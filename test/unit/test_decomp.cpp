// The decomposition: integer roots, a brute-force factoriser as oracle, the growth of the
// store, and coreutils factor on a table of numbers (skipped when factor is absent).
#include "factor/decomp.hpp"
#include "state/etat.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/memoire.hpp"
#include "support/fixtures.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace premiers;
using essai::ecrireFichier;
using essai::lireFichier;
using NTL::ZZ;

namespace {

using u64 = std::uint64_t;
using Facteurs = std::map<ZZ, long>;  // prime -> exponent

ZZ grand(const std::string& decimal) { return NTL::conv<ZZ>(decimal.c_str()); }

ZZ grand(u64 n) {
  ZZ z;
  NTL::conv(z, static_cast<unsigned long>(n));
  return z;
}

// Oracle: division by every integer from 2 while its square does not pass the cofactor.
Facteurs forceBrute(ZZ n) {
  Facteurs res;
  for (long d = 2; ZZ(d) * d <= n; ++d)
    while (n % d == 0) {
      n /= d;
      ++res[ZZ(d)];
    }
  if (n > 1) ++res[n];
  return res;
}

class Decomp : public essai::ExecutionNeuve {
 protected:
  void SetUp() override {
    essai::ExecutionNeuve::SetUp();
    ecrireFichier("liste1.txt", "2 3 ");
    ecrireFichier("NN1.txt", "2 3");
  }

  // One number as the screen handles it: header read, one walk, its end.
  Facteurs decomposerN(const ZZ& n, long bits = 64) {
    S = n;
    k = 0;
    nf = 0;
    lireEntete();
    {
      FluxListe flux;
      Marche marche(flux);
      decomposer(marche, bits);
      marche.terminer();
    }
    EXPECT_EQ(S, 1);
    Facteurs res;
    for (int e = 1; e <= nf; ++e) {
      auto j = static_cast<std::size_t>(e);
      if (Nfact[j] == -1) {
        EXPECT_EQ(e, nf) << "the factor kept in S2 comes last";
        EXPECT_EQ(Nexpo[j], 1);
        res[S2] += 1;
      } else {
        EXPECT_TRUE(res.empty() || res.rbegin()->first < Nfact[j]) << "increasing factors";
        res[ZZ(Nfact[j])] += Nexpo[j];
      }
    }
    return res;
  }

  void enteteEgaleAuFichier() {
    EXPECT_EQ(lireFichier("NN1.txt"), std::to_string(np) + " " + std::to_string(Npremnp));
  }

  essai::RepertoireTemp dir_;
};

TEST(Racine64, racine_entiere_exacte) {
  const u64 max = std::numeric_limits<u64>::max();
  const u64 m32 = 0xFFFFFFFFu;
  struct { u64 n, attendu; } table[] = {
      {0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {24, 4}, {25, 5}, {26, 5},
      {4294967311u, 65536}, {m32 * m32, m32}, {m32 * m32 - 1, m32 - 1}, {max, m32},
      {(u64{1} << 62), u64{1} << 31}, {9223372036854775807u, 3037000499u},
      {u64{3037000500} * 3037000500, 3037000500}, {u64{3037000500} * 3037000500 - 1, 3037000499},
  };
  for (auto& c : table) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(racine64(c.n), c.attendu);
  }
}

// The rules the walk must follow: it stops when the cofactor is 1 or at the first trial
// prime above the cofactor's integer root. Returns the last trial prime (0: none) and
// whether the last factor was recognised by its root.
struct DernierEssai {
  std::int64_t dernier = 0;
  bool parRacine = false;
};

DernierEssai dernierEssaiAttendu(u64 n, const std::vector<std::int64_t>& premiersTest) {
  DernierEssai a;
  for (auto p : premiersTest) {
    if (n == 1) break;
    u64 rc = 0;
    while ((rc + 1) * (rc + 1) <= n) ++rc;
    a.dernier = p;
    if (rc < static_cast<u64>(p)) {
      a.parRacine = true;
      break;
    }
    while (n % static_cast<u64>(p) == 0) n /= static_cast<u64>(p);
  }
  return a;
}

TEST_F(Decomp, comme_la_force_brute_de_1_a_30000_et_le_stock_juste_suffisant) {
  auto premiersTest = essai::premiersPremiers(100);
  std::int64_t compteAttendu = 2;
  for (u64 n = 1; n <= 30000; ++n) {
    SCOPED_TRACE(n);
    Facteurs obtenu = decomposerN(grand(n));
    ASSERT_EQ(obtenu, forceBrute(grand(n)));
    DernierEssai a = dernierEssaiAttendu(n, premiersTest);
    EXPECT_EQ(nf > 0 && Nfact[static_cast<std::size_t>(nf)] == -1, a.parRacine);
    for (std::size_t j = 0; j < premiersTest.size(); ++j)
      if (premiersTest[j] == a.dernier && static_cast<std::int64_t>(j + 1) > compteAttendu)
        compteAttendu = static_cast<std::int64_t>(j + 1);
    ASSERT_EQ(np, compteAttendu);
    enteteEgaleAuFichier();
  }
  EXPECT_EQ(lireFichier("liste1.txt"), essai::texteListe(static_cast<std::size_t>(np)));
}

TEST_F(Decomp, grands_nombres_chaque_arithmetique_comme_la_force_brute) {
  // Products of powers of small primes, often times one larger prime that is recognised
  // by its root; the three thresholds run the same numbers through NTL only, through
  // NTL then 32-bit, and through NTL then 64-bit arithmetic.
  auto petits = essai::premiersPremiers(9000);
  std::uint64_t graine = 12345;
  auto hasard = [&graine](u64 borne) {
    graine = graine * 6364136223846793005u + 1442695040888963407u;
    return (graine >> 33) % borne;
  };
  for (int essai = 0; essai < 60; ++essai) {
    ZZ n(1);
    int termes = 1 + static_cast<int>(hasard(6));
    for (int j = 0; j < termes; ++j) {
      ZZ p(petits[hasard(40)]);
      n *= NTL::power(p, static_cast<long>(1 + hasard(30)));
    }
    if (hasard(3) != 0) n *= petits[100 + hasard(8900)];
    SCOPED_TRACE(n);
    Facteurs attendu = forceBrute(n);
    for (long bits : {0L, 32L, 64L}) {
      SCOPED_TRACE(bits);
      EXPECT_EQ(decomposerN(n, bits), attendu);
      enteteEgaleAuFichier();
    }
  }
}

TEST_F(Decomp, dernier_facteur_par_sa_racine_dans_chaque_arithmetique) {
  // 2^70 * 65521 passes 64 bits until the twos are divided out; 65521 is then recognised
  // at 257, the first prime above its root 255, and kept in S2.
  ZZ n = NTL::power(ZZ(2), 70) * 65521;
  for (long bits : {0L, 32L, 64L}) {
    SCOPED_TRACE(bits);
    EXPECT_EQ(decomposerN(n, bits), (Facteurs{{ZZ(2), 70}, {ZZ(65521), 1}}));
    ASSERT_EQ(nf, 2);
    EXPECT_EQ(Nfact[1], 2);
    EXPECT_EQ(Nexpo[1], 70);
    EXPECT_EQ(Nfact[2], -1);
    EXPECT_EQ(S2, 65521);
    EXPECT_EQ(np, 55);
    EXPECT_EQ(Npremnp, 257);
    enteteEgaleAuFichier();
  }
}

// "n: p p q" lines of coreutils factor, as prime -> exponent.
std::map<std::string, Facteurs> selonFactor(const std::vector<std::string>& nombres) {
  std::string commande = "factor";
  for (auto& n : nombres) commande += " " + n;
  std::map<std::string, Facteurs> res;
  FILE* tube = ::popen(commande.c_str(), "r");
  if (!tube) return res;
  std::string texte;
  char tampon[4096];
  std::size_t lu;
  while ((lu = std::fread(tampon, 1, sizeof tampon, tube)) > 0) texte.append(tampon, lu);
  ::pclose(tube);
  std::istringstream lignes(texte);
  std::string ligne;
  while (std::getline(lignes, ligne)) {
    auto deuxPoints = ligne.find(':');
    if (deuxPoints == std::string::npos) continue;
    Facteurs f;
    std::istringstream mots(ligne.substr(deuxPoints + 1));
    std::string mot;
    while (mots >> mot) ++f[grand(mot)];
    res[ligne.substr(0, deuxPoints)] = f;
  }
  return res;
}

bool factorPresent() {
  return ::access("/usr/bin/factor", X_OK) == 0 || ::access("/bin/factor", X_OK) == 0 ||
         std::system("command -v factor > /dev/null 2>&1") == 0;
}

TEST_F(Decomp, comme_coreutils_factor) {
  if (!factorPresent()) GTEST_SKIP() << "coreutils factor is not installed";
  const std::vector<std::string> nombres = {
      "1", "2", "3", "8", "12", "18", "25", "97", "1001", "65536", "2147483647",
      "4294967311", "600851475143", "999986000039",  // 999983 * 1000003
      "9223372036854775807", "18446744073709551615",
      "99964004859708406561",                                           // 99991^4
      "1606938044258990275541962092341162602522202993782792835301376",  // 2^200
      "484784293527017473157027054111072677678344764279473261510656",
      "123456789012345678901234567890", "340282366920938463463374607431768211456",  // 2^128
      "93326215443944152681699238856266700490715968264381621468592963895217599993229915608941463976"
      "156518286253697920827223758251185210916864000000000000000000000000",  // 100!
  };
  auto attendu = selonFactor(nombres);
  ASSERT_EQ(attendu.size(), nombres.size());
  for (auto& n : nombres) {
    SCOPED_TRACE(n);
    EXPECT_EQ(decomposerN(grand(n)), attendu[n]);
    enteteEgaleAuFichier();
  }
}

}  // namespace
