// Robustness of the store: start-up repair, damage met by a feature, interruptions, one
// program per store, a store that cannot be written, a disk that fills up. Every test ends
// by checking that the store holds exactly the first n primes with a matching header.
//
// Long computations are driven two ways: through the program's calculation screen (main
// menu [2], then [K]), skipped while the program has no calculation screen, and through
// the store driver essai_stock, which runs the same start-up check and menu dispatch.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/temp_dir.hpp"
#include "textes.hpp"
#include "textes_robustesse.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

using namespace essai;

namespace {

constexpr int statutOccupe = 2;
constexpr int statutInutilisable = 3;

// The header's count, or -1 when it does not hold "count last".
long long compteEntete(const RepertoireTemp& dir) {
  std::string h = lireFichier(dir.fichier("NN1.txt"));
  std::size_t espace = h.find(' ');
  if (espace == std::string::npos || espace == 0) return -1;
  for (std::size_t j = 0; j < espace; ++j)
    if (h[j] < '0' || h[j] > '9') return -1;
  return std::stoll(h.substr(0, espace));
}

// The store holds exactly the first n primes, with the matching header.
::testing::AssertionResult stockExact(const RepertoireTemp& dir, long long n) {
  if (n < 2) return ::testing::AssertionFailure() << "count " << n;
  auto un = static_cast<std::size_t>(n);
  std::string entete = lireFichier(dir.fichier("NN1.txt"));
  if (entete != texteEntete(un))
    return ::testing::AssertionFailure() << "NN1.txt is \"" << entete << "\", expected \""
                                         << texteEntete(un) << "\"";
  auto r = memesOctets(lireFichier(dir.fichier("liste1.txt")), texteListe(un));
  if (!r) return ::testing::AssertionFailure() << "liste1.txt: " << r.message();
  return ::testing::AssertionSuccess();
}

// The store is exactly the first n primes for the n its header counts; returns n.
long long stockCoherent(const RepertoireTemp& dir) {
  long long n = compteEntete(dir);
  EXPECT_TRUE(stockExact(dir, n));
  return n;
}

void stockDe(const RepertoireTemp& dir, std::size_t n) {
  ecrireFichier(dir.fichier("liste1.txt"), texteListe(n));
  ecrireFichier(dir.fichier("NN1.txt"), texteEntete(n));
}

// One line, ended, on standard error.
::testing::AssertionResult uneLigne(const std::string& erreurs) {
  if (!erreurs.empty() && erreurs.find('\n') == erreurs.size() - 1)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "standard error: \"" << visible(erreurs) << "\"";
}

// Whether the program has its calculation screen: main menu [2] shows its banner.
bool ecranCalcul() {
  static const bool present = [] {
    RepertoireTemp dir(false);
    Resultat r = lancer(dir.chemin(), "2\n0\n0\n");
    return r.sortie.find(textes::calculDernier) != std::string::npos;
  }();
  return present;
}

// How a test drives a long computation.
enum class Pilote { Programme, Pilote };

struct Conduite {
  Pilote pilote;
  Options options() const {
    Options o;
    if (pilote == Pilote::Pilote) {
      o.programme = ESSAI_STOCK_BIN;
    }
    return o;
  }
  bool disponible() const { return pilote == Pilote::Pilote || ecranCalcul(); }
  // Asks K primes more, and stays there.
  std::string commande(long long kk) const {
    return (pilote == Pilote::Programme ? "2\n" : "") + std::to_string(kk) + "\n";
  }
  // Asks K primes more, then ends the program.
  std::string suite(long long kk) const {
    return pilote == Pilote::Programme ? "2\n" + std::to_string(kk) + "\n0\n0\n"
                                       : std::to_string(kk) + "\n0\n";
  }
  std::string fin() const { return "0\n"; }
};

std::string nomPilote(Pilote p) { return p == Pilote::Programme ? "programme" : "pilote"; }
void PrintTo(Pilote p, std::ostream* os) { *os << nomPilote(p); }

#define SAUF_SANS_ECRAN(c)                                                       \
  if (!(c).disponible()) GTEST_SKIP() << "the program has no calculation screen yet"

// ---------------------------------------------------------------------------------
// Start-up check and repair.

struct Demarrage {
  const char* nom;
  std::string liste;         // "-": no list file
  std::string entete;        // "-": no header file
  long long n;               // the store afterwards: the first n primes
  bool ligne;                // one line on standard error
  bool intact;               // both files left as they were, not even rewritten
};

std::string avecOctet(std::string s, std::size_t position, char c) {
  s[position] = c;
  return s;
}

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
    {"liste_sans_2_3", "3 5 7 11 ", "4 11", 4, true, false},
    {"liste_vide", "", "2 3", 2, true, false},
    {"liste_sans_2_3_et_entete_absent", "5 7 ", "-", 2, false, false},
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

// ---------------------------------------------------------------------------------
// Damage met while a feature runs: an entry made unreadable by someone else after the
// start-up check.

class Dommage : public ::testing::TestWithParam<Pilote> {};

TEST_P(Dommage, entree_illisible_reparee_puis_le_calcul_continue) {
  Conduite c{GetParam()};
  SAUF_SANS_ECRAN(c);
  RepertoireTemp dir(false);
  // The driver's walk reads the whole list; the calculation screen's extension step reads
  // the divisors up to the root of the next candidate, from the fifth entry on.
  const std::size_t rang = c.pilote == Pilote::Pilote ? 40 : 5;
  stockDe(dir, 50);
  Processus p(dir.chemin(), c.options());
  ASSERT_TRUE(p.attendre(c.pilote == Pilote::Pilote ? "? " : textes::menuComplet));
  ecrireFichier(dir.fichier("liste1.txt"), avecOctet(liste50, texteListe(rang - 1).size() + 1, 'x'));

  // After the damage, back at the main menu (or the driver's prompt): 10 primes more.
  p.ecrire(c.pilote == Pilote::Pilote ? "m\n10\n0\n" : "2\n1\n2\n10\n0\n0\n");
  Resultat r = p.finir();
  EXPECT_EQ(r.statut, 1);
  EXPECT_NE(r.sortie.find(textes::stockEndommage), std::string::npos) << visible(r.sortie);
  EXPECT_TRUE(uneLigne(r.erreurs));
  // Cut before the unreadable entry and written again up to the header's 50; then 10
  // more primes, in order.
  EXPECT_TRUE(stockExact(dir, 60));
}

INSTANTIATE_TEST_SUITE_P(Robustesse, Dommage, ::testing::Values(Pilote::Programme, Pilote::Pilote),
                         [](const auto& p) { return nomPilote(p.param); });

// ---------------------------------------------------------------------------------
// Interruptions during a long [K].

struct Coupure {
  Pilote pilote;
  int signal;
};

std::string nomSignal(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGKILL: return "SIGKILL";
    default: return std::to_string(sig);
  }
}

