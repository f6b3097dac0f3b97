// The means a growth is judged against. The disk is the one that holds the list: through a
// link, its target's file system (free space, read-only flag, the room of premiers-remplir),
// while the header is replaced in the directory. PREMIERS_TAILLE_MAX that is not a size
// allows no growth. The refusal line names the one limit that binds, and a command that
// showed nothing says that nothing was computed.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/petit_disque.hpp"
#include "support/robustesse.hpp"
#include "support/tailles.hpp"
#include "support/temp_dir.hpp"
#include "textes.hpp"
#include "textes_calcul.hpp"
#include "textes_factor.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using namespace essai;
namespace tf = textes_factor;

namespace {

constexpr int statutUsage = 4;
constexpr int statutPlace = 6;

const std::vector<std::int64_t>& premiers() {
  static const std::vector<std::int64_t> p = premiersPremiers(2000);
  return p;
}
std::int64_t P(std::int64_t rang) { return premiers()[static_cast<std::size_t>(rang - 1)]; }

// The calculation screen on a store of n primes: its banner and first prompt.
std::string ecranCalcul(std::int64_t n) { return textes::banniere(n, P(n)) + textes::invite(n, P(n)); }

// [K] listing the entries a to b, then the prompt.
std::string listing(std::int64_t a, std::int64_t b) {
  std::string s = textes::titreSuivants;
  for (std::int64_t r = a; r <= b; ++r) s += textes::entreeListe(r, P(r));
  return s + textes::invite(b, P(b));
}

std::string factorisation(const std::string& n, const std::string& produit) {
  return tf::banniere + tf::questionN + tf::debutResultat + n + produit + tf::nouvelleValeur;
}

// The size of the list of the first n primes, as the lines write it.
std::string taille(std::size_t n) { return enUnites(static_cast<std::int64_t>(texteListe(n).size())); }

// The rank of a prime, from the oracle.
std::size_t rangDe(std::int64_t p) {
  std::size_t r = 0;
  while (premiers()[r] < p) ++r;
  return r + 1;
}

bool estUnLien(const std::string& chemin) {
  struct stat st;
  return ::lstat(chemin.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Free bytes where a path lies.
unsigned long long libre(const std::string& chemin) {
  struct statvfs fs;
  if (::statvfs(chemin.c_str(), &fs) != 0) return 0;
  return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
}

// ---------------------------------------------------------------------------------
// The list on another disk: liste1.txt a link to a file on a small tmpfs of 2 MiB, the
// directory and its header on the test's disk.

class ListeAilleurs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!disque_.monte()) GTEST_SKIP() << "no tmpfs can be mounted here";
    ecrireFichier(cible(), texteListe(30));
    ASSERT_EQ(::symlink(cible().c_str(), dir_.fichier("liste1.txt").c_str()), 0);
    ecrireFichier(dir_.fichier("NN1.txt"), texteEntete(30));
  }
  std::string cible() const { return ailleurs_.fichier("liste.txt"); }
  ::testing::AssertionResult inchange(std::size_t n) const {
    if (!estUnLien(dir_.fichier("liste1.txt"))) return ::testing::AssertionFailure() << "liste1.txt is no longer a link";
    if (lireFichier(dir_.fichier("NN1.txt")) != texteEntete(n)) return ::testing::AssertionFailure() << "NN1.txt changed";
    return memesOctets(lireFichier(cible()), texteListe(n));
  }

  RepertoireTemp dir_{false};
  RepertoireTemp ailleurs_{false};
  PetitDisque disque_{ailleurs_.chemin()};
};

TEST_F(ListeAilleurs, K_qui_ne_tient_pas_sur_le_disque_de_la_liste_refuse_d_emblee) {
  // 10^6 primes more need 8 MB on a disk of 2 MiB: refused before anything is computed,
  // the free space named; 100 more fit and go to the link's target.
  Resultat r = lancer(dir_.chemin(), "2\n1000000\n100\n=0\n0\n");
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(uneLigne(r.erreurs)) << r.erreurs;
  EXPECT_EQ(r.erreurs.find("premiers : rien n'a ete calcule : liste1.txt aurait atteint " + taille(1000030) +
                           ", et la place disponible lui permet au plus "),
            0u)
      << r.erreurs;
  EXPECT_EQ(r.erreurs.find("disque plein"), std::string::npos) << r.erreurs;
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet + ecranCalcul(30) + textes::invite(30, P(30)) +
                                        listing(31, 130) + textes::menuComplet));
  EXPECT_TRUE(inchange(130));
}

