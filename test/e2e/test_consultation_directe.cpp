// The consultation on a store of 10^6 primes, where every selection finds its first entry
// directly: random requests (first and last ranks, bounds just below, at and above stored
// primes) answered exactly as a scan of the list from its first entry would.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/temp_dir.hpp"
#include "textes.hpp"
#include "textes_calcul.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

using namespace essai;
using namespace textes;

namespace {

using i64 = std::int64_t;

class ConsultationDirecte : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { premiers_ = new std::vector<i64>(premiersPremiers(1000000)); }
  static void TearDownTestSuite() { delete premiers_; }
  static i64 P(i64 rg) { return (*premiers_)[static_cast<std::size_t>(rg - 1)]; }
  static i64 np() { return static_cast<i64>(premiers_->size()); }
  // Rank of the first prime at least b.
  static i64 rangAuMoins(i64 b) {
    return static_cast<i64>(std::lower_bound(premiers_->begin(), premiers_->end(), b) - premiers_->begin()) + 1;
  }
  static std::vector<i64>* premiers_;
};
std::vector<i64>* ConsultationDirecte::premiers_ = nullptr;

TEST_F(ConsultationDirecte, requetes_aleatoires_comme_un_parcours_depuis_le_debut) {
  const i64 N = np(), dernier = P(N);
  std::mt19937_64 alea(2026);
  auto hasard = [&](i64 a, i64 b) { return a + static_cast<i64>(alea() % static_cast<std::uint64_t>(b - a + 1)); };
  // A bound near a stored prime: just below, at, or just above it.
  auto bornePres = [&](i64 rg) { return std::clamp<i64>(P(rg) + hasard(-1, 1), 2, dernier); };

  const std::string menu = menuSelections(N, dernier);
  std::string saisie = "2\n*\n", ecran;
  // [1] the prime of a rank.
  for (i64 rg : {i64{1}, i64{2}, i64{4}, i64{5}, i64{168}, i64{169}, i64{78498}, i64{78499}, N - 1, N,
                 hasard(1, N), hasard(1, N), hasard(1, N)}) {
    saisie += "1\n" + nb(rg) + "\n";
    ecran += questionRang + resultat(rg, P(rg)) + menu;
  }
  // [2] the largest prime not above a bound.
  for (int j = 0; j < 12; ++j) {
    i64 b = j == 0 ? 2 : j == 1 ? dernier : j == 2 ? dernier - 1 : bornePres(hasard(1, N));
    i64 rg = rangAuMoins(b);
    if (P(rg) != b) --rg;
    saisie += "2\n" + nb(b) + "\n";
    ecran += questionMajorantDuNombre + resultat(rg, P(rg)) + menu;
  }
  // [3] ranks R1 to R2, with their block breaks.
  for (int j = 0; j < 8; ++j) {
    i64 r1 = j == 0 ? 1 : j == 1 ? N : hasard(1, N - 300);
    i64 r2 = j == 1 ? N : r1 + hasard(0, 250);
    saisie += "3\n" + nb(r1) + "\n" + nb(r2) + "\n";
    ecran += questionPlusPetitRang + entreDeuxQuestions + questionPlusGrandRang + avantListe;
    for (i64 n = r1; n <= r2; ++n) ecran += entreeListe(n, P(n));
    ecran += menu;
  }
  // [4] primes between two bounds.
  for (int j = 0; j < 10; ++j) {
    i64 rg = j == 0 ? 1 : j == 1 ? N - 5 : hasard(1, N - 300);
    i64 l = bornePres(rg);
    i64 u = j == 1 ? dernier : std::max(l, bornePres(std::min(N, rg + hasard(0, 200))));
    saisie += "4\n" + nb(l) + "\n" + nb(u) + "\n";
    ecran += questionMinorant + entreDeuxQuestions + questionMajorant + avantListe;
    for (i64 n = rangAuMoins(l); n <= N && P(n) <= u; ++n) ecran += entreeListe(n, P(n));
    ecran += menu;
  }
  // [5] twin primes (difference 2, runs of at least 2) in windows near random primes;
  // with difference 2 every run is a single pair, numbered in order.
  for (int j = 0; j < 6; ++j) {
    i64 rg = j == 0 ? N - 40 : hasard(1, N - 500);
    i64 l = bornePres(rg), u = std::max(l, j == 0 ? dernier : bornePres(rg + hasard(50, 400)));
    saisie += "5\n" + nb(l) + "\n" + nb(u) + "\n2\n2\n";
    ecran += questionMinorant + entreDeuxQuestions + questionMajorant + questionDifference +
             questionMinimum + avantListe + avantListe;
    i64 numero = 0;
    for (i64 n = rangAuMoins(l); n < N && P(n + 1) <= u; ++n) {
      if (P(n + 1) - P(n) != 2) continue;
      ++numero;
      ecran += enTeteSerie(numero) + entree(n, P(n)) + entree(n + 1, P(n + 1));
    }
    ecran += menu;
  }
  saisie += "0\n0\n0\n";

  RepertoireTemp dir(false);
  const std::string liste = texteListe(static_cast<std::size_t>(N));
  const std::string entete = texteEntete(static_cast<std::size_t>(N));
  ecrireFichier(dir.fichier("liste1.txt"), liste);
  ecrireFichier(dir.fichier("NN1.txt"), entete);
  Resultat r = lancer(dir.chemin(), saisie);
  const std::string attendu = menuComplet + banniere(N, dernier) + invite(N, dernier) + menu + ecran +
                              invite(N, dernier) + titreSuivants + menuComplet;
  EXPECT_TRUE(memesOctets(r.sortie, attendu));
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(lireFichier(dir.fichier("liste1.txt")) == liste);
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), entete);
}

}  // namespace