void PrintTo(const Coupure& c, std::ostream* os) { *os << nomPilote(c.pilote) << " " << nomSignal(c.signal); }

class Interruption : public ::testing::TestWithParam<Coupure> {};

TEST_P(Interruption, long_calcul_interrompu_puis_repris) {
  const Coupure& cp = GetParam();
  Conduite c{cp.pilote};
  SAUF_SANS_ECRAN(c);
  RepertoireTemp dir(false);
  // A random moment past the first write of the list (64 KiB of appends).
  std::random_device alea;
  const long long rang = std::uniform_int_distribution<long long>(15000, 60000)(alea);
  SCOPED_TRACE("signal at rank " + std::to_string(rang));

  {
    Processus p(dir.chemin(), c.options());
    p.ecrire(c.commande(100000000));
    ASSERT_TRUE(p.attendre(textes::entree(rang), 60));
    p.signaler(cp.signal);
    Resultat r = p.finir();
    EXPECT_FALSE(r.delaiDepasse);
    EXPECT_EQ(r.statut, 128 + cp.signal);
  }
  if (cp.signal != SIGKILL) {
    // The list was flushed and the header counts it: nothing to repair.
    long long n = stockCoherent(dir);
    EXPECT_GE(n, rang);
  }

  // The next start repairs what SIGKILL left, and finds nothing to say otherwise.
  Resultat r1 = lancer(dir.chemin(), c.fin(), c.options());
  EXPECT_EQ(r1.statut, 1);
  if (cp.signal == SIGKILL) EXPECT_TRUE(uneLigne(r1.erreurs));
  else EXPECT_EQ(r1.erreurs, "");
  const long long n = stockCoherent(dir);
  EXPECT_GT(n, 2);

  // [K] goes on from there: no duplicate, no gap.
  Resultat r2 = lancer(dir.chemin(), c.suite(1000), c.options());
  EXPECT_EQ(r2.statut, 1);
  EXPECT_EQ(r2.erreurs, "");
  EXPECT_TRUE(stockExact(dir, n + 1000));
}

