// A store that cannot lie, and a fill that cannot break it: faults made from outside
// through the real system calls (same-size edits, a list cut by a second process, links,
// FIFOs, file-size limits, read-only directories, signals), and the sound outcome of
// each: the right answers, the list's bytes, the line on standard error, the status.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/robustesse.hpp"
#include "support/temp_dir.hpp"
#include "textes.hpp"
#include "textes_factor.hpp"
#include "textes_robustesse.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace essai;
namespace tf = textes_factor;

namespace {

constexpr int statutNonRegulier = 5;

void poser(const RepertoireTemp& dir, const std::string& liste, const std::string& entete) {
  ecrireFichier(dir.fichier("liste1.txt"), liste);
  ecrireFichier(dir.fichier("NN1.txt"), entete);
}

int remplir(const RepertoireTemp& dir, const std::string& arguments, const std::string& avant = "") {
  std::string cmd = "cd '" + dir.chemin() + "' && " + avant + " '" + REMPLIR_BIN + "' " + arguments +
                    " 2>journal.txt";
  int s = std::system(("sh -c \"" + cmd + "\"").c_str());
  return WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
}

::testing::AssertionResult uneLigne(const std::string& erreurs) {
  if (!erreurs.empty() && erreurs.find('\n') == erreurs.size() - 1) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "standard error: \"" << erreurs << "\"";
}

// A replacement with a new file renamed over the list, as sed -i does.
void remplacerListe(const RepertoireTemp& dir, const std::string& contenu) {
  ecrireFichier(dir.fichier("nouvelle"), contenu);
  ASSERT_EQ(::rename(dir.fichier("nouvelle").c_str(), dir.fichier("liste1.txt").c_str()), 0);
}

// One byte changed in place.
void changerOctet(const RepertoireTemp& dir, std::size_t position, char c) {
  int fd = ::open(dir.fichier("liste1.txt").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, &c, 1, static_cast<off_t>(position)), 1);
  ::close(fd);
}

std::string factoriser(const std::string& n, const std::string& produit) {
  return textes::menuComplet + tf::banniere + tf::questionN + tf::debutResultat + n + tf::egal +
         produit + tf::nouvelleValeur + textes::menuComplet;
}

const std::vector<std::int64_t>& premiers() {
  static const std::vector<std::int64_t> p = premiersPremiers(3000);
  return p;
}

std::string texteDe(const std::vector<std::int64_t>& v) {
  std::string s;
  for (auto p : v) s += std::to_string(p) + " ";
  return s;
}

std::vector<std::int64_t> debut(std::size_t n) {
  return {premiers().begin(), premiers().begin() + static_cast<std::ptrdiff_t>(n)};
}

// ---------------------------------------------------------------------------------
// 1, 2, 3. A list changed by someone else is checked in full at start-up, cut before its
// first wrong entry, and written again up to the header's count when the header is sound
// (else as many as its size holds): the answers are right from the first question.

struct Faux {
  const char* nom;
  std::string liste, entete;
  std::size_t apres;  // the store afterwards: the first apres primes
  const char* mot;    // in the line on standard error
};

