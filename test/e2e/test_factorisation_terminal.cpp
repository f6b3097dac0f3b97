// The factorisation of a big number at a terminal: each stage (ECM, then the quadratic
// sieve) shows its progress line on standard error in the dialogue, and Ctrl-C in each
// gives the menu back (the dialogue) or ends the command with 130.
#include "support/comparer.hpp"
#include "support/temp_dir.hpp"
#include "support/terminal.hpp"
#include "textes.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace essai;

namespace {

// p35 x p35: on one thread (-t 1) ECM's share lasts seconds, the sieve a good deal more.
const std::string c70 = "5060032222761405032836101317368978101294930468064136751958807373912911";

SessionTerminal::Reglages unFil(std::vector<std::string> plus = {}) {
  SessionTerminal::Reglages r;
  r.arguments = {"-t", "1"};
  r.arguments.insert(r.arguments.end(), plus.begin(), plus.end());
  return r;
}

}  // namespace

TEST(FactorisationTerminal, ctrl_c_pendant_l_ecm_puis_pendant_le_crible) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sieve's stage comes too late under the address sanitiser";
#endif
  RepertoireTemp dir(false);
  SessionTerminal t(dir.chemin(), unFil());
  ASSERT_TRUE(t.attendreSortie(textes::menuComplet));
  for (const char* etape : {"premiers : ECM B1=", "premiers : crible quadratique : "}) {
    SCOPED_TRACE(etape);
    const std::size_t ecran = t.ecran().size();
    t.taper("1\n" + c70 + "\n");
    ASSERT_TRUE(t.attendreEcran(etape, ecran, 60)) << visible(t.ecran());
    const std::size_t avant = t.sortie().size();
    t.taper("\x03");
    ASSERT_TRUE(t.attendreSortie(textes::menuComplet, avant, 10)) << visible(t.sortie());
    EXPECT_EQ(t.sortie().substr(avant), textes::menuComplet);
    EXPECT_TRUE(t.attendreEcran("calcul interrompu", ecran, 10)) << visible(t.ecran());
  }
  t.taper("0\n");
  EXPECT_EQ(t.finir(), 1);
}

TEST(FactorisationTerminal, ctrl_c_pendant_le_crible_d_une_commande) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sieve's stage comes too late under the address sanitiser";
#endif
  // A command shows no progress line: eight seconds of work on one thread, past ECM's
  // share, put it in the sieve.
  RepertoireTemp dir(false);
  SessionTerminal t(dir.chemin(), unFil({"-f", c70}));
  ASSERT_TRUE(t.attendreCalcul(8, 60));
  t.taper("\x03");
  EXPECT_EQ(t.finir(10), 130);
  EXPECT_EQ(t.sortie().find(c70 + ":"), std::string::npos);
}
