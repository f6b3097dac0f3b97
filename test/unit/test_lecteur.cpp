// The list reader's block parse: records of every width in every way the processor
// offers, stopped exactly before a damaged record; on real lists, blocks give what entry
// by entry gives, mapped or read, across windows, digit boundaries and damage.
#include "state/etat.hpp"
#include "store/lecture/adresse.hpp"
#include "store/lecture/analyse.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/lecteur.hpp"
#include "store/lecture/memoire.hpp"
#include "support/fixtures.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

using namespace premiers;
using essai::ecrireFichier;

namespace {

using detail::Analyse;

const Analyse analyses[] = {Analyse::Simple, Analyse::Avx2, Analyse::Avx512, Analyse::Meilleure};

const char* nomAnalyse(Analyse a) {
  switch (a) {
    case Analyse::Simple: return "simple";
    case Analyse::Avx2: return "avx2";
    case Analyse::Avx512: return "avx512";
    case Analyse::Meilleure: return "meilleure";
  }
  return "?";
}

class Lecture : public essai::ExecutionNeuve {
 protected:
  void TearDown() override {
    essai::ExecutionNeuve::TearDown();
    detail::choisirAnalyse(Analyse::Meilleure);
    detail::permettreProjection(true);
  }
  essai::RepertoireTemp dir_;
};

// m records of d digits (random digits, the first not 0), each then a space.
std::string enregistrements(int d, std::size_t m, std::mt19937_64& alea, std::vector<i64>& valeurs) {
  std::string texte;
  for (std::size_t j = 0; j < m; ++j) {
    std::string chiffres;
    std::uint64_t v = 0;
    for (int e = 0; e < d; ++e) {
      int c = static_cast<int>(alea() % 10);
      if (e == 0) c = 1 + c % (d == 19 ? 8 : 9);  // 19 digits stay below 9 * 10^18
      chiffres += static_cast<char>('0' + c);
      v = v * 10 + static_cast<std::uint64_t>(c);
    }
    texte += chiffres + ' ';
    valeurs.push_back(static_cast<i64>(v));
  }
  return texte;
}

TEST_F(Lecture, enregistrements_de_chaque_largeur_et_arret_au_premier_defaut) {
  std::mt19937_64 alea(7);
  for (Analyse a : analyses) {
    if (!detail::choisirAnalyse(a)) continue;  // this processor lacks it
    for (int d = 1; d <= 19; ++d) {
      SCOPED_TRACE(std::string(nomAnalyse(a)) + ", " + std::to_string(d) + " digits");
      const std::size_t m = 37;
      std::vector<i64> valeurs;
      const std::string texte = enregistrements(d, m, alea, valeurs) + std::string(32, '#');
      const char* fin = texte.data() + texte.size();
      std::vector<i64> lus(m, -1);
      ASSERT_EQ(detail::analyserEnregistrements(d, texte.data(), m, lus.data(), fin), m);
      EXPECT_EQ(lus, valeurs);
      // Fewer asked for: no more parsed.
      EXPECT_EQ(detail::analyserEnregistrements(d, texte.data(), 5, lus.data(), fin), 5u);
      // Each byte of record 21 spoilt in turn: a digit or the space becomes something
      // else, or the first digit a 0; exactly the 21 records before it are parsed.
      const auto largeur = static_cast<std::size_t>(d + 1);
      for (char mauvais : {'x', ' ', '/', ':', '\0', '\xb0', '0'}) {
        for (std::size_t o = 0; o < largeur; ++o) {
          if (mauvais == '0' && o != 0) continue;  // a 0 is a digit past the first
          std::string abime = texte;
          char& b = abime[21 * largeur + o];
          if (b == mauvais) continue;  // the space stays a space
          b = mauvais;
          ASSERT_EQ(detail::analyserEnregistrements(d, abime.data(), m, lus.data(),
                                                    abime.data() + abime.size()),
                    21u)
              << "byte " << o << " = " << static_cast<int>(mauvais);
        }
      }
    }
    // 19 digits above 2^63 - 1 are no entry.
    const std::string trop = "9223372036854775807 9223372036854775808 " + std::string(32, '#');
    i64 lus[2];
    EXPECT_EQ(detail::analyserEnregistrements(19, trop.data(), 2, lus, trop.data() + trop.size()), 1u);
    EXPECT_EQ(lus[0], std::numeric_limits<i64>::max());
  }
}

// All entries of the list from offset debut, entry by entry.
std::vector<i64> unParUn(i64 debut) {
  FluxListe flux(FluxListe::Mode::Consultation);
  Lecteur lecteur(flux, debut);
  std::vector<i64> res;
  i64 p = 0;
  while (lecteur.suivant(p)) res.push_back(p);
  return res;
}

// The same by blocks of varying sizes; false when a block call threw.
bool parBlocs(i64 debut, std::mt19937_64& alea, std::vector<i64>& res) {
  FluxListe flux(FluxListe::Mode::Consultation);
  Lecteur lecteur(flux, debut);
  std::vector<i64> bloc(5000);
  try {
    for (;;) {
      std::size_t voulu = 1 + alea() % (alea() % 4 ? bloc.size() : 40);
      std::size_t n = lecteur.suivants(bloc.data(), voulu);
      if (n == 0) return true;
      res.insert(res.end(), bloc.begin(), bloc.begin() + static_cast<std::ptrdiff_t>(n));
    }
  } catch (const erreur_stock&) {
    return false;
  }
}

TEST_F(Lecture, blocs_comme_un_par_un_en_projection_et_en_lecture) {
  // 700000 primes: 5.3 MB (several mapped windows), entries of 1 to 8 digits.
  const std::size_t n = 700000;
  ecrireFichier("liste1.txt", essai::texteListe(n));
  const std::vector<i64> premiers = essai::premiersPremiers(n);
  std::mt19937_64 alea(11);
  for (bool projete : {true, false}) {
    detail::permettreProjection(projete);
    for (Analyse a : analyses) {
      if (!detail::choisirAnalyse(a)) continue;
      SCOPED_TRACE(std::string(nomAnalyse(a)) + (projete ? ", mapped" : ", read"));
      for (i64 rang : {i64{1}, i64{5}, i64{78498}, i64{664580}, static_cast<i64>(n)}) {
        std::vector<i64> res;
        ASSERT_TRUE(parBlocs(decalageDeRang(rang), alea, res));
        ASSERT_EQ(res.size(), n - static_cast<std::size_t>(rang) + 1) << "from rank " << rang;
        EXPECT_TRUE(std::equal(res.begin(), res.end(), premiers.begin() + (rang - 1))) << "from rank " << rang;
      }
    }
  }
}

TEST_F(Lecture, liste_endommagee_blocs_comme_un_par_un) {
  // A garbage byte, an entry one digit short or one too long (which moves every later
  // entry off the record grid), a doubled space, a list that ends inside an entry.
  const std::size_t n = 300000;
  const std::string sain = essai::texteListe(n);
  const i64 o = decalageDeRang(200001);  // a 7-digit entry
  struct Cas {
    const char* nom;
    std::string liste;
  };
  std::vector<Cas> cas = {
      {"octet_etranger", sain.substr(0, o + 3) + "x" + sain.substr(o + 4)},
      {"entree_courte", sain.substr(0, o) + sain.substr(o + 1)},
      {"zero_en_tete", sain.substr(0, o) + "0" + sain.substr(o)},
      {"double_espace", sain.substr(0, o) + " " + sain.substr(o)},
      {"fin_dans_une_entree", sain.substr(0, o + 3)},
  };
  std::mt19937_64 alea(5);
  for (const Cas& c : cas) {
    ecrireFichier("liste1.txt", c.liste);
    const std::vector<i64> attendus = [] {
      try {
        return unParUn(0);
      } catch (const erreur_stock&) {
        return std::vector<i64>{-1};
      }
    }();
    for (Analyse a : analyses) {
      if (!detail::choisirAnalyse(a)) continue;
      SCOPED_TRACE(std::string(c.nom) + ", " + nomAnalyse(a));
      // One by one: the entries before the damage, then the error (or the end).
      std::vector<i64> vus;
      bool erreur = false;
      {
        FluxListe flux(FluxListe::Mode::Consultation);
        Lecteur lecteur(flux);
        i64 p = 0;
        try {
          while (lecteur.suivant(p)) vus.push_back(p);
        } catch (const erreur_stock&) {
          erreur = true;
        }
      }
      std::vector<i64> res;
      EXPECT_EQ(parBlocs(0, alea, res), !erreur);
      EXPECT_EQ(res, vus);
      EXPECT_EQ(attendus == std::vector<i64>{-1}, erreur);
    }
  }
}

// The cursor over the entries: from any rank, entry by entry or looking ahead at the
// block at hand, across its growing blocks, mapped or read; a list that ends before an
// entry that is needed is the store's error.
TEST_F(Lecture, curseur_de_rang_en_rang_puis_erreur_a_la_fin) {
  const std::size_t n = 20000;
  ecrireFichier("liste1.txt", essai::texteListe(n));
  const std::vector<i64> premiers = essai::premiersPremiers(n);
  for (bool projete : {true, false}) {
    detail::permettreProjection(projete);
    for (i64 rang : {i64{1}, i64{2}, i64{1229}, i64{19990}}) {
      SCOPED_TRACE(testing::Message() << "from rank " << rang << (projete ? ", mapped" : ", read"));
      FluxListe flux(FluxListe::Mode::Consultation);
      Lecteur lecteur(flux, 0, projete ? Lecteur::Acces::Fenetres : Lecteur::Acces::Lectures);
      Curseur entrees(lecteur, rang);
      std::vector<i64> vus;
      bool erreur = false;
      try {
        // Alternately one entry, and every other entry of the block at hand.
        for (int tour = 0;; ++tour) {
          if (tour % 2 == 0) {
            vus.push_back(entrees.suivante());
            continue;
          }
          const std::span<const i64> devant = entrees.devant();
          ASSERT_FALSE(devant.empty());
          const std::size_t pris = (devant.size() + 1) / 2;
          vus.insert(vus.end(), devant.begin(), devant.begin() + static_cast<std::ptrdiff_t>(pris));
          entrees.passer(pris);
        }
      } catch (const erreur_stock&) {
        erreur = true;
      }
      EXPECT_TRUE(erreur);
      ASSERT_EQ(vus.size(), n - static_cast<std::size_t>(rang) + 1);
      EXPECT_TRUE(std::equal(vus.begin(), vus.end(), premiers.begin() + (rang - 1)));
    }
  }
}

TEST_F(Lecture, ajouts_visibles_par_le_lecteur_ouvert) {
  ecrireFichier("liste1.txt", essai::texteListe(1000));
  const std::vector<i64> premiers = essai::premiersPremiers(1200);
  for (bool projete : {true, false}) {
    detail::permettreProjection(projete);
    ecrireFichier("liste1.txt", essai::texteListe(1000));
    FluxListe flux;
    Lecteur lecteur(flux);
    std::vector<i64> bloc(4096);
    ASSERT_EQ(lecteur.suivants(bloc.data(), bloc.size()), 1000u);
    ASSERT_EQ(lecteur.suivants(bloc.data(), bloc.size()), 0u);
    for (std::size_t j = 1000; j < 1200; ++j) flux.ajouter(premiers[j]);  // still buffered
    ASSERT_EQ(lecteur.suivants(bloc.data(), bloc.size()), 200u);
    EXPECT_TRUE(std::equal(bloc.begin(), bloc.begin() + 200, premiers.begin() + 1000));
    EXPECT_EQ(lecteur.position(), flux.taille());
  }
}

}  // namespace