std::vector<Faux> faux() {
  std::vector<Faux> t;
  const std::size_t n = 2000;
  {
    auto v = debut(n);  // 10663 is the prime of rank 1301; 10665 keeps its width
    v[1300] = 10665;
    t.push_back({"chiffre_change", texteDe(v), texteEntete(n), n, "valait 10665 au lieu de 10663"});
  }
  {
    auto v = debut(n);
    std::swap(v[1299], v[1300]);
    t.push_back({"voisins_echanges", texteDe(v), texteEntete(n), n, "au lieu de"});
  }
  {
    auto v = debut(n);
    v.erase(v.begin() + 1300);  // a prime left out, the header still counting 2000
    t.push_back({"premier_oublie", texteDe(v), texteEntete(n), n, "au lieu de 10663"});
  }
  {
    auto v = debut(n);
    v.push_back(17391);  // 3 x 11 x 17 x 31 after 17389, with a header to match
    t.push_back({"compose_ajoute", texteDe(v), std::to_string(n + 1) + " 17391", n + 1,
                 "valait 17391 au lieu de 17393"});
  }
  {
    // The same composite, the header still counting the sound list: what the list's size
    // holds is written again, one prime more than the header counts (nothing is lost).
    auto v = debut(n);
    v.push_back(17391);
    t.push_back({"compose_ajoute_entete_sain", texteDe(v), texteEntete(n), n + 1,
                 "jusqu'au rang 2001 (dernier 17393), ce que sa taille contenait"});
  }
  {
    // A sound header that counts fewer primes than the list's size holds (what a growth
    // cut short leaves), the wrong entry below its count: the whole list written again.
    auto v = debut(n);
    v[1300] = 10665;
    t.push_back({"chiffre_change_entete_sain_plus_court", texteDe(v), texteEntete(1500), n,
                 "jusqu'au rang 2000 (dernier 17389), ce que sa taille contenait"});
  }
  {
    // A header that counts more than the list's size holds, confirmed by the sieve: the
    // list cut from outside, and a digit changed before the cut.
    auto v = debut(1800);
    v[1300] = 10665;
    t.push_back({"chiffre_change_liste_coupee_entete_plus_long", texteDe(v), texteEntete(n), n,
                 "jusqu'au rang 2000 (dernier 17389), le compte de NN1.txt"});
  }
  {
    // The list cut from outside during a growth, then a later entry written after the
    // cut; the header counts what the growth had reached.
    auto v = debut(2);
    v.push_back(30568099);
    t.push_back({"coupee_puis_prolongee", texteDe(v), texteEntete(n), n, "illisible"});
  }
  {
    std::string l = texteListe(n);
    l[l.find(" 10663 ") + 2] = '#';
    t.push_back({"un_octet_faux", l, texteEntete(n), n, "illisible"});
  }
  {
    // Nothing to go by but the list's size: the header is not sound.
    auto v = debut(n);
    v[1300] = 10665;
    t.push_back({"chiffre_change_entete_faux", texteDe(v), "2000 17387", n, "ce que sa taille contenait"});
  }
  return t;
}

void PrintTo(const Faux& f, std::ostream* os) { *os << f.nom; }

class ListeFausse : public ::testing::TestWithParam<Faux> {};

TEST_P(ListeFausse, reparee_au_demarrage_et_les_reponses_sont_justes) {
  const Faux& f = GetParam();
  RepertoireTemp dir(false);
  // The changes are made after a sound store sealed by the program: the seal, not the
  // tail, shows that someone else wrote the list.
  poser(dir, texteListe(2000), texteEntete(2000));
  ASSERT_EQ(lancer(dir.chemin(), "0\n").statut, 1);
  remplacerListe(dir, f.liste);
  ecrireFichier(dir.fichier("NN1.txt"), f.entete);

  // 113699569 = 10663^2: the factorisation must not call it a prime.
  Resultat r = lancer(dir.chemin(), "1\n113699569\n0\n0\n");
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(memesOctets(r.sortie, factoriser("113699569", "(10663)^2")));
  EXPECT_TRUE(uneLigne(r.erreurs));
  EXPECT_NE(r.erreurs.find(f.mot), std::string::npos) << r.erreurs;
  EXPECT_TRUE(stockExact(dir, f.apres));
  // Sound and sealed again: the next start has nothing to say.
  Resultat r2 = lancer(dir.chemin(), "0\n");
  EXPECT_EQ(r2.statut, 1);
  EXPECT_EQ(r2.erreurs, "");
}

INSTANTIATE_TEST_SUITE_P(StockFiable, ListeFausse, ::testing::ValuesIn(faux()),
                         [](const auto& p) { return std::string(p.param.nom); });

TEST(StockFiable, meme_taille_en_place_sans_rien_d_autre) {
  // One digit changed in place, by a second process, a while after the program's last
  // write: the size, the tail and the header all agree, only the seal shows it.
  RepertoireTemp dir(false);
  poser(dir, texteListe(2000), texteEntete(2000));
  ASSERT_EQ(lancer(dir.chemin(), "0\n").statut, 1);
  ::usleep(30000);
  const std::string l = texteListe(2000);
  changerOctet(dir, l.find(" 10663 ") + 5, '5');
  Resultat r = lancer(dir.chemin(), "1\n113699569\n0\n0\n");
  EXPECT_TRUE(memesOctets(r.sortie, factoriser("113699569", "(10663)^2")));
  EXPECT_TRUE(uneLigne(r.erreurs));
  EXPECT_TRUE(stockExact(dir, 2000));
}