TEST_F(ListeAilleurs, remplir_refuse_avant_d_ecrire) {
  Options o;
  o.programme = REMPLIR_BIN;
  o.arguments = {"1000000"};
  Resultat r = lancer(dir_.chemin(), "", o);
  EXPECT_EQ(r.statut, statutPlace);
  EXPECT_TRUE(uneLigne(r.erreurs)) << r.erreurs;
  EXPECT_EQ(r.erreurs.find("premiers-remplir : le stock des 1000000 premiers nombres premiers ne tient pas : il faut "), 0u)
      << r.erreurs;
  EXPECT_NE(r.erreurs.find(" sont disponibles sur le disque ; rien n'a ete modifie.\n"), std::string::npos) << r.erreurs;
  EXPECT_TRUE(inchange(30));
  // What fits is written there, through the link.
  o.arguments = {"--quiet", "2000"};
  r = lancer(dir_.chemin(), "", o);
  EXPECT_EQ(r.statut, 0) << r.erreurs;
  EXPECT_EQ(r.erreurs, "");
  EXPECT_TRUE(inchange(2000));
}

TEST(ListeAilleursGrande, le_petit_disque_du_repertoire_ne_borne_pas_la_liste) {
  // The other way round: the directory on a small tmpfs, the list a link to a file on the
  // test's disk. The fill is judged on the list's disk and goes through; the header, a few
  // bytes, is replaced on the small one.
  RepertoireTemp dir(false);
  RepertoireTemp ailleurs(false);
  PetitDisque disque(dir.chemin());
  if (!disque.monte()) GTEST_SKIP() << "no tmpfs can be mounted here";
  if (libre(ailleurs.chemin()) < 100000000ULL) GTEST_SKIP() << "less than 100 MB free for the list";
  const std::string cible = ailleurs.fichier("liste.txt");
  ecrireFichier(cible, texteListe(30));
  ASSERT_EQ(::symlink(cible.c_str(), dir.fichier("liste1.txt").c_str()), 0);
  ecrireFichier(dir.fichier("NN1.txt"), texteEntete(30));
  Options o;
  o.programme = REMPLIR_BIN;
  o.arguments = {"--quiet", "1000000"};
  Resultat r = lancer(dir.chemin(), "", o);
  EXPECT_EQ(r.statut, 0) << r.erreurs;
  EXPECT_EQ(r.erreurs, "");
  EXPECT_TRUE(estUnLien(dir.fichier("liste1.txt")));
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), texteEntete(1000000));
  EXPECT_TRUE(memesOctets(lireFichier(cible), texteListe(1000000)));
}

// The read-only flag of each file system: the list's (the store is read, never written)
// and the directory's, where the header is replaced.
struct Fige {
  const char* nom;
  bool listeFigee;  // else the directory's file system is read-only
  std::string raison;
};

void PrintTo(const Fige& f, std::ostream* os) { *os << f.nom; }

class LectureSeule : public ::testing::TestWithParam<Fige> {};

