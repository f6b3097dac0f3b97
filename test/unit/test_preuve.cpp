// The full check of a list against the sieve, and the writing of the primes that follow
// a sound beginning.
#include "base/entiers.hpp"
#include "store/format/enregistrement.hpp"
#include "store/sante/preuve.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace premiers;
using D = Preuve::Defaut;

namespace {

const std::vector<std::int64_t>& premiers() {
  static const std::vector<std::int64_t> p = essai::premiersPremiers(20000);
  return p;
}

std::string texte(const std::vector<std::int64_t>& v) {
  std::string s;
  for (auto p : v) s += std::to_string(p) + " ";
  return s;
}

std::vector<std::int64_t> debut(std::size_t n) {
  return {premiers().begin(), premiers().begin() + static_cast<std::ptrdiff_t>(n)};
}

Preuve verifier(const std::string& liste, unsigned fils, i64 tranche) {
  essai::ecrireFichier("liste1.txt", liste);
  int fd = ::open("liste1.txt", O_RDONLY | O_CLOEXEC);
  Preuve v = prouverListe(fd, {}, fils, tranche);
  ::close(fd);
  return v;
}

struct Cas {
  const char* nom;
  std::string liste;
  i64 saines;  // entries kept
  D defaut;
  i64 lu = 0, attendu = 0;
};

std::vector<Cas> cas() {
  std::vector<Cas> t;
  const std::string l2000 = texte(debut(2000));
  t.push_back({"vide", "", 0, D::Aucun});
  t.push_back({"neuf", "2 3 ", 2, D::Aucun});
  t.push_back({"un_octet", "2", 0, D::Incomplete});
  t.push_back({"sans_2", "3 5 7 ", 0, D::Illisible, 0, 2});
  // Exact lists across the digit classes (4/5, 25/26, 168/169, 1229/1230, 9592/9593).
  for (std::size_t n : {4u, 5u, 25u, 26u, 168u, 169u, 1229u, 1230u, 9592u, 9593u, 20000u})
    t.push_back({"exacte", texte(debut(n)), static_cast<i64>(n), D::Aucun});
  t.push_back({"entree_partielle", l2000 + "1741", 2000, D::Incomplete});
  t.push_back({"sans_espace_final", l2000.substr(0, l2000.size() - 1), 1999, D::Incomplete});
  {
    // One digit changed, same width: 10663 (rank 1301) becomes 10665.
    auto v = debut(2000);
    EXPECT_EQ(v[1300], 10663);  // rank 1301
    v[1300] = 10665;
    t.push_back({"chiffre_change", texte(v), 1300, D::Fausse, 10665, 10663});
  }
  {
    auto v = debut(2000);
    std::swap(v[1500], v[1501]);  // neighbours swapped: both keep their width
    t.push_back({"voisins_echanges", texte(v), 1500, D::Fausse, v[1500], v[1501]});
  }
  {
    auto v = debut(2000);
    const auto oublie = v[999];
    v.erase(v.begin() + 999);  // a prime left out: same width, the next one comes early
    t.push_back({"premier_oublie", texte(v), 999, D::Fausse, v[999], oublie});
  }
  {
    auto v = debut(2000);
    v.push_back(17391);  // a composite after the 2000th prime 17389 (17391 = 3 x 11 x 17 x 31)
    t.push_back({"compose_ajoute", texte(v), 2000, D::Fausse, 17391, premiers()[2000]});
  }
  {
    std::string l = l2000;
    l[l.find(" 10663 ") + 3] = 'x';
    t.push_back({"octet_illisible", l, 1300, D::Illisible, 0, 10663});
  }
  {
    std::string l = l2000;
    l.replace(l.find(" 10663 ") + 1, 5, "00663");  // same width, a leading zero: no record
    t.push_back({"zero_en_tete", l, 1300, D::Illisible, 0, 10663});
  }
  {
    std::string l = l2000;
    l.replace(l.find(" 10663 "), 7, " 1663  ");  // two spaces: the records after it shift
    t.push_back({"espace_double", l, 1300, D::Illisible, 0, 10663});
  }
  {
    // Cut from outside during a growth, then a later entry written after the cut.
    auto v = debut(1500);
    v.push_back(30568099);
    t.push_back({"coupee_puis_prolongee", texte(v), 1500, D::Illisible, 0, premiers()[1500]});
  }
  {
    std::string l = l2000;
    l[l.size() - 1] = '\n';
    t.push_back({"saut_de_ligne_final", l, 1999, D::Illisible, 0, premiers()[1999]});
  }
  return t;
}

TEST(Preuve, chaque_entree_est_le_premier_de_son_rang) {
  essai::RepertoireTemp dir;
  // One thread, several threads, and slices small enough that every case crosses many
  // slice boundaries (the damage then lies in a slice after the first).
  struct Reglage { unsigned fils; i64 tranche; } reglages[] = {{1, 0}, {4, 0}, {4, 64}, {3, 1000}};
  for (const Cas& c : cas()) {
    for (const Reglage& r : reglages) {
      SCOPED_TRACE(std::string(c.nom) + " fils " + std::to_string(r.fils) + " tranche " +
                   std::to_string(r.tranche));
      const Preuve v = verifier(c.liste, r.fils, r.tranche);
      EXPECT_EQ(v.saines, c.saines);
      EXPECT_EQ(v.defaut, c.defaut);
      EXPECT_EQ(v.taille, static_cast<i64>(c.liste.size()));
      const i64 n = c.saines;
      EXPECT_EQ(v.derniere, n > 0 ? premiers()[static_cast<std::size_t>(n - 1)] : 0);
      EXPECT_EQ(v.finSaine, static_cast<i64>(texte(debut(static_cast<std::size_t>(n))).size()));
      if (c.defaut == D::Fausse) {
        EXPECT_EQ(v.lu, c.lu);
        EXPECT_EQ(v.attendu, c.attendu);
      }
      if (c.defaut == D::Illisible) {
        EXPECT_EQ(v.attendu, c.attendu);
      }
    }
  }
}

TEST(Preuve, enregistrements_tenus_par_une_taille) {
  for (std::size_t n : {0u, 2u, 4u, 5u, 25u, 26u, 168u, 169u, 1229u, 5000u}) {
    const auto taille = static_cast<i64>(texte(debut(n)).size());
    EXPECT_EQ(enregistrementsTenus(taille), static_cast<i64>(n)) << n;
    if (n > 0) {
      EXPECT_EQ(enregistrementsTenus(taille - 1), static_cast<i64>(n) - 1) << n;
    }
    EXPECT_EQ(enregistrementsTenus(taille + 1), static_cast<i64>(n)) << n;
  }
  EXPECT_EQ(enregistrementsTenus(-5), 0);
  // The bound of the n-th prime holds and stays within 2^63 - 1.
  for (std::size_t n = 1; n <= premiers().size(); n += 37)
    EXPECT_GE(borneNiemePremier(static_cast<i64>(n)), premiers()[n - 1]) << n;
  EXPECT_GE(borneNiemePremier(150000000), 3121238909);
  EXPECT_EQ(borneNiemePremier(INT64_MAX), INT64_MAX);
}

TEST(Preuve, la_suite_d_un_debut_sain) {
  struct { i64 rang, jusqua, valeurFin; std::size_t bloc; } table[] = {
      {2, 3, 0, 0},       {2, 2, 0, 0},       {4, 26, 0, 0},        {25, 1230, 0, 0},
      {2, 20000, 0, 0},   {100, 5000, 1223, 0},  // stops at the value 1223 (rank 200)
      {100, 5000, 1224, 0}, // 1224 is no prime: stops at the last prime below it
  };
  for (auto& e : table) {
    SCOPED_TRACE(std::to_string(e.rang) + " -> " + std::to_string(e.jusqua) + " valeurFin " +
                 std::to_string(e.valeurFin));
    std::string ecrit;
    i64 rangVu = e.rang;
    Suite s = ecrireSuite(e.rang, premiers()[static_cast<std::size_t>(e.rang - 1)], e.jusqua,
                          e.valeurFin, [&](const char* d, std::size_t n, i64 rang, i64 dernier) {
                            ecrit.append(d, n);
                            EXPECT_GT(rang, rangVu);
                            rangVu = rang;
                            EXPECT_EQ(dernier, premiers()[static_cast<std::size_t>(rang - 1)]);
                            return true;
                          });
    i64 fin = e.jusqua;
    if (e.valeurFin == 1223) fin = 200;
    if (e.valeurFin == 1224) fin = 200;
    EXPECT_EQ(s.rang, fin);
    EXPECT_EQ(s.dernier, premiers()[static_cast<std::size_t>(fin - 1)]);
    EXPECT_FALSE(s.interrompue);
    const std::string attendu = texte(debut(static_cast<std::size_t>(fin)))
                                    .substr(texte(debut(static_cast<std::size_t>(e.rang))).size());
    EXPECT_EQ(ecrit, attendu);
  }
}

TEST(Preuve, la_suite_s_arrete_quand_l_ecriture_echoue) {
  Suite s = ecrireSuite(2, 3, 200000, 0, [](const char*, std::size_t, i64, i64) { return false; });
  EXPECT_TRUE(s.interrompue);
  EXPECT_EQ(s.rang, 2);
  EXPECT_EQ(s.dernier, 3);
}

}  // namespace