TEST(StockFiable, changee_pendant_l_execution_jamais_scellee) {
  // One digit changed in place by a second process while the program waits at the main
  // menu: however the program then ends, and whatever it writes after the change, its
  // next start finds the change and repairs it.
  struct Cas {
    const char* nom;
    std::string apres;  // the answers once the list is changed; empty: SIGTERM
    int statut;
    std::size_t compte;  // the sound store the next start leaves
  } cas[] = {
      {"puis_zero", "0\n", 1, 2000},
      {"puis_sigterm", "", 128 + SIGTERM, 2000},
      {"puis_un_ajout", "2\n10\n0\n0\n", 1, 2010},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    RepertoireTemp dir(false);
    poser(dir, texteListe(2000), texteEntete(2000));
    ASSERT_EQ(lancer(dir.chemin(), "0\n").statut, 1);  // sound, and sealed
    {
      Processus p(dir.chemin());
      ASSERT_TRUE(p.attendre(textes::menuComplet));
      ::usleep(30000);  // past the clock's tick, so that the times differ
      changerOctet(dir, texteListe(2000).find(" 10663 ") + 5, '5');
      if (c.apres.empty())
        p.signaler(SIGTERM);
      else
        p.ecrire(c.apres);
      p.fermerEntree();
      EXPECT_EQ(p.finir().statut, c.statut);
    }
    Resultat r = lancer(dir.chemin(), "1\n113699569\n0\n0\n");
    EXPECT_TRUE(memesOctets(r.sortie, factoriser("113699569", "(10663)^2")));
    EXPECT_TRUE(uneLigne(r.erreurs));
    EXPECT_NE(r.erreurs.find("10665"), std::string::npos) << r.erreurs;
    EXPECT_TRUE(stockExact(dir, c.compte));
  }
}

TEST(StockFiable, sceau_reecrit_seulement_quand_la_liste_change) {
  // A session that only reads leaves the seal's file as it was (same inode, same bytes);
  // one that grows the list replaces it with the list's new state, which the next start
  // trusts; a list changed by someone else during a run that only reads loses its seal.
  RepertoireTemp dir(false);
  poser(dir, texteListe(2000), texteEntete(2000));
  ASSERT_EQ(lancer(dir.chemin(), "0\n").statut, 1);  // checked in full, then sealed
  const std::string sceau = dir.fichier(".premiers-sceau");
  struct stat avant {}, apres {}, liste {};
  ASSERT_EQ(::stat(sceau.c_str(), &avant), 0);
  const std::string texte = lireFichier(sceau);
  for (const char* lecture : {"0\n", "1\n113699569\n0\n0\n", "2\n*\n1\n100\n0\n0\n0\n"}) {
    SCOPED_TRACE(lecture);
    EXPECT_EQ(lancer(dir.chemin(), lecture).statut, 1);
    ASSERT_EQ(::stat(sceau.c_str(), &apres), 0);
    EXPECT_EQ(apres.st_ino, avant.st_ino);
    EXPECT_EQ(lireFichier(sceau), texte);
  }
  Resultat r = lancer(dir.chemin(), "2\n10\n0\n0\n");  // ten primes more
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.erreurs, "");
  ASSERT_EQ(::stat(sceau.c_str(), &apres), 0);
  ASSERT_EQ(::stat(dir.fichier("liste1.txt").c_str(), &liste), 0);
  EXPECT_NE(apres.st_ino, avant.st_ino);
  std::string champs(" ");
  champs.append(std::to_string(liste.st_ino)).append(" ").append(std::to_string(liste.st_size)).append(" ");
  EXPECT_NE(lireFichier(sceau).find(champs), std::string::npos) << lireFichier(sceau);
  EXPECT_TRUE(stockExact(dir, 2010));
  {
    Processus p(dir.chemin());
    ASSERT_TRUE(p.attendre(textes::menuComplet));
    ::usleep(30000);  // past the clock's tick, so that the times differ
    changerOctet(dir, texteListe(2010).find(" 10663 ") + 5, '5');
    p.ecrire("0\n");
    p.fermerEntree();
    EXPECT_EQ(p.finir().statut, 1);
  }
  EXPECT_FALSE(existe(sceau));
  r = lancer(dir.chemin(), "0\n");
  EXPECT_TRUE(uneLigne(r.erreurs));
  EXPECT_NE(r.erreurs.find("10665"), std::string::npos) << r.erreurs;
  EXPECT_TRUE(stockExact(dir, 2010));
}