std::vector<Coupure> coupures() {
  std::vector<Coupure> v;
  for (Pilote p : {Pilote::Programme, Pilote::Pilote})
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) v.push_back({p, sig});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Robustesse, Interruption, ::testing::ValuesIn(coupures()),
                         [](const auto& p) {
                           return nomPilote(p.param.pilote) + "_" + nomSignal(p.param.signal);
                         });

// Interruptions at a question: the program ends at once, the store as it was.

class InterruptionQuestion : public ::testing::TestWithParam<int> {};

TEST_P(InterruptionQuestion, au_menu) {
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  Processus p(dir.chemin());
  ASSERT_TRUE(p.attendre(textes::menuComplet, 20));
  p.signaler(GetParam());
  Resultat r = p.finir();
  EXPECT_EQ(r.statut, 128 + GetParam());
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet));
  EXPECT_TRUE(stockExact(dir, 30));
}

TEST_P(InterruptionQuestion, au_pilote_apres_un_calcul) {
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  Conduite c{Pilote::Pilote};
  Processus p(dir.chemin(), c.options());
  p.ecrire("500\n");
  ASSERT_TRUE(p.attendre(" \n fait \n? ", 20));
  p.signaler(GetParam());
  Resultat r = p.finir();
  EXPECT_EQ(r.statut, 128 + GetParam());
  EXPECT_TRUE(stockExact(dir, 530));
}

TEST_P(InterruptionQuestion, a_l_invite_du_calcul) {
  Conduite c{Pilote::Programme};
  SAUF_SANS_ECRAN(c);
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  Processus p(dir.chemin());
  p.ecrire("2\n500\n");
  ASSERT_TRUE(p.attendre(textes::calculStatut + "530 : ", 20));
  ASSERT_TRUE(p.attendre(textes::calculInvite, 20));
  p.signaler(GetParam());
  Resultat r = p.finir();
  EXPECT_EQ(r.statut, 128 + GetParam());
  EXPECT_TRUE(stockExact(dir, 530));
}

INSTANTIATE_TEST_SUITE_P(Robustesse, InterruptionQuestion, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& p) { return nomSignal(p.param); });

// ---------------------------------------------------------------------------------
// One program per store.

TEST(UnProgrammeParStock, le_second_s_arrete_sans_rien_toucher) {
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  Processus premier(dir.chemin());
  ASSERT_TRUE(premier.attendre(textes::menuComplet, 20));

  Resultat second = lancer(dir.chemin(), "0\n");
  EXPECT_EQ(second.statut, statutOccupe);
  EXPECT_EQ(second.sortie, "");
  EXPECT_TRUE(uneLigne(second.erreurs));
  EXPECT_TRUE(stockExact(dir, 30));

  premier.ecrire("0\n");
  Resultat r = premier.finir();
  EXPECT_EQ(r.statut, 1);
  // The lock goes with the program.
  EXPECT_EQ(lancer(dir.chemin(), "0\n").statut, 1);
  EXPECT_TRUE(stockExact(dir, 30));
}

TEST(UnProgrammeParStock, pendant_un_long_calcul) {
  RepertoireTemp dir(false);
  Conduite c{Pilote::Pilote};
  Processus premier(dir.chemin(), c.options());
  premier.ecrire(c.commande(100000000));
  ASSERT_TRUE(premier.attendre(textes::entree(15000), 60));

  Resultat second = lancer(dir.chemin(), "0\n");
  EXPECT_EQ(second.statut, statutOccupe);
  EXPECT_EQ(second.sortie, "");
  EXPECT_TRUE(uneLigne(second.erreurs));

  premier.signaler(SIGTERM);
  EXPECT_EQ(premier.finir().statut, 128 + SIGTERM);
  EXPECT_GE(stockCoherent(dir), 15000);
}

// ---------------------------------------------------------------------------------
// A store that cannot be written. Root ignores permissions: as root the program runs as
// the user nobody, to whom the directory and the files do not belong.

constexpr long nobody = 65534;

