// The extension step from the library's generator against the trial-division reference:
// random sequences of steps, header rewrites, walks stopping anywhere and feature restarts,
// on small stores; both files and the header in memory must match.
#include "state/etat.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/memoire.hpp"
#include "support/fixtures.hpp"
#include "support/temp_dir.hpp"
#include "support/voies.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace premiers;
using essai::lireFichier;

namespace {

struct Trace {
  std::vector<i64> vus;  // every prime an operation gave, in order
  std::vector<std::string> listes, entetes;  // both files after each operation
  i64 np = 0, Npremnp = 0, i = 0;
};

enum class Methode { Crible, Division, Melange };

// Plays the operations drawn from seed on a store of the first m primes.
Trace jouer(unsigned seed, std::size_t m, Methode methode) {
  essai::nouvelleExecution();
  essai::voiesDeReference(methode == Methode::Division);
  essai::RepertoireTemp dir;
  essai::ecrireFichier("liste1.txt", essai::texteListe(m));
  essai::ecrireFichier("NN1.txt", essai::texteEntete(m));
  lireEntete();
  std::mt19937 g(seed), melange(seed + 1000);
  Trace t;
  auto flux = std::make_unique<FluxListe>();
  for (int op = 0; op < 30; ++op) {
    // The mixed run lets the trial division append now and then: the generator must then
    // carry on from wherever Npremnp stands.
    if (methode == Methode::Melange) essai::voiesDeReference(melange() % 4 == 0);
    switch (g() % 6) {
      case 0:
      case 1: {  // a [K] command: K steps, then the header rewrite
        unsigned n = g() % 8 == 0 ? g() % 3000 : g() % 40;
        for (unsigned x = 0; x < n; ++x) {
          etendre(*flux, np);
          t.vus.push_back(Npremnp);
        }
        reecrireEntete();
        break;
      }
      case 2:
      case 3: {  // a walk stopped at some rank, within the list or past it
        i64 rang = 1 + static_cast<i64>(g() % static_cast<unsigned>(np + 60));
        Marche marche(*flux);
        for (i64 x = 0; x < rang; ++x) t.vus.push_back(marche.suivant());
        marche.terminer();
        break;
      }
      case 4:  // the feature returns; the next one reads the header and opens the list
        flux.reset();
        lireEntete();
        flux = std::make_unique<FluxListe>();
        break;
      case 5: {  // a new run of the program: nothing kept in memory
        flux.reset();
        essai::nouvelleExecution();
        lireEntete();
        flux = std::make_unique<FluxListe>();
        break;
      }
    }
    flux->vider();
    t.listes.push_back(lireFichier("liste1.txt"));
    t.entetes.push_back(lireFichier("NN1.txt"));
  }
  flux.reset();
  t.np = np;
  t.Npremnp = Npremnp;
  t.i = i;
  essai::voiesDeReference(false);
  return t;
}

class Extension : public essai::ExecutionNeuve {
 protected:
};

TEST_F(Extension, sequences_aleatoires_comme_la_division) {
  const std::size_t stocks[] = {2, 3, 4, 5, 6, 7, 9, 10, 11, 30, 100, 1000};
  unsigned seed = 1;
  for (int tour = 0; tour < 3; ++tour) {
    for (std::size_t m : stocks) {
      for (int x = 0; x < 2; ++x, ++seed) {
        SCOPED_TRACE(::testing::Message() << "graine " << seed << ", stock " << m);
        Trace ref = jouer(seed, m, Methode::Division);
        for (Methode meth : {Methode::Crible, Methode::Melange}) {
          Trace t = jouer(seed, m, meth);
          ASSERT_EQ(t.vus, ref.vus);
          ASSERT_EQ(t.listes, ref.listes);
          ASSERT_EQ(t.entetes, ref.entetes);
          EXPECT_EQ(t.np, ref.np);
          EXPECT_EQ(t.Npremnp, ref.Npremnp);
          EXPECT_EQ(t.i, ref.i);
        }
      }
    }
  }
}

struct Pas {
  const char* liste;
  const char* entete;
  const char* listeApres;  // after one extension step and a header rewrite
  const char* enteteApres;
};

TEST_F(Extension, un_pas_depuis_les_petits_stocks) {
  const Pas pas[] = {
      {"2 3 ", "2 3", "2 3 5 ", "3 5"},
      {"2 3 5 ", "3 5", "2 3 5 7 ", "4 7"},
      {"2 3 5 7 ", "4 7", "2 3 5 7 11 ", "5 11"},
      {"2 3 5 7 11 13 17 19 23 ", "9 23", "2 3 5 7 11 13 17 19 23 29 ", "10 29"},
  };
  for (const Pas& p : pas) {
    essai::nouvelleExecution();
    essai::RepertoireTemp dir;
    essai::ecrireFichier("liste1.txt", p.liste);
    essai::ecrireFichier("NN1.txt", p.entete);
    lireEntete();
    i = 5;
    {
      FluxListe flux;
      etendre(flux, np);
      reecrireEntete();
    }
    EXPECT_EQ(lireFichier("liste1.txt"), p.listeApres);
    EXPECT_EQ(lireFichier("NN1.txt"), p.enteteApres);
    EXPECT_EQ(i, 1);
  }
}

TEST_F(Extension, stock_reinitialise_pendant_la_suite) {
  // The generator of a large store must not survive the re-initialisation to "2 3 ".
  essai::RepertoireTemp dir;
  essai::ecrireFichier("liste1.txt", essai::texteListe(50));
  essai::ecrireFichier("NN1.txt", essai::texteEntete(50));
  lireEntete();
  {
    FluxListe flux;
    for (int x = 0; x < 10; ++x) etendre(flux, np);
  }
  initialiserStock();
  lireEntete();
  {
    FluxListe flux;
    for (int x = 0; x < 4; ++x) etendre(flux, np);
    reecrireEntete();
  }
  EXPECT_EQ(lireFichier("liste1.txt"), essai::texteListe(6));
  EXPECT_EQ(lireFichier("NN1.txt"), essai::texteEntete(6));
}

TEST_F(Extension, liste_plus_courte_que_l_entete) {
  // The header counts 10 primes (last 29) but the list holds three: the trial division
  // cannot find its divisors, the generator's first step finds the list shorter than the
  // count, and nothing is appended.
  for (bool division : {false, true}) {
    essai::nouvelleExecution();
    essai::voiesDeReference(division);
    essai::RepertoireTemp dir;
    essai::ecrireFichier("liste1.txt", "2 3 5 ");
    essai::ecrireFichier("NN1.txt", "10 29");
    lireEntete();
    {
      FluxListe flux;
      EXPECT_THROW(etendre(flux, np), erreur_stock);
    }
    EXPECT_EQ(lireFichier("liste1.txt"), "2 3 5 ");
    EXPECT_EQ(np, 10);
  }
}

TEST_F(Extension, liste_autre_que_le_compte_au_depart_du_generateur) {
  // A generator started anew first checks that the list holds the count's entries: a list
  // longer than its count, or shorter, gets nothing appended.
  for (const char* liste : {"2 3 5 7 ", "2 3 "}) {
    essai::nouvelleExecution();
    essai::RepertoireTemp dir;
    essai::ecrireFichier("liste1.txt", liste);
    essai::ecrireFichier("NN1.txt", "3 5");
    lireEntete();
    {
      FluxListe flux;
      EXPECT_THROW(etendre(flux, np), erreur_stock) << liste;
    }
    EXPECT_EQ(lireFichier("liste1.txt"), liste);
  }
}

TEST_F(Extension, dernier_premier_impossible) {
  for (const char* entete : {"3 4", "2 1"}) {
    essai::nouvelleExecution();
    essai::RepertoireTemp dir;
    essai::ecrireFichier("liste1.txt", "2 3 5 ");
    essai::ecrireFichier("NN1.txt", entete);
    lireEntete();
    FluxListe flux;
    EXPECT_THROW(etendre(flux, np), erreur_stock) << entete;
    EXPECT_EQ(lireFichier("liste1.txt"), "2 3 5 ");
  }
}

TEST_F(Extension, ajouts_en_decimal) {
  // Every length of number, up to 2^63 - 1, as the append writes it.
  essai::RepertoireTemp dir;
  essai::ecrireFichier("liste1.txt", "");
  std::string attendu;
  {
    FluxListe flux;
    i64 v = 1;
    for (int x = 0; x < 19; ++x, v = x < 19 ? v * 10 : v) {  // v = 10^x, never past 10^18
      const i64 neufs = x < 18 ? 10 * v - 1 : v;  // 10^19 - 1 is past 2^63 - 1
      for (i64 w : {v, v + 1, 2 * v - 1, neufs}) {
        flux.ajouter(w);
        attendu += std::to_string(w) + " ";
      }
    }
    flux.ajouter(std::numeric_limits<i64>::max());
    attendu += "9223372036854775807 ";
  }
  EXPECT_EQ(lireFichier("liste1.txt"), attendu);
}

TEST_F(Extension, longue_suite_de_pas) {
  // 200000 steps from a fresh store go through many blocks of the generator.
  essai::RepertoireTemp dir;
  initialiserStock();
  lireEntete();
  {
    FluxListe flux;
    for (int x = 0; x < 200000; ++x) etendre(flux, np);
    reecrireEntete();
  }
  EXPECT_EQ(lireFichier("liste1.txt"), essai::texteListe(200002));
  EXPECT_EQ(lireFichier("NN1.txt"), essai::texteEntete(200002));
}

}  // namespace