TEST(StockFiable, liste_plus_courte_et_saine_gardee_telle_quelle) {
  // A shorter list that is a sound prefix: the list is the truth, the header follows.
  RepertoireTemp dir(false);
  poser(dir, texteListe(1500), texteEntete(2000));
  Resultat r = lancer(dir.chemin(), "0\n");
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(uneLigne(r.erreurs));
  EXPECT_TRUE(stockExact(dir, 1500));
}

TEST(StockFiable, reparation_dans_les_moyens_du_disque) {
  // A sparse list of 8 MiB whose entries stop after "2 3 5 7 " (zeros after them) and a
  // header counting a billion primes, with room for 40000 bytes of list: the rebuild
  // stays within the room, never beyond what the header or the size asks.
  RepertoireTemp dir(false);
  ecrireFichier(dir.fichier("liste1.txt"), "2 3 5 7 ");
  ASSERT_EQ(::truncate(dir.fichier("liste1.txt").c_str(), 8 << 20), 0);
  ecrireFichier(dir.fichier("NN1.txt"), "1000000000 22801763489");
  Options o;
  o.tailleMax = "40000";
  Resultat r = lancer(dir.chemin(), "0\n", o);
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(uneLigne(r.erreurs));
  EXPECT_NE(r.erreurs.find("faute de place"), std::string::npos) << r.erreurs;
  const long long k = stockCoherent(dir);
  ASSERT_GT(k, 4);
  EXPECT_LE(texteListe(static_cast<std::size_t>(k)).size(), 40000u);
  EXPECT_GT(texteListe(static_cast<std::size_t>(k)).size(), 40000u - 8);  // as far as the room goes
}

// ---------------------------------------------------------------------------------
// 4. The lock is on the store's directory.

TEST(StockFiable, verrou_tenu_apres_la_suppression_de_la_liste) {
  RepertoireTemp dir(false);
  poser(dir, texteListe(30), texteEntete(30));
  Processus premier(dir.chemin());
  ASSERT_TRUE(premier.attendre(textes::menuComplet));
  ASSERT_EQ(::unlink(dir.fichier("liste1.txt").c_str()), 0);
  Resultat second = lancer(dir.chemin(), "0\n");
  EXPECT_EQ(second.statut, 2);
  EXPECT_EQ(second.sortie, "");
  EXPECT_TRUE(uneLigne(second.erreurs));
  EXPECT_FALSE(existe(dir.fichier("liste1.txt")));  // the second one wrote nothing
  premier.ecrire("0\n");
  EXPECT_EQ(premier.finir().statut, 1);
}

// ---------------------------------------------------------------------------------
// 5. The header's temporary file follows no link.

TEST(StockFiable, lien_a_la_place_du_fichier_temporaire) {
  // Links planted, once the program runs, at the hidden names it would write before its
  // renames (".premiers-tmp.<pid>.<n>"): to a file of the user, and to a name that does
  // not exist. Neither is followed, and the header is replaced all the same.
  RepertoireTemp dir(false);
  poser(dir, texteListe(30), texteEntete(30));
  ecrireFichier(dir.fichier("precieux"), "a garder");
  Processus p(dir.chemin());
  ASSERT_TRUE(p.attendre(textes::menuComplet));
  for (int n = 0; n < 40; ++n) {
    const std::string nom = dir.fichier(".premiers-tmp." + std::to_string(p.pid()) + "." + std::to_string(n));
    ::unlink(nom.c_str());
    ASSERT_EQ(::symlink(n % 2 == 0 ? "precieux" : "absent", nom.c_str()), 0);
  }
  // A factorisation that grows the store rewrites the header: 127 x 131 needs 131.
  p.ecrire("1\n16637\n0\n0\n");
  p.fermerEntree();
  Resultat r = p.finir();
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(memesOctets(r.sortie, factoriser("16637", "(127) X (131)")));
  EXPECT_EQ(lireFichier(dir.fichier("precieux")), "a garder");
  EXPECT_FALSE(existe(dir.fichier("absent")));
  EXPECT_GE(stockCoherent(dir), 31);
}

// ---------------------------------------------------------------------------------
// 6. A list cut by a second process while the program reads it through a mapping.