// As root: whether the user nobody may run the program where it was built.
bool nobodyPeutLancer() {
  static const bool peut = [] {
    pid_t pid = ::fork();
    if (pid == 0) {
      bool ok = ::setgid(nobody) == 0 && ::setuid(nobody) == 0 &&
                ::access(binaire().c_str(), X_OK) == 0;
      ::_exit(ok ? 0 : 1);
    }
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
  }();
  return peut;
}

#define SAUF_SANS_UTILISATEUR()                                                  \
  if (::geteuid() == 0 && !nobodyPeutLancer())                                   \
  GTEST_SKIP() << "as root, the test runs the program as nobody, who cannot reach it here"

Options sansDroits(const RepertoireTemp& dir, mode_t droitsRepertoire) {
  Options o;
  if (::geteuid() == 0) {
    ::chmod(dir.chemin().c_str(), droitsRepertoire | 0755);  // nobody may enter, not write
    o.utilisateur = nobody;
  } else {
    ::chmod(dir.chemin().c_str(), droitsRepertoire);
  }
  return o;
}

TEST(StockNonInscriptible, repertoire_en_lecture_seule) {
  SAUF_SANS_UTILISATEUR();
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  Options o = sansDroits(dir, 0555);
  Resultat r = lancer(dir.chemin(), "0\n", o);
  ::chmod(dir.chemin().c_str(), 0755);
  // The program starts and reads the store without writing it, and says so once.
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet));
  EXPECT_TRUE(uneLigne(r.erreurs));
  EXPECT_TRUE(stockExact(dir, 30));
  EXPECT_FALSE(existe(dir.fichier("NN1.txt.tmp")));
}

TEST(StockNonInscriptible, repertoire_vide_en_lecture_seule) {
  SAUF_SANS_UTILISATEUR();
  RepertoireTemp dir(false);
  Options o = sansDroits(dir, 0555);
  Resultat r = lancer(dir.chemin(), "0\n", o);
  ::chmod(dir.chemin().c_str(), 0755);
  EXPECT_EQ(r.statut, statutInutilisable);
  EXPECT_EQ(r.sortie, "");
  EXPECT_TRUE(uneLigne(r.erreurs));
  EXPECT_FALSE(existe(dir.fichier("liste1.txt")));
  EXPECT_FALSE(existe(dir.fichier("NN1.txt")));
}

TEST(StockNonInscriptible, liste_en_lecture_seule) {
  SAUF_SANS_UTILISATEUR();
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  Options o;
  if (::geteuid() == 0) {
    ::chmod(dir.chemin().c_str(), 0777);  // nobody may write the directory, not the list
    o.utilisateur = nobody;
  } else {
    ::chmod(dir.fichier("liste1.txt").c_str(), 0444);
  }
  Resultat r = lancer(dir.chemin(), "0\n", o);
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet));
  EXPECT_TRUE(uneLigne(r.erreurs));
  EXPECT_TRUE(stockExact(dir, 30));
}

// ---------------------------------------------------------------------------------
// A disk that fills up during a long [K], as a file-size limit on the program.

class DisquePlein : public ::testing::TestWithParam<Pilote> {};

TEST_P(DisquePlein, fin_propre_et_stock_coherent) {
  Conduite c{GetParam()};
  SAUF_SANS_ECRAN(c);
  RepertoireTemp dir(false);
  const long limite = 150000;
  Options o = c.options();
  o.limiteFichier = limite;
  Resultat r = lancer(dir.chemin(), c.commande(100000000), o);
  EXPECT_FALSE(r.delaiDepasse);
  EXPECT_EQ(r.statut, statutInutilisable);
  EXPECT_NE(r.sortie.find(textes::ecritureListeImpossible), std::string::npos);
  const long long n = stockCoherent(dir);
  // The list went up to the limit, ending with a whole entry.
  const auto taille = static_cast<long>(lireFichier(dir.fichier("liste1.txt")).size());
  EXPECT_LE(taille, limite);
  EXPECT_GT(taille, limite - 20);

  // Without the limit the store is sound and [K] goes on.
  Resultat r2 = lancer(dir.chemin(), c.suite(1000), c.options());
  EXPECT_EQ(r2.statut, 1);
  EXPECT_EQ(r2.erreurs, "");
  EXPECT_TRUE(stockExact(dir, n + 1000));
}

INSTANTIATE_TEST_SUITE_P(Robustesse, DisquePlein, ::testing::Values(Pilote::Programme, Pilote::Pilote),
                         [](const auto& p) { return nomPilote(p.param); });

}  // namespace
