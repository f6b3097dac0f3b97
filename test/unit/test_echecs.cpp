// A library's call: its exceptions as its failure's words, memory apart; Ctrl-C and
// what is not a library's error go on to the caller.
#include "base/echecs.hpp"

#include "base/erreur.hpp"
#include "terminal/interruption.hpp"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

using namespace premiers;

namespace {

TEST(Echecs, appel_de_bibliotheque) {
  struct Cas {
    const char* nom;
    void (*appel)();
    IssueAppel issue;
    const char* texte;
  };
  const Cas cas[] = {
      {"abouti", [] {}, IssueAppel::Abouti, ""},
      {"memoire", [] { throw std::bad_alloc(); }, IssueAppel::Memoire, "memoire insuffisante"},
      {"erreur", [] { throw std::domain_error("x must be <= 10^31"); }, IssueAppel::Erreur, "x must be <= 10^31"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    std::string texte;
    EXPECT_EQ(appelerBibliotheque(c.appel, &texte), c.issue);
    EXPECT_EQ(texte, c.texte);
    EXPECT_EQ(appelerBibliotheque(c.appel), c.issue);
  }
}

TEST(Echecs, ctrl_c_n_est_pas_une_erreur_de_bibliotheque) {
  std::string texte;
  EXPECT_THROW(appelerBibliotheque([] { throw interruption{}; }, &texte), interruption);
  EXPECT_EQ(texte, "");
}

TEST(Echecs, rien_ne_sort_de_sans_lever) {
  int fait = 0;
  sansLever([&] {
    ++fait;
    throw std::runtime_error("perdu");
  });
  sansLever([&] { ++fait; });
  EXPECT_EQ(fait, 2);
}

}  // namespace