TEST(StockFiable, liste_coupee_pendant_un_parcours) {
  RepertoireTemp dir(false);
  const std::size_t n = 400000;  // about 3.2 MB: more than one mapped window
  poser(dir, texteListe(n), texteEntete(n));
  Options o;
  o.programme = ESSAI_STOCK_BIN;
  Processus p(dir.chemin(), o);
  p.ecrire("p\n");
  ASSERT_TRUE(p.attendre(" \n pause \n"));
  pid_t autre = ::fork();
  if (autre == 0) ::_exit(::truncate(dir.fichier("liste1.txt").c_str(), 4096) == 0 ? 0 : 1);
  int st = 0;
  ::waitpid(autre, &st, 0);
  ASSERT_EQ(WEXITSTATUS(st), 0);
  p.ecrire("suite\n0\n");
  Resultat r = p.finir();
  EXPECT_EQ(r.statut, 1);  // not 135 (SIGBUS)
  // Said on standard error, the dialogue left alone.
  EXPECT_EQ(r.sortie.find(textes::stockEndommage), std::string::npos);
  EXPECT_NE(r.erreurs.find(textes::stockEndommage), std::string::npos) << r.erreurs;
  EXPECT_NE(r.erreurs.find("raccourci"), std::string::npos) << r.erreurs;
  // The whole entries of the 4096 bytes kept, the header counting them.
  const long long k = stockCoherent(dir);
  ASSERT_GT(k, 600);
  EXPECT_LE(texteListe(static_cast<std::size_t>(k)).size(), 4096u);
}

// ---------------------------------------------------------------------------------
// 7. Only regular files are opened as the store.

