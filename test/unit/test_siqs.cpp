// The quadratic sieve and GMP-ECM called directly (a fall back to PARI cannot make these
// pass): random semiprimes of 20 to 68 digits through the sieve, its matrix step and
// square root on small cases, ECM's stop across threads and several threads on 2^256+1.
// PREMIERS_ESSAI_CRIBLE=N adds N random semiprimes of 40 to 65 digits.
#include "arith/ecm.hpp"
#include "arith/mpz.hpp"
#include "arith/siqs.hpp"
#include "base/espace.hpp"
#include "terminal/equipe.hpp"

#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <random>
#include <string>
#include <vector>

using namespace premiers;
using namespace premiers::arith;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sousAsan = true;
#else
constexpr bool sousAsan = false;
#endif

// A GMP integer from its decimal text, and its text.
class Z : public Mpz {
 public:
  Z() = default;
  explicit Z(const char* s) { mpz_set_str(*this, s, 10); }
  std::string texte() const {
    char* t = mpz_get_str(nullptr, 10, *this);
    std::string s(t);
    free(t);
    return s;
  }
};

// A random prime of exactly `chiffres` digits.
void premierAleatoire(mpz_t p, int chiffres, gmp_randstate_t etat) {
  Z bas, haut;
  mpz_ui_pow_ui(bas, 10, static_cast<unsigned long>(chiffres - 1));
  mpz_mul_ui(haut, bas, 9);
  do {
    mpz_urandomm(p, etat, haut);
    mpz_add(p, p, bas);
    mpz_nextprime(p, p);
  } while (mpz_sizeinbase(p, 10) > static_cast<std::size_t>(chiffres) && mpz_cmp(p, bas) < 0);
}

// The sieve on p q: the factor it returns is p or q.
void cribler(int chiffresP, int chiffresQ, gmp_randstate_t etat, Equipe& equipe) {
  Z p, q, n, f;
  premierAleatoire(p, chiffresP, etat);
  do premierAleatoire(q, chiffresQ, etat);
  while (mpz_cmp(p, q) == 0);
  mpz_mul(n, p, q);
  ASSERT_TRUE(siqs::factoriser(f, n, equipe)) << n.texte();
  EXPECT_TRUE(mpz_cmp(f, p) == 0 || mpz_cmp(f, q) == 0) << n.texte() << " -> " << f.texte();
}

struct Hasard {
  gmp_randstate_t etat;
  explicit Hasard(unsigned long graine) {
    gmp_randinit_default(etat);
    gmp_randseed_ui(etat, graine);
  }
  ~Hasard() { gmp_randclear(etat); }
};

}  // namespace

TEST(CribleQuadratique, semipremiers_de_20_a_65_chiffres) {
  Equipe equipe(coeurs());
  Hasard h(20270103);
  std::vector<std::pair<int, int>> tailles = {{10, 11}, {13, 13}, {15, 18}, {20, 20}, {22, 23}, {17, 30}};
  if (!sousAsan) tailles.insert(tailles.end(), {{25, 25}, {27, 28}, {30, 31}, {32, 33}});
  for (auto [a, b] : tailles) {
    SCOPED_TRACE(std::to_string(a + b) + " chiffres");
    cribler(a, b, h.etat, equipe);
  }
  const char* texte = std::getenv("PREMIERS_ESSAI_CRIBLE");
  const int plus = texte ? std::atoi(texte) : 0;
  std::mt19937 alea(7);
  for (int i = 0; i < plus; ++i) {
    const int total = 40 + static_cast<int>(alea() % 26);
    const int a = total / 2 - static_cast<int>(alea() % 6);
    cribler(a, total - a, h.etat, equipe);
  }
}

TEST(CribleQuadratique, doubles_grands_premiers) {
  // From 68 digits on, relations with two large primes, split by Pollard-Brent, and their
  // cycles: the relations without any large prime are far too few alone.
  if (sousAsan) GTEST_SKIP() << "seconds of sieve, many times slower under the address sanitiser";
  Equipe equipe(coeurs());
  Hasard h(68);
  cribler(34, 35, h.etat, equipe);  // 68 or 69 digits
}

TEST(CribleQuadratique, un_seul_fil) {
  Equipe equipe(1);
  ASSERT_EQ(equipe.taille(), 1u);
  Hasard h(11);
  cribler(21, 22, h.etat, equipe);
}

TEST(CribleQuadratique, matrice_mod_2) {
  // 300 random rows of weight 1 to 12 over 250 columns, with a zero row, two equal rows and
  // a column met once: every set returned sums to zero, each row once in it, and there are
  // at least as many as rows beyond the columns.
  std::mt19937 alea(3);
  const std::uint32_t colonnes = 250;
  std::vector<std::vector<std::uint32_t>> lignes;
  for (int i = 0; i < 300; ++i) {
    std::vector<std::uint32_t> l;
    const int poids = 1 + static_cast<int>(alea() % 12);
    for (int j = 0; j < poids; ++j) l.push_back(alea() % colonnes);
    lignes.push_back(l);
  }
  lignes.push_back({});
  lignes.push_back({7, 9, 9, 9});
  lignes.push_back({9, 7});
  lignes.push_back({249, 5});
  lignes.push_back({249, 249, 17});  // 249 twice: only 17 counts
  const auto deps = siqs::dependances(lignes, colonnes, 1000);
  EXPECT_GE(deps.size(), lignes.size() - colonnes);
  std::set<std::vector<std::uint32_t>> vus;
  for (const auto& d : deps) {
    std::vector<int> parite(colonnes, 0);
    std::set<std::uint32_t> une(d.begin(), d.end());
    EXPECT_EQ(une.size(), d.size());
    for (std::uint32_t l : d)
      for (std::uint32_t c : lignes[l]) parite[c] ^= 1;
    for (std::uint32_t c = 0; c < colonnes; ++c) EXPECT_EQ(parite[c], 0) << "colonne " << c;
    std::vector<std::uint32_t> trie(une.begin(), une.end());
    EXPECT_TRUE(vus.insert(trie).second);
  }
  EXPECT_LE(siqs::dependances(lignes, colonnes, 5).size(), 5u);
}

