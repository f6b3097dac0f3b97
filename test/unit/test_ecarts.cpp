// The fixed-difference search on several threads, cut into parts of a few ranks so that
// runs cross every cut, and on one core as one part: its text and where it ends are those
// of the search step by step on the list of primes, for even and odd differences, every
// minimum, bounds inside a run or past one; on a damaged list, the text up to the damage
// and then the store's error.
#include "consult/ecarts.hpp"
#include "input/controle.hpp"
#include "state/etat.hpp"
#include "store/facade.hpp"
#include "support/fixtures.hpp"
#include "support/temp_dir.hpp"
#include "textes_calcul.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace premiers;

namespace {

// The search step by step from rank rang: the text, and where it ends.
struct Attendu {
  std::string texte;
  i64 rang = 0, egaux = 0, longueur = 1;
  bool atteinte = false;
};

Attendu pasAPas(const std::vector<i64>& p, i64 rang, const RechercheEcarts& q, i64 abimee = 0) {
  auto P = [&](i64 rg) { return p[static_cast<std::size_t>(rg - 1)]; };
  Attendu a;
  for (i64 k = rang + 1;; ++k) {
    a.rang = k;
    if (k == abimee) return a;
    if (P(k) > q.borne) return a;
    if (P(k) - P(k - 1) == q.ecart) {
      ++a.longueur;
      ++a.egaux;
      if (a.longueur == q.minimum) {
        a.texte += textes::enTeteSerie(a.egaux - q.minimum + 2);
        for (i64 j = k - q.minimum + 1; j <= k; ++j) a.texte += textes::entree(j, P(j));
      } else if (a.longueur > q.minimum) {
        a.texte += textes::entree(k, P(k));
      }
    } else {
      a.longueur = 1;
    }
    if (P(k) == q.borne) {
      a.atteinte = true;
      return a;
    }
  }
}

class Ecarts : public essai::StockTemporaire {
 protected:
  void SetUp() override {
    essai::StockTemporaire::SetUp();
    ancienne_ = fluxSortie;
    fluxSortie = &ecran_;
  }
  void TearDown() override {
    fluxSortie = ancienne_;
    detail::imposerDecoupage(0, 0, 0);
    essai::StockTemporaire::TearDown();
  }
  // The search on fils threads in parts of taille ranks (fils 1: one part on this thread),
  // their texts in a ring of anneau bytes; its text goes to ecran_.
  FinEcarts chercher(i64 rang, const RechercheEcarts& q, i64 taille, unsigned fils, std::size_t anneau = 0) {
    ecran_.str("");
    detail::imposerDecoupage(taille, fils, anneau);
    FluxListe flux(FluxListe::Mode::Consultation);
    Lecteur lecteur(flux);
    SortieTamponnee sortie;
    return chercherEcarts(lecteur, np, rang, P(rang), q, sortie);
  }
  i64 P(i64 rang) const { return p_[static_cast<std::size_t>(rang - 1)]; }