TEST(StockFiable, fichiers_qui_ne_sont_pas_ordinaires) {
  struct Cas {
    const char* nom;
    const char* fichier;
    int (*faire)(const char*);
  } table[] = {
      {"fifo_liste", "liste1.txt", [](const char* c) { return ::mkfifo(c, 0644); }},
      {"fifo_entete", "NN1.txt", [](const char* c) { return ::mkfifo(c, 0644); }},
      {"repertoire_liste", "liste1.txt", [](const char* c) { return ::mkdir(c, 0755); }},
      {"repertoire_entete", "NN1.txt", [](const char* c) { return ::mkdir(c, 0755); }},
      {"peripherique_liste", "liste1.txt", [](const char* c) { return ::symlink("/dev/zero", c); }},
  };
  for (const Cas& c : table) {
    // With the other file there, and without it: refused by both programs, never replaced.
    for (bool seul : {false, true}) {
      SCOPED_TRACE(std::string(c.nom) + (seul ? " seul" : ""));
      RepertoireTemp dir(false);
      poser(dir, texteListe(30), texteEntete(30));
      ::unlink(dir.fichier(c.fichier).c_str());
      if (seul) ::unlink(dir.fichier(std::string(c.fichier) == "NN1.txt" ? "liste1.txt" : "NN1.txt").c_str());
      ASSERT_EQ(c.faire(dir.fichier(c.fichier).c_str()), 0);
      Options o;
      o.delaiSecondes = 5;
      Resultat r = lancer(dir.chemin(), "0\n", o);
      EXPECT_FALSE(r.delaiDepasse);
      EXPECT_EQ(r.statut, statutNonRegulier);
      EXPECT_EQ(r.sortie, "");
      EXPECT_TRUE(uneLigne(r.erreurs));
      EXPECT_NE(r.erreurs.find(std::string(c.fichier) + " n'est pas un fichier ordinaire"), std::string::npos)
          << r.erreurs;
      EXPECT_EQ(remplir(dir, "100"), statutNonRegulier);
      const std::string journal = lireFichier(dir.fichier("journal.txt"));
      EXPECT_TRUE(uneLigne(journal));
      EXPECT_NE(journal.find(std::string(c.fichier) + " n'est pas un fichier ordinaire"), std::string::npos)
          << journal;
      struct stat st {};
      ASSERT_EQ(::lstat(dir.fichier(c.fichier).c_str(), &st), 0);
      EXPECT_FALSE(S_ISREG(st.st_mode));
    }
  }
  {
    // Put in the list's place while the program runs: the next feature that opens it
    // stops the program with status 5, without blocking.
    RepertoireTemp dir(false);
    poser(dir, texteListe(30), texteEntete(30));
    Options o;
    o.delaiSecondes = 5;
    Processus p(dir.chemin(), o);
    ASSERT_TRUE(p.attendre(textes::menuComplet));
    ::unlink(dir.fichier("liste1.txt").c_str());
    ASSERT_EQ(::mkfifo(dir.fichier("liste1.txt").c_str(), 0644), 0);
    p.ecrire("2\n0\n0\n");
    Resultat r = p.finir();
    EXPECT_FALSE(r.delaiDepasse);
    EXPECT_EQ(r.statut, statutNonRegulier);
    // Said on standard error; standard output keeps the dialogue alone.
    EXPECT_EQ(r.sortie.find("fichier ordinaire"), std::string::npos);
    EXPECT_NE(r.erreurs.find("fichier ordinaire"), std::string::npos) << r.erreurs;
    EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), texteEntete(30));
  }
  // A link to a regular file elsewhere is the list.
  RepertoireTemp dir(false), ailleurs(false);
  ecrireFichier(ailleurs.fichier("liste1.txt"), texteListe(30));
  ecrireFichier(dir.fichier("NN1.txt"), texteEntete(30));
  ASSERT_EQ(::symlink(ailleurs.fichier("liste1.txt").c_str(), dir.fichier("liste1.txt").c_str()), 0);
  Resultat r = lancer(dir.chemin(), "1\n16637\n0\n0\n");
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(memesOctets(r.sortie, factoriser("16637", "(127) X (131)")));
  // Grown through the link, which stays a link.
  const long long k = stockCoherent(dir);
  ASSERT_GE(k, 31);
  EXPECT_EQ(lireFichier(ailleurs.fichier("liste1.txt")), texteListe(static_cast<std::size_t>(k)));
  struct stat st;
  ASSERT_EQ(::lstat(dir.fichier("liste1.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// ---------------------------------------------------------------------------------
// 8. Headers with counts no list can have: no arithmetic on them (the sanitiser build
// runs this too), the header follows the list.

TEST(StockFiable, entetes_aux_comptes_enormes) {
  const char* entetes[] = {"9223372036854775807 3", "9223372036854775807 9223372036854775783",
                           "9223372036854775806 229", "4611686018427387904 229",
                           "99999999999999999999 229", "50 9223372036854775807"};
  for (const char* e : entetes) {
    SCOPED_TRACE(e);
    RepertoireTemp dir(false);
    poser(dir, texteListe(50), e);
    Resultat r = lancer(dir.chemin(), "0\n");
    EXPECT_EQ(r.statut, 1);
    EXPECT_TRUE(uneLigne(r.erreurs));
    EXPECT_TRUE(stockExact(dir, 50));
  }
}

// ---------------------------------------------------------------------------------
// 9. A store that cannot be written is still read.

TEST(StockFiable, limite_de_taille_a_la_taille_de_la_liste) {
  RepertoireTemp dir(false);
  poser(dir, texteListe(1000), texteEntete(1000));
  Options o;
  o.limiteFichier = static_cast<long>(texteListe(1000).size());
  // The factorisation of a product of stored primes answers; one that would grow the
  // list says so on standard error and leaves the store as it was.
  Resultat r = lancer(dir.chemin(), "1\n16637\n0\n0\n", o);
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(memesOctets(r.sortie, factoriser("16637", "(127) X (131)")));
  EXPECT_NE(r.erreurs.find("taille maximale"), std::string::npos) << r.erreurs;
  EXPECT_TRUE(stockExact(dir, 1000));

  Resultat r2 = lancer(dir.chemin(), "2\n5\n0\n0\n", o);  // [K]: would grow
  EXPECT_EQ(r2.statut, 1);
  // The growth rule's refusal, saying why; [K] showed nothing, and the line says that
  // nothing was computed.
  EXPECT_NE(r2.erreurs.find("premiers : rien n'a ete calcule : le stock ne peut pas etre ecrit"), std::string::npos)
      << r2.erreurs;
  EXPECT_TRUE(stockExact(dir, 1000));
}

TEST(StockFiable, liste_plus_longue_que_l_entete_sur_un_stock_fige) {
  // After a full disk the list is longer than its header: the run uses the list (the
  // truth) without writing anything.
  RepertoireTemp dir(false);
  poser(dir, texteListe(1000), texteEntete(900));
  Options o;
  o.limiteFichier = static_cast<long>(texteListe(1000).size());
  Resultat r = lancer(dir.chemin(), "1\n16637\n0\n0\n", o);
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(memesOctets(r.sortie, factoriser("16637", "(127) X (131)")));
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), texteListe(1000));
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), texteEntete(900));
  // Without the limit the header is made to follow the list.
  Resultat r2 = lancer(dir.chemin(), "0\n");
  EXPECT_TRUE(uneLigne(r2.erreurs));
  EXPECT_TRUE(stockExact(dir, 1000));
}