TEST_P(LectureSeule, stock_lu_sans_etre_ecrit) {
  const Fige& f = GetParam();
  RepertoireTemp dir(false);
  RepertoireTemp ailleurs(false);
  PetitDisque disque(f.listeFigee ? ailleurs.chemin() : dir.chemin());
  if (!disque.monte()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::string cible = ailleurs.fichier("liste.txt");
  ecrireFichier(cible, texteListe(30));
  ASSERT_EQ(::symlink(cible.c_str(), dir.fichier("liste1.txt").c_str()), 0);
  ecrireFichier(dir.fichier("NN1.txt"), texteEntete(30));
  // A sealed store first, so that the read-only run has nothing to repair.
  ASSERT_EQ(lancer(dir.chemin(), "0\n").statut, 1);
  if (!disque.figer()) GTEST_SKIP() << "the tmpfs cannot be made read-only";
  // The factorisation of 3599 = 59 x 61 only reads; [K] would grow the list.
  Resultat r = lancer(dir.chemin(), "1\n3599\n0\n2\n5\n=0\n0\n");
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.erreurs, "premiers : " + f.raison + " : le stock est lu sans etre ecrit, liste1.txt ne sera pas prolonge.\n" +
                           "premiers : rien n'a ete calcule : le stock ne peut pas etre ecrit (" + f.raison +
                           ") ; liste1.txt aurait atteint " + taille(35) + ".\n");
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet + factorisation("3599", tf::egal + "(59) X (61)") +
                                        textes::menuComplet + ecranCalcul(30) + textes::invite(30, P(30)) +
                                        textes::menuComplet));
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), texteEntete(30));
  EXPECT_TRUE(memesOctets(lireFichier(cible), texteListe(30)));
}

INSTANTIATE_TEST_SUITE_P(Moyens, LectureSeule,
                         ::testing::Values(Fige{"liste", true, "le systeme de fichiers qui contient liste1.txt est en lecture seule"},
                                           Fige{"repertoire", false,
                                                "le systeme de fichiers du repertoire courant est en lecture seule"}),
                         [](const auto& p) { return std::string(p.param.nom); });

// ---------------------------------------------------------------------------------
// PREMIERS_TAILLE_MAX: valid is decimal bytes with an optional K, M, G or T, within
// 2^63 - 1; anything else, empty included, allows no growth in this run (2^64 + 4 too,
// which is not 4 bytes).

const char* const invalides[] = {"10 G", "1e3", "-1", "", "1g", "12 octets", " 1G", "1.5G",
                                 "9223372036854775808", "8388608T", "18446744073709551620"};

std::string avertissement(const std::string& valeur) {
  return "premiers : PREMIERS_TAILLE_MAX=\"" + valeur +
         "\" n'est pas une taille (des octets, suivis ou non de K, M, G ou T) ; liste1.txt ne sera pas "
         "prolongee pendant cette execution.\n";
}

Options avecTaille(const std::string& valeur) {
  Options o;
  o.environnement = {"PREMIERS_TAILLE_MAX=" + valeur};  // set even when empty
  return o;
}

TEST(TailleMax, invalide_aucune_croissance_et_les_lectures_marchent) {
  for (const char* valeur : invalides) {
    SCOPED_TRACE(std::string("PREMIERS_TAILLE_MAX=\"") + valeur + "\"");
    RepertoireTemp dir(false);
    stockDe(dir, 1000);
    // Only reads: the warning, once, and nothing else.
    Resultat r = lancer(dir.chemin(), "1\n16637\n0\n0\n", avecTaille(valeur));
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.erreurs, avertissement(valeur));
    EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet + factorisation("16637", tf::egal + "(127) X (131)") +
                                          textes::menuComplet));
    EXPECT_TRUE(stockExact(dir, 1000));
    // A growth: refused up front ([K] shows nothing) and by a factorisation that would
    // walk beyond the list (the answer comes all the same).
    // A prime above 7919^2 (7919 is the 1000th prime): its walk goes to 10007, the first
    // prime above its root.
    const std::string grand = "100000007";
    const std::size_t rang10007 = rangDe(10007);
    r = lancer(dir.chemin(), "2\n5\n=0\n1\n" + grand + "\n0\n0\n", avecTaille(valeur));
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.erreurs, avertissement(valeur) + "premiers : rien n'a ete calcule : liste1.txt aurait atteint " +
                             taille(1005) +
                             ", et PREMIERS_TAILLE_MAX, qui n'est pas une taille, ne permet aucune croissance.\n" +
                             "premiers : liste1.txt n'a pas ete prolongee : elle aurait atteint " + taille(rang10007) +
                             ", et PREMIERS_TAILLE_MAX, qui n'est pas une taille, ne permet aucune croissance.\n");
    EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet + ecranCalcul(1000) + textes::invite(1000, P(1000)) +
                                          textes::menuComplet + factorisation(grand, tf::estPremier) +
                                          textes::menuComplet));
    EXPECT_TRUE(stockExact(dir, 1000));
  }
}