  std::vector<i64> p_;
  std::ostringstream ecran_;
  std::ostream* ancienne_ = nullptr;
};

TEST_F(Ecarts, en_parties_comme_pas_a_pas) {
  const std::size_t n = 3000;
  stockDe(n);
  p_ = essai::premiersPremiers(n);
  const i64 N = static_cast<i64>(n);
  struct Cas {
    i64 rang;
    RechercheEcarts q;
  };
  // P(487), P(488) are twins (3461, 3463): a bound on the second ends inside the run.
  const Cas cas[] = {
      {1, {2, 2, P(N)}},          {1, {2, 3, P(N)}},       {1, {4, 2, P(N)}},
      {1, {6, 2, P(N)}},          {1, {6, 3, P(N)}},       {1, {6, 4, P(N)}},
      {1, {1, 2, P(N)}},          {1, {3, 2, P(N)}},       {2, {2, 2, P(N)}},
      {100, {2, 2, P(488)}},      {100, {2, 2, P(488) - 1}}, {700, {6, 2, P(2000) + 1}},
      {N - 40, {2, 2, P(N)}},     {1, {2, 1000000000000, P(N)}}, {1, {30, 2, P(N)}},
  };
  for (const Cas& c : cas) {
    const Attendu a = pasAPas(p_, c.rang, c.q);
    for (i64 taille : {1, 3, 64, 5000}) {
      for (unsigned fils : {1u, 2u, 5u}) {
        SCOPED_TRACE("rang " + std::to_string(c.rang) + " ecart " + std::to_string(c.q.ecart) + " minimum " +
                     std::to_string(c.q.minimum) + " borne " + std::to_string(c.q.borne) + " parts de " +
                     std::to_string(taille) + ", " + std::to_string(fils) + " fils");
        const FinEcarts fin = chercher(c.rang, c.q, taille, fils);
        EXPECT_TRUE(ecran_.str() == a.texte);
        EXPECT_EQ(fin.rang, a.rang);
        EXPECT_EQ(fin.egaux, a.egaux);
        EXPECT_EQ(fin.longueur, a.longueur);
        EXPECT_EQ(fin.atteinte, a.atteinte);
        EXPECT_EQ(fin.position, a.atteinte ? a.longueur : a.longueur + 1);
        ASSERT_EQ(fin.serie.size(), static_cast<std::size_t>(fin.position));
        EXPECT_EQ(fin.serie.back(), P(a.rang));
        for (std::size_t i = 0; i < fin.serie.size(); ++i)
          EXPECT_EQ(fin.serie[i], P(a.rang - static_cast<i64>(fin.serie.size() - 1 - i)));
      }
    }
  }
}

// Texts in a ring of a few hundred bytes to a few KiB: they wrap around its end, wait for
// room, and those larger than the ring go alone; the text stays the one step by step.
TEST_F(Ecarts, anneau_etroit_meme_texte) {
  const std::size_t n = 3000;
  stockDe(n);
  p_ = essai::premiersPremiers(n);
  const i64 N = static_cast<i64>(n);
  for (const RechercheEcarts q : {RechercheEcarts{2, 2, P(N)}, RechercheEcarts{6, 3, P(N)}, RechercheEcarts{2, 5, P(N)}}) {
    const Attendu a = pasAPas(p_, 1, q);
    for (i64 taille : {3, 64, 400}) {
      for (std::size_t anneau : {std::size_t{200}, std::size_t{700}, std::size_t{4096}}) {
        SCOPED_TRACE("ecart " + std::to_string(q.ecart) + " minimum " + std::to_string(q.minimum) + " parts de " +
                     std::to_string(taille) + ", anneau de " + std::to_string(anneau));
        const FinEcarts fin = chercher(1, q, taille, 4, anneau);
        EXPECT_TRUE(ecran_.str() == a.texte);
        EXPECT_EQ(fin.rang, a.rang);
        EXPECT_EQ(fin.egaux, a.egaux);
      }
    }
  }
}

TEST_F(Ecarts, liste_abimee_le_texte_jusqua_l_entree_puis_l_erreur) {
  const std::size_t n = 3000;
  p_ = essai::premiersPremiers(n);
  std::string liste = essai::texteListe(n);
  // The entry of rank 1200 made unreadable (its first digit becomes a letter).
  const i64 abimee = 1200;
  std::size_t pos = 0;
  for (i64 r = 1; r < abimee; ++r) pos = liste.find(' ', pos) + 1;
  liste[pos] = 'x';
  essai::ecrireFichier("liste1.txt", liste);
  essai::ecrireFichier("NN1.txt", essai::texteEntete(n));
  lireEntete();
  const RechercheEcarts q{2, 2, P(static_cast<i64>(n))};
  const Attendu a = pasAPas(p_, 1, q, abimee);
  for (i64 taille : {1, 5, 100}) {
    for (unsigned fils : {1u, 3u}) {
      for (std::size_t anneau : {std::size_t{0}, std::size_t{300}}) {
        SCOPED_TRACE("parts de " + std::to_string(taille) + ", " + std::to_string(fils) + " fils, anneau " +
                     std::to_string(anneau));
        EXPECT_THROW(chercher(1, q, taille, fils, anneau), erreur_stock);
        EXPECT_TRUE(ecran_.str() == a.texte);
      }
    }
  }
}

}  // namespace