TEST(StockFiable, reparation_impossible_le_debut_sain_seul) {
  // A wrong entry in a store that cannot be written: this run uses only the entries
  // before it; the consultation does not go past them.
  RepertoireTemp dir(false);
  auto v = debut(1000);
  v[600] = v[600] + 2;  // rank 601, same width
  poser(dir, texteDe(v), texteEntete(1000));
  Options o;
  o.limiteFichier = static_cast<long>(texteDe(v).size());
  Resultat r = lancer(dir.chemin(), "0\n", o);
  EXPECT_EQ(r.statut, 1);
  EXPECT_NE(r.erreurs.find("cette execution n'utilise que les 600 premiers"), std::string::npos)
      << r.erreurs;
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), texteDe(v));
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), texteEntete(1000));
  // The calculation screen shows the last sound prime as the last one.
  Resultat r2 = lancer(dir.chemin(), "2\n0\n0\n", o);
  EXPECT_NE(r2.sortie.find("[ 600 : " + std::to_string(premiers()[599]) + " ]"), std::string::npos);
  EXPECT_EQ(r2.sortie.find("[ 1000 : "), std::string::npos);
}

// ---------------------------------------------------------------------------------
// 10. premiers-remplir: interrupted, it leaves a complete store and resumes; under a
// small address space it goes on with one thread.


TEST(StockFiable, remplissage_interrompu_puis_repris) {
  int interrompus = 0;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    RepertoireTemp dir(false);
    const std::string n = "6000000";  // about 56 MB
    pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir.chemin().c_str()) != 0) ::_exit(90);
      ::execl(REMPLIR_BIN, REMPLIR_BIN, n.c_str(), static_cast<char*>(nullptr));
      ::_exit(91);
    }
    // Interrupted once the list holds some 3 MB.
    struct stat st{};
    for (int j = 0; j < 100000; ++j) {
      if (::stat(dir.fichier("liste1.txt").c_str(), &st) == 0 && st.st_size > 3000000) break;
      ::usleep(100);
    }
    ::kill(pid, sig);
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    ASSERT_TRUE(WIFEXITED(statut));
    if (WEXITSTATUS(statut) == 0) continue;  // finished first: nothing to resume
    ++interrompus;
    EXPECT_EQ(WEXITSTATUS(statut), 128 + sig);
    // A complete store of what was written: the header counts the list exactly.
    EXPECT_GT(stockCoherent(dir), 2);
    // Resumed without --force, and sealed: the next start finds the seal and the tail
    // sound, and has nothing to say.
    EXPECT_EQ(remplir(dir, n), 0);
    EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")).rfind(n + " ", 0), 0u);
    EXPECT_TRUE(existe(dir.fichier(".premiers-sceau")));
    Resultat r = lancer(dir.chemin(), "0\n");
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.erreurs, "");
  }
  EXPECT_GT(interrompus, 0);
}

TEST(StockFiable, reparation_interrompue_ne_perd_rien) {
  // A 6-million list (about 56 MB) with one digit changed near its start: its repair
  // writes almost all of it again. SIGINT at various moments of the check and the rebuild
  // ends the program with 130 and loses nothing: the next start ends the repair, and the
  // store holds the 6 million primes again. The same when the list was also cut from
  // outside, its header (confirmed by the sieve) counting more than it holds.
  RepertoireTemp modele(false);
  ASSERT_EQ(remplir(modele, "6000000"), 0);
  const std::string liste = lireFichier(modele.fichier("liste1.txt"));
  const std::string entete = lireFichier(modele.fichier("NN1.txt"));
  ASSERT_EQ(entete, "6000000 104395301");
  const std::size_t position = liste.find(" 10663 ") + 5;
  // Cut at an entry's end, about half way.
  const std::string coupee = liste.substr(0, liste.rfind(' ', liste.size() / 2) + 1);
  struct Essai { int attenteMs; bool coupe; };
  std::vector<Essai> essais;
  for (int attenteMs : {5, 20, 60, 150, 400})
    for (bool coupe : {false, true}) essais.push_back({attenteMs, coupe});
  for (const Essai& e : essais) {
    const int attenteMs = e.attenteMs;
    SCOPED_TRACE(std::to_string(attenteMs) + (e.coupe ? " coupee" : ""));
    RepertoireTemp dir(false);
    poser(dir, e.coupe ? coupee : liste, entete);
    changerOctet(dir, position, '5');
    {
      Processus p(dir.chemin());
      std::this_thread::sleep_for(std::chrono::milliseconds(attenteMs));
      p.signaler(SIGINT);
      const Resultat r = p.finir();
      // During the check, the repair, or at the menu once the repair is done.
      EXPECT_EQ(r.statut, 128 + SIGINT);
    }
    Options o;
    o.delaiSecondes = 60;
    Resultat r = lancer(dir.chemin(), "0\n", o);
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), entete);
    EXPECT_TRUE(lireFichier(dir.fichier("liste1.txt")) == liste);
  }
}

