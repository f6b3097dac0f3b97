// The consultation's long scans, which read the list by blocks, on a store of 300000
// primes (several mapped windows): ranges of ranks and of values of thousands of entries,
// and fixed-difference searches over the whole store or across the block edges, each
// compared with the search carried out step by step on the list of primes.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/temp_dir.hpp"
#include "textes.hpp"
#include "textes_calcul.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace essai;
using namespace textes;

namespace {

using i64 = std::int64_t;

// The fixed-difference search step by step: Doube[1..t] the current run, r1 the rank of
// its newest prime, v the differences equal to d met so far.
std::string ecarts(const std::vector<i64>& p, i64 minorant, i64 majorant, i64 d, i64 m) {
  auto P = [&](i64 rg) { return p[static_cast<std::size_t>(rg - 1)]; };
  const i64 np = static_cast<i64>(p.size());
  std::string ecran = avantListe + avantListe;
  i64 r1 = static_cast<i64>(std::lower_bound(p.begin(), p.end(), minorant) - p.begin()) + 1;
  std::vector<i64> doube = {0, P(r1)};
  if (P(r1) == P(np)) return ecran;
  doube.push_back(P(++r1));
  i64 t = 2, v = 0, db = 1;
  while (doube[static_cast<std::size_t>(t)] <= majorant) {
    const i64 dernier = doube[static_cast<std::size_t>(t)];
    if (dernier - doube[static_cast<std::size_t>(t - 1)] == d) {
      ++db;
      ++v;
      if (db == m) {
        ecran += enTeteSerie(v - m + 2);
        for (i64 j = 0; j < m; ++j) ecran += entree(r1 - m + 1 + j, doube[static_cast<std::size_t>(t - m + 1 + j)]);
      } else if (db > m) {
        ecran += entree(r1, dernier);
      }
    } else {
      doube[1] = dernier;
      t = 1;
      db = 1;
    }
    if (dernier == majorant) break;
    ++r1;
    ++t;
    if (static_cast<std::size_t>(t) >= doube.size()) doube.push_back(P(r1));
    else doube[static_cast<std::size_t>(t)] = P(r1);
  }
  return ecran;
}

TEST(ConsultationBlocs, longues_selections_comme_pas_a_pas) {
  const std::size_t n = 300000;
  const std::vector<i64> p = premiersPremiers(n);
  auto P = [&](i64 rg) { return p[static_cast<std::size_t>(rg - 1)]; };
  const i64 N = static_cast<i64>(n), dernier = P(N);
  const std::string menu = menuSelections(N, dernier);
  std::string saisie = "2\n*\n", ecran;
  // [3] thousands of ranks, from the start, across a digit boundary, up to the end.
  for (auto [r1, r2] : {std::pair<i64, i64>{1, 9000}, {78000, 90001}, {N - 5000, N}}) {
    saisie += "3\n" + nb(r1) + "\n" + nb(r2) + "\n";
    ecran += questionPlusPetitRang + entreDeuxQuestions + questionPlusGrandRang + avantListe;
    for (i64 rg = r1; rg <= r2; ++rg) ecran += entreeListe(rg, P(rg));
    ecran += menu;
  }
  // [4] thousands of values, bounds between, at and on stored primes.
  for (auto [l, u] : {std::pair<i64, i64>{1, 90000}, {P(100000) + 1, P(110000)}, {P(N - 7000) - 1, dernier}}) {
    saisie += "4\n" + nb(l) + "\n" + nb(u) + "\n";
    ecran += questionMinorant + entreDeuxQuestions + questionMajorant + avantListe;
    for (i64 rg = static_cast<i64>(std::lower_bound(p.begin(), p.end(), l) - p.begin()) + 1;
         rg <= N && P(rg) <= u; ++rg)
      ecran += entreeListe(rg, P(rg));
    ecran += menu;
  }
  // [5] over the whole store and over windows: runs of every length, the upper bound
  // inside a run or just past the last prime of one.
  struct Recherche {
    i64 l, u, d, m;
  };
  const Recherche recherches[] = {
      {1, dernier, 2, 2},         {1, dernier, 6, 3},        {1, dernier, 30, 2},
      {1, dernier, 1, 2},         {1, dernier, 12, 4},       {P(4000), P(9000), 6, 2},
      {P(20000) - 1, P(20100), 2, 3}, {P(N - 3), dernier, 2, 2}, {dernier, dernier, 2, 2},
      {P(150000) + 1, P(150000) + 1, 6, 2},
  };
  for (const Recherche& r : recherches) {
    saisie += "5\n" + nb(r.l) + "\n" + nb(r.u) + "\n" + nb(r.d) + "\n" + nb(r.m) + "\n";
    ecran += questionMinorant + entreDeuxQuestions + questionMajorant + questionDifference + questionMinimum +
             ecarts(p, r.l, r.u, r.d, r.m) + menu;
  }
  saisie += "0\n0\n0\n";

  RepertoireTemp dir(false);
  const std::string liste = texteListe(n), entete = texteEntete(n);
  ecrireFichier(dir.fichier("liste1.txt"), liste);
  ecrireFichier(dir.fichier("NN1.txt"), entete);
  Resultat res = lancer(dir.chemin(), saisie);
  const std::string attendu = menuComplet + banniere(N, dernier) + invite(N, dernier) + menu + ecran +
                              invite(N, dernier) + titreSuivants + menuComplet;
  EXPECT_TRUE(memesOctets(res.sortie, attendu));
  EXPECT_EQ(res.statut, 1);
  EXPECT_TRUE(lireFichier(dir.fichier("liste1.txt")) == liste);
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), entete);
}

}  // namespace
