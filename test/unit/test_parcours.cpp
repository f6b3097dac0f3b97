// The walk served by blocks: taking the trial primes a block at a time leaves the walk's
// values exactly where taking them one by one leaves them, across the end of the kept
// beginning of the list and past the end of the stored list.
#include "state/etat.hpp"
#include "store/lecture/adresse.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/memoire.hpp"
#include "support/fixtures.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace premiers;
using essai::ecrireFichier;
using essai::lireFichier;

namespace {

// The walk's values after a step.
struct Etat {
  i64 k, Npremk, np1, Npremnp;
  bool operator==(const Etat&) const = default;
};

Etat etat() { return {premiers::k, premiers::Npremk, premiers::np1, premiers::Npremnp}; }

void PrintTo(const Etat& e, std::ostream* os) {
  *os << "k " << e.k << ", Npremk " << e.Npremk << ", np1 " << e.np1 << ", Npremnp " << e.Npremnp;
}

class Parcours : public essai::StockTemporaire {};

// The states after each of the first `pas` steps of a walk taken one by one.
std::vector<Etat> unParUn(std::size_t pas) {
  std::vector<Etat> res;
  FluxListe flux;
  Marche marche(flux);
  for (std::size_t j = 0; j < pas; ++j) {
    marche.suivant();
    res.push_back(etat());
  }
  marche.terminer();
  return res;
}

TEST_F(Parcours, blocs_comme_un_par_un_a_travers_le_debut_garde) {
  // More primes than the 2^19 kept in memory: the walk goes on in the file.
  const std::size_t n = 600000;
  stockDe(n);
  const std::vector<i64> premiers = essai::premiersPremiers(n);
  const std::vector<Etat> reference = unParUn(n);
  ASSERT_EQ(reference.back().Npremk, premiers.back());
  EXPECT_EQ(memoire.prefixe.size(), std::size_t{1} << 19);
  EXPECT_EQ(memoire.finPrefixe, decalageDeRang((i64{1} << 19) + 1));
  std::mt19937_64 alea(3);
  for (bool garde : {false, true}) {  // the beginning kept by the first walk, or not
    SCOPED_TRACE(garde ? "kept beginning" : "empty beginning");
    if (!garde) {
      essai::nouvelleExecution();
      lireEntete();
    }
    const i64 avant = Npremnp;
    FluxListe flux;
    Marche marche(flux);
    std::size_t faits = 0;
    while (faits < n) {
      std::span<const i64> d = marche.devant();
      ASSERT_FALSE(d.empty()) << "at step " << faits;
      // The primes at hand are those of the next ranks.
      ASSERT_EQ(d[0], premiers[faits]);
      ASSERT_EQ(d.back(), premiers[faits + d.size() - 1]);
      // Sometimes one step, sometimes part or all of the block.
      std::size_t pris = alea() % 3 == 0 ? 1 : 1 + alea() % d.size();
      if (alea() % 5 == 0) {
        marche.suivant();
        pris = 1;
      } else {
        marche.avancer(pris);
      }
      faits += pris;
      ASSERT_EQ(etat(), reference[faits - 1]) << "after step " << faits;
    }
    EXPECT_TRUE(marche.devant().empty());  // the next trial prime must be computed
    marche.terminer();
    EXPECT_EQ(Npremnp, avant);
    EXPECT_EQ(lireFichier("NN1.txt"), essai::texteEntete(n));
  }
}

TEST_F(Parcours, blocs_puis_extension_au_dela_de_la_liste) {
  // The walk that runs out of stored primes goes on one new prime at a time and ends
  // with the header rewrite, as one by one.
  stockDe(3000);
  const std::size_t pas = 3000 + 40;
  const std::vector<Etat> reference = unParUn(pas);
  const std::string liste = lireFichier("liste1.txt"), entete = lireFichier("NN1.txt");
  EXPECT_EQ(liste, essai::texteListe(pas));
  EXPECT_EQ(entete, essai::texteEntete(pas));

  essai::nouvelleExecution();
  stockDe(3000);
  {
    FluxListe flux;
    Marche marche(flux);
    std::size_t faits = 0;
    while (faits < pas) {
      std::span<const i64> d = marche.devant();
      if (d.empty()) {
        ASSERT_GE(faits, 3000u);
        marche.suivant();
        ++faits;
      } else {
        ASSERT_LE(faits + d.size(), 3000u);
        marche.avancer(d.size());
        faits += d.size();
      }
      ASSERT_EQ(etat(), reference[faits - 1]) << "after step " << faits;
    }
    marche.terminer();
  }
  EXPECT_EQ(lireFichier("liste1.txt"), liste);
  EXPECT_EQ(lireFichier("NN1.txt"), entete);
  EXPECT_EQ(np, static_cast<i64>(pas));
}

TEST_F(Parcours, liste_endommagee_apres_les_premiers_utilises) {
  // A garbage byte at rank 5000: a walk that stops before it works as one by one did;
  // one that needs that entry gets the message.
  std::string liste = essai::texteListe(20000);
  liste[static_cast<std::size_t>(decalageDeRang(5000)) + 1] = 'x';
  ecrireFichier("liste1.txt", liste);
  ecrireFichier("NN1.txt", essai::texteEntete(20000));
  lireEntete();
  const std::vector<i64> premiers = essai::premiersPremiers(5000);
  FluxListe flux;
  {
    Marche marche(flux);
    std::size_t faits = 0;
    while (faits < 4999) {
      std::span<const i64> d = marche.devant();
      ASSERT_EQ(d[0], premiers[faits]);
      const std::size_t pris = std::min(d.size(), 4999 - faits);
      marche.avancer(pris);
      faits += pris;
    }
    EXPECT_EQ(Npremk, premiers[4998]);
    EXPECT_THROW(marche.devant(), erreur_stock);
    EXPECT_THROW(marche.suivant(), erreur_stock);
  }
}

}  // namespace
