// Direct access to the list: rank/offset arithmetic, checked reads, binary search.
#include "state/etat.hpp"
#include "store/lecture/adresse.hpp"
#include "store/lecture/memoire.hpp"
#include "support/fixtures.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace premiers;

namespace {

// Number of decimal digits of p.
int chiffres(i64 p) { return static_cast<int>(std::to_string(p).size()); }

TEST(Adresse, arithmetique_aux_frontieres_de_chiffres) {
  // Offsets summed entry by entry over the primes below 10^8 (an independent sieve),
  // compared at each digit boundary: ranks 4/5, 25/26, ..., 5761455/5761456.
  const std::size_t borne = 100000000;
  std::vector<bool> compose(borne + 1);
  std::vector<i64> frontieres = {1, 4, 5, 25, 26, 168, 169, 1229, 1230, 9592, 9593, 78498, 78499,
                                 664579, 664580, 5761455};
  i64 rang = 0, decalage = 0;
  std::size_t prochaine = 0;
  for (std::size_t a = 2; a <= borne && prochaine < frontieres.size(); ++a) {
    if (compose[a]) continue;
    if (a < 10000) for (std::size_t m = a * a; m <= borne; m += a) compose[m] = true;
    ++rang;
    if (rang == frontieres[prochaine]) {
      SCOPED_TRACE(rang);
      EXPECT_EQ(decalageDeRang(rang), decalage);
      EXPECT_EQ(rangDeDecalage(decalage), rang);
      EXPECT_EQ(rangDeDecalage(decalage + chiffres(static_cast<i64>(a))), rang);  // its space
      EXPECT_EQ(rangDeDecalage(decalage - 1), rang - 1);
      ++prochaine;
    }
    decalage += chiffres(static_cast<i64>(a)) + 1;
  }
  EXPECT_EQ(decalageDeRang(5761456), decalage);
  EXPECT_EQ(rangDeDecalage(decalage), 5761456);
  // The store the program is meant for: 150 million primes in 1,592,636,916 bytes.
  EXPECT_EQ(decalageDeRang(150000001), 1592636916);
  EXPECT_EQ(rangDeDecalage(1592636916 - 1), 150000000);
}

class AdresseFichier : public essai::ExecutionNeuve {
 protected:
  void SetUp() override {
    essai::ExecutionNeuve::SetUp();
    premiers_ = essai::premiersPremiers(100000);
    essai::ecrireFichier("liste1.txt", essai::texteListe(premiers_.size()));
    np = static_cast<i64>(premiers_.size());
    Npremnp = premiers_.back();
  }
  std::vector<i64> premiers_;
  essai::RepertoireTemp dir_;
};

TEST_F(AdresseFichier, lecture_par_rang_et_recherche_par_valeur) {
  FluxListe flux(FluxListe::Mode::Consultation);
  EXPECT_EQ(flux.taille(), decalageDeRang(np + 1));
  std::mt19937_64 alea(7);
  std::vector<i64> rangs = {1, 2, 3, 4, 5, 25, 26, 168, 169, 1229, 1230, 9592, 9593, np - 1, np};
  for (int j = 0; j < 200; ++j) rangs.push_back(1 + static_cast<i64>(alea() % static_cast<std::uint64_t>(np)));
  for (i64 rg : rangs) {
    SCOPED_TRACE(rg);
    i64 p = premiers_[static_cast<std::size_t>(rg - 1)];
    EXPECT_EQ(lireRang(flux, rg), p);
    // Bounds just below, at and above a stored prime.
    EXPECT_EQ(premierRangAuMoins(flux, p), rg);
    EXPECT_EQ(premierRangAuMoins(flux, p - 1), p - 1 > premiers_[std::max<i64>(rg - 2, 0)] || rg == 1 ? rg : rg - 1);
    EXPECT_EQ(premierRangAuMoins(flux, p + 1), rg + 1);
  }
  EXPECT_EQ(premierRangAuMoins(flux, 1), 1);
  EXPECT_EQ(premierRangAuMoins(flux, Npremnp + 1), np + 1);
}

TEST_F(AdresseFichier, enregistrements_endommages) {
  std::string liste = essai::texteListe(premiers_.size());
  struct { const char* nom; std::size_t position; char octet; } degats[] = {
      {"octet etranger", 40000, 'x'}, {"espace en trop", 40001, ' '}, {"zero en tete", 600000, '0'}};
  for (auto& d : degats) {
    SCOPED_TRACE(d.nom);
    std::string abime = liste;
    // Move to the start of an entry, then damage it.
    std::size_t debut = abime.rfind(' ', d.position) + 1;
    abime[debut + (d.octet == ' ' ? 1 : 0)] = d.octet;
    essai::ecrireFichier("liste1.txt", abime);
    FluxListe flux(FluxListe::Mode::Consultation);
    i64 rg = rangDeDecalage(static_cast<i64>(debut));
    EXPECT_THROW(lireRang(flux, rg), erreur_stock);
  }
  // A list shorter than the header says.
  essai::ecrireFichier("liste1.txt", liste.substr(0, liste.size() - 3));
  FluxListe flux(FluxListe::Mode::Consultation);
  EXPECT_THROW(lireRang(flux, np), erreur_stock);
}

TEST_F(AdresseFichier, recherche_refuse_une_liste_non_croissante) {
  // Swap two records of equal width: every record is well formed, the order is not.
  std::string liste = essai::texteListe(premiers_.size());
  i64 a = np / 2, b = a + 1;
  std::string ea = std::to_string(premiers_[a - 1]), eb = std::to_string(premiers_[b - 1]);
  ASSERT_EQ(ea.size(), eb.size());
  liste.replace(static_cast<std::size_t>(decalageDeRang(a)), ea.size(), eb);
  liste.replace(static_cast<std::size_t>(decalageDeRang(b)), eb.size(), ea);
  essai::ecrireFichier("liste1.txt", liste);
  FluxListe flux(FluxListe::Mode::Consultation);
  bool refuse = false;
  try {
    for (i64 rg = a - 2; rg <= b + 2; ++rg) premierRangAuMoins(flux, premiers_[rg - 1]);
  } catch (const erreur_stock&) {
    refuse = true;
  }
  EXPECT_TRUE(refuse);
}

}  // namespace