TEST(StockFiable, reparation_qui_ne_peut_finir_ne_perd_rien) {
  // The list cut from outside with a digit changed before the cut; its header, which the
  // sieve confirms, counts more. The rebuild up to the header's count meets a file-size
  // limit (the variant blind to the means tries it all the same): that run uses the
  // sound beginning only and writes nothing more, the list keeps its wrong entry for the
  // next start, and that one, without the limit, repairs it all.
  auto v = debut(1800);
  v[1300] = 10665;
  const std::string liste = texteDe(v);
  RepertoireTemp dir(false);
  poser(dir, liste, texteEntete(2000));
  Options o;
  o.programme = SANS_MOYENS_BIN;
  o.limiteFichier = static_cast<long>(texteListe(1900).size());
  Resultat r = lancer(dir.chemin(), "0\n", o);
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(uneLigne(r.erreurs));
  EXPECT_NE(r.erreurs.find("ne peut pas etre repare"), std::string::npos) << r.erreurs;
  EXPECT_NE(r.erreurs.find("n'utilise que les 1300 premiers"), std::string::npos) << r.erreurs;
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), texteEntete(2000));
  EXPECT_NE(lireFichier(dir.fichier("liste1.txt")).find(" 10665 "), std::string::npos);
  Resultat r2 = lancer(dir.chemin(), "0\n");
  EXPECT_EQ(r2.statut, 1);
  EXPECT_TRUE(uneLigne(r2.erreurs));
  EXPECT_TRUE(stockExact(dir, 2000));
}

TEST(StockFiable, reparation_de_premiers_remplir_scellee) {
  // Repaired by premiers-remplir, which then has nothing to add: the store is sealed, so
  // that the next start trusts it without reading it whole.
  auto v = debut(2000);
  v[1300] = 10665;
  RepertoireTemp dir(false);
  poser(dir, texteDe(v), texteEntete(2000));
  EXPECT_EQ(remplir(dir, "2000"), 0);
  EXPECT_NE(lireFichier(dir.fichier("journal.txt")).find("stock repare"), std::string::npos);
  EXPECT_TRUE(stockExact(dir, 2000));
  EXPECT_TRUE(existe(dir.fichier(".premiers-sceau")));
}

TEST(StockFiable, remplissage_sous_un_petit_espace_d_adressage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitiser reserves more address space than the limit";
#endif
  RepertoireTemp dir(false);
  EXPECT_EQ(remplir(dir, "300000", "ulimit -v 65536;"), 0);
  EXPECT_TRUE(stockExact(dir, 300000));
}

TEST(StockFiable, statuts_du_remplissage) {
  RepertoireTemp dir(false);
  EXPECT_EQ(remplir(dir, "abc"), 4);
  EXPECT_EQ(remplir(dir, ""), 4);
  ASSERT_EQ(::mkfifo(dir.fichier("liste1.txt").c_str(), 0644), 0);
  EXPECT_EQ(remplir(dir, "100"), statutNonRegulier);
  ::unlink(dir.fichier("liste1.txt").c_str());
  EXPECT_EQ(remplir(dir, "1000", "ulimit -f 1;"), 6);  // 512 bytes cannot hold 1000 primes
  EXPECT_FALSE(existe(dir.fichier("liste1.txt")));
  EXPECT_EQ(remplir(dir, "100"), 0);
  EXPECT_EQ(remplir(dir, "50"), 1);  // a larger store kept without --force
  EXPECT_TRUE(stockExact(dir, 100));
  EXPECT_EQ(remplir(dir, "--force 50"), 0);
  EXPECT_TRUE(stockExact(dir, 50));
  Processus p(dir.chemin());
  ASSERT_TRUE(p.attendre(textes::menuComplet));
  EXPECT_EQ(remplir(dir, "100"), 2);  // the store in use
  p.ecrire("0\n");
  EXPECT_EQ(p.finir().statut, 1);
  EXPECT_TRUE(stockExact(dir, 50));
}

}  // namespace