TEST(CribleQuadratique, grande_matrice_resolue_a_part) {
  // 4500 columns and 4600 rows: the size solved in a child process (rows of 40 entries,
  // columns of about 40: too heavy for the structured elimination to shrink it below that
  // size). The same checks.
  std::mt19937 alea(9);
  const std::uint32_t colonnes = 4500;
  std::vector<std::vector<std::uint32_t>> lignes(4600);
  for (auto& l : lignes)
    for (int j = 0; j < 40; ++j) l.push_back(alea() % colonnes);
  const auto deps = siqs::dependances(lignes, colonnes, 64);
  EXPECT_EQ(deps.size(), 64u);
  for (const auto& d : deps) {
    std::vector<int> parite(colonnes, 0);
    for (std::uint32_t l : d)
      for (std::uint32_t c : lignes[l]) parite[c] ^= 1;
    EXPECT_EQ(std::count(parite.begin(), parite.end(), 1), 0);
  }
}

TEST(CribleQuadratique, racine_carree_sur_un_petit_cas) {
  // Dixon's way on n = 1000003 x 1000033: Y^2 - n smooth over the primes below 200, the
  // dependencies of their exponents, then the square root step.
  Z n("1000036000099"), y, v, t, f;
  std::vector<std::uint32_t> base = {1};
  for (std::uint32_t p = 2; p < 200; ++p) {
    bool premier = true;
    for (std::uint32_t d = 2; d * d <= p; ++d) premier = premier && p % d != 0;
    if (premier) base.push_back(p);
  }
  std::vector<siqs::Releve> releves;
  std::vector<std::vector<std::uint32_t>> lignes;
  mpz_sqrt(y, n);
  while (releves.size() < base.size() + 10) {
    mpz_add_ui(y, y, 1);
    mpz_mul(v, y, y);
    mpz_sub(v, v, n);
    siqs::Releve r;
    for (std::uint32_t i = 1; i < base.size(); ++i)
      while (mpz_divisible_ui_p(v, base[i])) {
        mpz_divexact_ui(v, v, base[i]);
        r.facteurs.push_back(i);
      }
    if (mpz_cmp_ui(v, 1) != 0) continue;
    r.y = {mpz_getlimbn(y, 0)};
    lignes.push_back(r.facteurs);
    releves.push_back(r);
  }
  bool trouve = false;
  for (const auto& d : siqs::dependances(lignes, static_cast<std::uint32_t>(base.size()), 64)) {
    if (!siqs::racine(f, n, releves, d, base)) continue;
    trouve = true;
    EXPECT_TRUE(mpz_cmp_ui(f, 1000003) == 0 || mpz_cmp_ui(f, 1000033) == 0) << f.texte();
  }
  EXPECT_TRUE(trouve);
  // A relation with an odd exponent gives no factor by itself.
  for (std::uint32_t i = 0; i < releves.size(); ++i) {
    std::vector<int> e(base.size(), 0);
    for (std::uint32_t c : releves[i].facteurs) e[c] ^= 1;
    if (std::count(e.begin(), e.end(), 1) == 0) continue;
    EXPECT_FALSE(siqs::racine(f, n, releves, {i}, base));
    break;
  }
}

TEST(Ecm, un_facteur_arrete_les_autres_fils) {
  // p of 15 digits in a 60-digit number: found by one curve of the 2000 at B1 = 11e3, the
  // other threads stopped at once (far fewer curves run than asked).
  Equipe equipe(coeurs());
  Hasard h(5);
  Z p, q, n, f;
  premierAleatoire(p, 15, h.etat);
  premierAleatoire(q, 45, h.etat);
  mpz_mul(n, p, q);
  unsigned faites = 0;
  std::string erreur;
  ASSERT_EQ(ecm::chercher(f, n, 11e3, 2000, equipe, 0, faites, erreur), ecm::Issue::trouve) << erreur;
  EXPECT_TRUE(mpz_divisible_p(n, f));
  EXPECT_GT(mpz_cmp_ui(f, 1), 0);
  EXPECT_LT(faites, 2000u);
  // A deadline already past: no curve.
  ASSERT_EQ(ecm::chercher(f, n, 11e3, 100, equipe, 1.0, faites, erreur), ecm::Issue::rien);
  EXPECT_EQ(faites, 0u);
}

TEST(Ecm, plusieurs_fils_sur_2_puissance_256_plus_1) {
  // The library's base-2 stage 2 is not safe across threads: turned off, every thread
  // runs its curves on this number and the 16-digit factor comes.
  Equipe equipe(std::max(4u, coeurs()));
  Z n, f;
  mpz_ui_pow_ui(n, 2, 256);
  mpz_add_ui(n, n, 1);
  unsigned faites = 0;
  std::string erreur;
  ASSERT_EQ(ecm::chercher(f, n, 5e4, 2000, equipe, 0, faites, erreur), ecm::Issue::trouve) << erreur;
  EXPECT_TRUE(mpz_divisible_p(n, f));
  EXPECT_GT(mpz_cmp_ui(f, 1), 0);
  EXPECT_LT(mpz_cmp(f, n), 0);
}
