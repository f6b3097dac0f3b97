// A hard number factorised under a small address space: the sieve takes a smaller factor
// base (and ECM's stage 2 less memory) and still answers, the same line as without a
// limit; where not even PARI's stacks fit, one French line and status 1, never a crash.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace essai;

namespace {

struct Cas {
  long kio;  // the limit of the address space
  std::string n, facteurs;
};

TEST(FactorisationMemoire, la_commande_repond_sous_un_petit_espace_d_adressage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitiser reserves more address space than the limit";
#endif
  // p30 x p30 and p35 x p35 (drawn by gp).
  const Cas cas[] = {
      {40000, "376623431707050243181989784121551247158690113528814494844399",
       "423893825888573399981787719387 888485296801777761610484266877"},
      {100000, "9956055149369529643812985082143864820075087733007919025185402204992937",
       "93806660927154177795931160242448243 106133776119597006324184120234086259"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.kio);
    RepertoireTemp dir(false);
    Options o;
    o.arguments = {"-f", c.n};
    o.limiteEspace = c.kio * 1024;
    o.delaiSecondes = 240;
    const Resultat r = lancer(dir.chemin(), "", o);
    if (r.statut == statutLimiteRefusee) GTEST_SKIP() << "the limit is refused here";
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_EQ(r.sortie, c.n + ": " + c.facteurs + "\n");
    EXPECT_EQ(r.erreurs, "");
  }
}

TEST(FactorisationMemoire, sans_place_pour_pari_une_ligne_et_le_statut_1) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitiser reserves more address space than the limit";
#endif
  // Just above what the program needs to start: the number is refused for lack of memory
  // in one line, the next one (below 2^64) still answered.
  RepertoireTemp dir(false);
  Options o;
  o.arguments = {"-f", "376623431707050243181989784121551247158690113528814494844399", "12"};
  o.limiteEspace = 22000L * 1024;
  const Resultat r = lancer(dir.chemin(), "", o);
  if (r.statut == statutLimiteRefusee) GTEST_SKIP() << "the limit is refused here";
  if (r.statut == 127) GTEST_SKIP() << "the program does not start under this limit here";
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.sortie, "12: 2 2 3\n");
  // One line of the program's, nothing of PARI's own.
  EXPECT_EQ(r.erreurs.rfind("premiers : ", 0), 0u) << r.erreurs;
  EXPECT_EQ(r.erreurs.find('\n'), r.erreurs.size() - 1) << r.erreurs;
  EXPECT_NE(r.erreurs.find("memoire"), std::string::npos) << r.erreurs;
}

}  // namespace
