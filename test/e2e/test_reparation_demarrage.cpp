// The start-up check and repair: a table of stores, sound or damaged, met at start; each
// leaves exactly the first n primes with a matching header, and the next start is silent.
#include "support/robustesse.hpp"
#include "textes.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

using namespace essai;

namespace {

struct Demarrage {
  const char* nom;
  std::string liste;         // "-": no list file
  std::string entete;        // "-": no header file
  long long n;               // the store afterwards: the first n primes
  bool ligne;                // one line on standard error
  bool intact;               // both files left as they were, not even rewritten
};

const std::string liste50 = texteListe(50);  // 171 bytes, last 229
const std::size_t debut30 = texteListe(29).size();

const Demarrage demarrages[] = {
    {"stock_sain", liste50, texteEntete(50), 50, false, true},
    {"entete_avec_blancs", texteListe(5), " 5\n11 ", 5, false, true},
    {"entree_partielle_a_la_fin", liste50 + "23", texteEntete(50), 50, true, false},
    {"entree_partielle_et_entete_en_retard", texteListe(80) + "4", texteEntete(50), 80, true, false},
    {"liste_plus_longue_que_l_entete", texteListe(80), texteEntete(50), 80, true, false},
    {"entete_supprime", liste50, "-", 2, false, false},
    {"liste_supprimee", "-", texteEntete(50), 2, false, false},
    {"aucun_fichier", "-", "-", 2, false, false},
    {"entete_vide", liste50, "", 50, true, false},
    {"entete_illisible", liste50, "abc", 50, true, false},
    {"entete_un_seul_nombre", liste50, "50", 50, true, false},
    {"entete_plus_grand_que_la_liste", liste50, texteEntete(80), 50, true, false},
    {"entete_compte_trop_grand", liste50, "500 229", 50, true, false},
    {"entete_compte_trop_petit", liste50, "5 229", 50, true, false},
    // A wrong entry: cut before it, then written again up to the header's count when
    // the header is sound, else as many as the list's size holds.
    {"octet_etranger_au_milieu", avecOctet(liste50, debut30 + 1, 'x'), texteEntete(60), 60, true, false},
    {"octet_etranger_entete_faux", avecOctet(liste50, debut30 + 1, 'x'), "60 283", 50, true, false},
    {"entree_non_croissante", texteListe(20) + "7 " + texteListe(30).substr(texteListe(20).size()),
     texteEntete(31), 31, true, false},
    {"espace_en_trop", "2 3  5 7 ", "4 7", 4, true, false},
    {"liste_vide", "", "2 3", 2, true, false},
    {"liste_2_3_sans_espace", "2 3", "2 3", 2, true, false},
    // A list that does not begin with "2 3 " is no list: refused, never repaired
    // (test_liste_protegee.cpp).
};

void PrintTo(const Demarrage& d, std::ostream* os) { *os << d.nom; }

class Reparation : public ::testing::TestWithParam<Demarrage> {};

TEST_P(Reparation, magasin_exact_apres_le_demarrage) {
  const Demarrage& d = GetParam();
  RepertoireTemp dir(false);
  if (d.liste != "-") ecrireFichier(dir.fichier("liste1.txt"), d.liste);
  if (d.entete != "-") ecrireFichier(dir.fichier("NN1.txt"), d.entete);
  struct stat avant = {};
  ::stat(dir.fichier("NN1.txt").c_str(), &avant);
  ::usleep(10000);  // a rewrite would show in the modification times

  Resultat r = lancer(dir.chemin(), "0\n");
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet));
  if (d.ligne) EXPECT_TRUE(uneLigne(r.erreurs));
  else EXPECT_EQ(r.erreurs, "");
  if (d.intact) {
    EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), d.liste);
    EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), d.entete);
    struct stat apres = {};
    ::stat(dir.fichier("NN1.txt").c_str(), &apres);
    EXPECT_EQ(avant.st_ino, apres.st_ino);
    EXPECT_EQ(avant.st_mtim.tv_nsec, apres.st_mtim.tv_nsec);
  } else {
    EXPECT_TRUE(stockExact(dir, d.n));
  }
  EXPECT_FALSE(existe(dir.fichier("NN1.txt.tmp")));

  // A repaired store is sound: the next start has nothing to say.
  Resultat r2 = lancer(dir.chemin(), "0\n");
  EXPECT_EQ(r2.statut, 1);
  EXPECT_EQ(r2.erreurs, "");
}

INSTANTIATE_TEST_SUITE_P(Robustesse, Reparation, ::testing::ValuesIn(demarrages),
                         [](const auto& p) { return std::string(p.param.nom); });

}  // namespace