TEST(TailleMax, invalide_remplir_refuse_sans_rien_toucher) {
  for (const char* valeur : invalides) {
    SCOPED_TRACE(std::string("PREMIERS_TAILLE_MAX=\"") + valeur + "\"");
    RepertoireTemp dir(false);
    stockDe(dir, 1000);
    Options o = avecTaille(valeur);
    o.programme = REMPLIR_BIN;
    o.arguments = {"2000"};
    Resultat r = lancer(dir.chemin(), "", o);
    EXPECT_EQ(r.statut, statutUsage);
    EXPECT_EQ(r.erreurs, std::string("premiers-remplir : PREMIERS_TAILLE_MAX=\"") + valeur +
                             "\" n'est pas une taille (des octets, suivis ou non de K, M, G ou T) ; corrigez-la ou "
                             "retirez-la, rien n'a ete modifie.\n");
    EXPECT_EQ(r.sortie, "");
    EXPECT_TRUE(stockExact(dir, 1000));
    std::size_t noms = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.chemin())) ++noms;
    EXPECT_EQ(noms, 2u);  // no seal, no hidden file
  }
}

TEST(TailleMax, valide_sans_avertissement) {
  // Sizes that fit: the growth goes on. "0" is a size too: no growth, and the refusal
  // names it with its value.
  for (const char* valeur : {"1G", "64K", "9223372036854775807", "8388607T", "007M"}) {
    SCOPED_TRACE(valeur);
    RepertoireTemp dir(false);
    stockDe(dir, 1000);
    Resultat r = lancer(dir.chemin(), "2\n5\n=0\n0\n", avecTaille(valeur));
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.erreurs, "");
    EXPECT_TRUE(stockExact(dir, 1005));
  }
  RepertoireTemp dir(false);
  stockDe(dir, 1000);
  Resultat r = lancer(dir.chemin(), "1\n16637\n0\n2\n5\n=0\n0\n", avecTaille("0"));
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.erreurs, "premiers : rien n'a ete calcule : liste1.txt aurait atteint " + taille(1005) +
                           ", et PREMIERS_TAILLE_MAX lui permet au plus 0 octets.\n");
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet + factorisation("16637", tf::egal + "(127) X (131)") +
                                        textes::menuComplet + ecranCalcul(1000) + textes::invite(1000, P(1000)) +
                                        textes::menuComplet));
  EXPECT_TRUE(stockExact(dir, 1000));
}

// ---------------------------------------------------------------------------------
// Beyond 2^63 - 1 only the ceiling binds, whatever the room.

TEST(AuDelaDuPlafond, la_ligne_ne_nomme_que_le_plafond) {
  const std::string plafond = "il aurait fallu des nombres premiers au-dela de 9223372036854775807.\n";
  // The square of the first prime above 2^63: its walk would need that prime.
  const std::string carre = "85070591730234616400799229995519050569";
  struct Cas {
    const char* nom;
    Options options;
  };
  Options petit;
  petit.tailleMax = "1K";
  for (const Cas& c : {Cas{"sans_limite", Options{}}, Cas{"petite_taille_max", petit}}) {
    SCOPED_TRACE(c.nom);
    RepertoireTemp dir(false);
    stockDe(dir, 30);
    Resultat r = lancer(dir.chemin(), "1\n" + carre + "\n0\n2\n-9223372036854775807\n=0\n0\n", c.options);
    EXPECT_EQ(r.statut, 1);
    // The factorisation answers and says that the list was not extended; [-K], which
    // shows nothing, says that nothing was computed.
    EXPECT_EQ(r.erreurs, "premiers : liste1.txt n'a pas ete prolongee : " + plafond +
                             "premiers : rien n'a ete calcule : " + plafond);
    EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet +
                                          factorisation(carre, tf::egal + "(9223372036854775837)^2") +
                                          textes::menuComplet + ecranCalcul(30) + textes::invite(30, P(30)) +
                                          textes::menuComplet));
    EXPECT_TRUE(stockExact(dir, 30));
  }
}

}  // namespace
