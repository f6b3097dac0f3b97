// At a terminal (a pseudo-terminal as standard input and standard error): Ctrl-C stops a
// computation and gives the main menu back, ends the program while it waits for an
// answer; a progress line shows during long silent work and leaves the screen as it was.
#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/temp_dir.hpp"
#include "support/terminal.hpp"
#include "textes.hpp"
#include "textes_concat.hpp"
#include "textes_factor.hpp"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace essai;

namespace {

// The search for concatenations between 1 and 10^12, count only: far longer than any test
// waits, and it writes nothing on standard output while it runs.
const std::string longueRecherche = "4\n2\n1\n1000000000000\n1\n";
const std::string dialogueRecherche = textes::menuComplet + textes::menuConcat + textes::questionsBornes;

const std::string ligneInterruption = "calcul interrompu";

// The search has started when its progress line shows, after about a second: Ctrl-C typed
// before would meet the question before it and end the program.
const std::string ligneRecherche = "premiers : recherche";

// A store is consistent when its header counts exactly the entries of its list, all the
// first primes.
void attendreStockCoherent(const RepertoireTemp& dir) {
  std::string liste = lireFichier(dir.fichier("liste1.txt"));
  std::string entete = lireFichier(dir.fichier("NN1.txt"));
  std::size_t n = static_cast<std::size_t>(std::count(liste.begin(), liste.end(), ' '));
  EXPECT_EQ(liste, texteListe(n));
  EXPECT_EQ(entete, texteEntete(n));
}

// The bytes a terminal receives for texte written by a program (its output processing
// turns "\n" into "\r\n").
std::string commeUnTerminal(const std::string& texte) {
  std::string s;
  for (char c : texte) {
    if (c == '\n') s += '\r';
    s += c;
  }
  return s;
}

TEST(Terminal, ctrl_c_pendant_un_calcul_ramene_au_menu) {
  RepertoireTemp dir(false);
  SessionTerminal t(dir.chemin(), {});
  ASSERT_TRUE(t.attendreSortie(textes::menuComplet));
  t.taper(longueRecherche);
  ASSERT_TRUE(t.attendreSortie(dialogueRecherche));
  ASSERT_TRUE(t.attendreEcran(ligneRecherche, 0, 10));
  // The search is running: Ctrl-C stops it, a line on standard error says so, and the
  // main menu comes back on standard output right after what the search had printed.
  t.taper("\x03");
  ASSERT_TRUE(t.attendreSortie(dialogueRecherche + textes::menuComplet, 0, 10)) << visible(t.sortie());
  EXPECT_TRUE(memesOctets(t.sortie(), dialogueRecherche + textes::menuComplet));
  // Written before the menu, but the terminal hands it over on its own schedule: the
  // standard output's pipe may come first.
  EXPECT_TRUE(t.attendreEcran(ligneInterruption, 0, 10)) << visible(t.ecran());
  attendreStockCoherent(dir);
  // The program goes on as after any feature: the explanations, then [0].
  t.taper("5\n");
  ASSERT_TRUE(t.attendreSortie(textes::explicationsDebut, dialogueRecherche.size()));
  t.taper("0\n");
  EXPECT_EQ(t.finir(), 1);
  attendreStockCoherent(dir);
}

TEST(Terminal, ctrl_c_deux_fois_de_suite_puis_encore_un_calcul) {
  // Each Ctrl-C during a computation stops that one; the next computation can be stopped too.
  RepertoireTemp dir(false);
  SessionTerminal t(dir.chemin(), {});
  std::string attendu = textes::menuComplet;
  ASSERT_TRUE(t.attendreSortie(attendu));
  for (int fois = 0; fois < 2; ++fois) {
    t.taper(longueRecherche);
    ASSERT_TRUE(t.attendreSortie(attendu + textes::menuConcat + textes::questionsBornes));
    ASSERT_TRUE(t.attendreEcran(ligneRecherche, t.ecran().size(), 10));
    t.taper("\x03");
    attendu += textes::menuConcat + textes::questionsBornes + textes::menuComplet;
    ASSERT_TRUE(t.attendreSortie(attendu, 0, 10)) << visible(t.sortie());
  }
  EXPECT_TRUE(memesOctets(t.sortie(), attendu));
  t.taper("0\n");
  EXPECT_EQ(t.finir(), 1);
}

TEST(Terminal, ctrl_c_pendant_une_factorisation_par_la_bibliotheque) {
  // A product of two primes of 50 digits: the library works on it far longer than the test
  // waits, and it stops through the library's own interruption.
  const std::string n =
      "300000000000000000000000000000000000000000000380300000000000000000000000000000000000000000011416587";
  RepertoireTemp dir(false);
  SessionTerminal t(dir.chemin(), {});
  ASSERT_TRUE(t.attendreSortie(textes::menuComplet));
  t.taper("1\n" + n + "\n");
  ASSERT_TRUE(t.attendreSortie(" N ? : "));
  // The answer read and the library at work: the program has spent processor time since.
  ASSERT_TRUE(t.attendreCalcul(0.5));
  t.taper("\x03");
  const std::size_t question = t.sortie().find(" N ? : ") + std::string(" N ? : ").size();
  ASSERT_TRUE(t.attendreSortie(textes::menuComplet, question, 10)) << visible(t.sortie());
  EXPECT_EQ(t.sortie().substr(question), textes::menuComplet);
  EXPECT_TRUE(t.attendreEcran(ligneInterruption, 0, 10)) << visible(t.ecran());
  t.taper("0\n");
  EXPECT_EQ(t.finir(), 1);
  attendreStockCoherent(dir);
}

// The process that runs this command line (arguments separated by NUL bytes), or 0.
pid_t processusEnCours(const std::string& ligne) {
  DIR* d = ::opendir("/proc");
  if (d == nullptr) return 0;
  pid_t trouve = 0;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    std::ifstream f(std::string("/proc/") + e->d_name + "/cmdline", std::ios::binary);
    std::string c((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (c.find(ligne) != std::string::npos) trouve = static_cast<pid_t>(std::stol(e->d_name));
  }
  ::closedir(d);
  return trouve;
}

TEST(Terminal, ctrl_c_pendant_un_comptage_par_la_bibliotheque) {
  // Counting the primes up to 2^63 - 1 takes the library minutes, in a process of its
  // own: the progress line shows the time spent, and Ctrl-C stops it at once (the library
  // itself cannot be interrupted), with no count shown.
  RepertoireTemp dir(false);
  SessionTerminal t(dir.chemin(), {});
  ASSERT_TRUE(t.attendreSortie(textes::menuComplet));
  t.taper("3\n1\n9223372036854775807\n1\n");
  ASSERT_TRUE(t.attendreEcran("premiers : comptage par primecount : ", 0, 20)) << visible(t.ecran());
  // Its own child, named by its parent's pid: other runs of this test may count at the same time.
  const std::string fils = std::string("--primecount-fils") + '\0' + "pi" + '\0' + "9223372036854775807" +
                           '\0' + std::to_string(t.pid()) + '\0';
  EXPECT_TRUE(processusEnCours(fils));
  const std::size_t avant = t.sortie().size();
  t.taper("\x03");
  ASSERT_TRUE(t.attendreSortie(textes::menuComplet, avant, 10)) << visible(t.sortie());
  EXPECT_EQ(t.sortie().substr(avant), textes::menuComplet);
  EXPECT_TRUE(t.attendreEcran(ligneInterruption, 0, 10)) << visible(t.ecran());
  EXPECT_FALSE(processusEnCours(fils));
  // Its process ended by someone else (the system short of memory): said, not done again
  // by the program itself, and the menu comes back.
  const std::size_t apres = t.sortie().size();
  t.taper("3\n1\n9223372036854775807\n1\n");
  ASSERT_TRUE(t.attendreEcran("premiers : comptage par primecount : ", t.ecran().size(), 20));
  const pid_t pid = processusEnCours(fils);
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGKILL);
  ASSERT_TRUE(t.attendreEcran("le calcul n'a pas abouti (bibliotheque primecount", 0, 10)) << visible(t.ecran());
  ASSERT_TRUE(t.attendreSortie(textes::menuComplet, apres + 1, 10)) << visible(t.sortie());
  t.taper("0\n");
  EXPECT_EQ(t.finir(), 1);
  attendreStockCoherent(dir);
}

TEST(Terminal, ctrl_c_en_attente_d_une_reponse_termine_le_programme) {
  // At the main menu's question and at a question inside a feature: status 130.
  for (const std::string& avant : {std::string(), std::string("1\n")}) {
    SCOPED_TRACE(avant.empty() ? "menu principal" : "question de la decomposition");
    RepertoireTemp dir(false);
    SessionTerminal t(dir.chemin(), {});
    ASSERT_TRUE(t.attendreSortie(textes::menuComplet));
    t.taper(avant);
    if (!avant.empty()) {
      ASSERT_TRUE(t.attendreSortie(" N ? : "));
    }
    t.taper("\x03");
    EXPECT_EQ(t.finir(), 130);
    EXPECT_EQ(t.ecran().find(ligneInterruption), std::string::npos);
    attendreStockCoherent(dir);
  }
}

TEST(Terminal, ligne_d_avancement_sur_stderr_effacee_ensuite) {
  // Standard output on a pipe: it carries the dialogue alone. The terminal shows the
  // progress line after about a second of silent work, no wider than the terminal, and
  // erased before the line that says the search was stopped.
  RepertoireTemp dir(false);
  SessionTerminal::Reglages r;
  r.colonnes = 50;
  SessionTerminal t(dir.chemin(), r);
  ASSERT_TRUE(t.attendreSortie(textes::menuComplet));
  t.taper(longueRecherche);
  ASSERT_TRUE(t.attendreSortie(dialogueRecherche));
  const std::size_t avant = t.ecran().size();
  ASSERT_TRUE(t.attendreEcran("premiers : ", avant, 10)) << visible(t.ecran());
  const std::size_t debutLigne = t.ecran().find("premiers : ", avant);
  // Redrawn a few times a second: wait for a second drawing.
  ASSERT_TRUE(t.attendreEcran("premiers : ", debutLigne + 1, 10));
  // Redrawn in place and never erased meanwhile, since nothing else is written: the short
  // growths of the store inside the search leave the search's line alone.
  const std::string pendant = t.ecran().substr(debutLigne);
  EXPECT_EQ(pendant.find("\r\033[K"), std::string::npos) << visible(pendant);
  t.taper("\x03");
  ASSERT_TRUE(t.attendreEcran(ligneInterruption, avant, 10));
  ASSERT_TRUE(t.attendreSortie(dialogueRecherche + textes::menuComplet, 0, 10));
  EXPECT_TRUE(memesOctets(t.sortie(), dialogueRecherche + textes::menuComplet));
  // Every drawing fits in the width.
  const std::string ecran = t.ecran().substr(avant);
  const std::string debut = "premiers : recherche";
  for (std::size_t p = ecran.find(debut); p != std::string::npos; p = ecran.find(debut, p + 1)) {
    std::size_t fin = ecran.find_first_of("\r\n\033", p);
    ASSERT_NE(fin, std::string::npos);
    EXPECT_LT(fin - p, 50u) << visible(ecran.substr(p, fin - p));
  }
  // Erased before anything else: the terminal shows the stopping line on a clean line and
  // no trace of the progress.
  std::string vu = ecranVu(ecran, 50);
  EXPECT_EQ(vu.find("recherche"), std::string::npos) << vu;
  EXPECT_NE(vu.find(ligneInterruption), std::string::npos) << vu;
  t.taper("0\n");
  EXPECT_EQ(t.finir(), 1);
}

TEST(Terminal, avancement_sur_le_meme_terminal_laisse_l_ecran_tel_quel) {
  // Standard output on the terminal too, without echo (only the program writes there): the
  // screen after the stop is exactly the screen of the dialogue and the stopping line,
  // though progress lines were drawn below the last question meanwhile.
  RepertoireTemp dir(false);
  SessionTerminal::Reglages r;
  r.sortieSurTerminal = true;
  r.colonnes = 60;
  r.sansEcho = true;
  SessionTerminal t(dir.chemin(), r);
  ASSERT_TRUE(t.attendreEcran(commeUnTerminal(textes::menuComplet)));
  t.taper(longueRecherche);
  ASSERT_TRUE(t.attendreEcran(commeUnTerminal(dialogueRecherche)));
  ASSERT_TRUE(t.attendreEcran(ligneRecherche, commeUnTerminal(dialogueRecherche).size(), 10));
  t.taper("\x03");
  const std::string menuApres = commeUnTerminal(textes::menuComplet);
  ASSERT_TRUE(t.attendreEcran(ligneInterruption, 0, 10));
  ASSERT_TRUE(t.attendreEcran(menuApres, t.ecran().find(ligneInterruption), 10));
  // The line on standard error starts a line of its own: the last question had left the
  // cursor inside one.
  const std::string attendu = commeUnTerminal(dialogueRecherche + "\n" +
                                              "premiers : calcul interrompu (Ctrl-C) ; retour au menu principal.\n" +
                                              textes::menuComplet);
  EXPECT_EQ(ecranVu(t.ecran(), 60), ecranVu(attendu, 60));
  t.taper("0\n");
  EXPECT_EQ(t.finir(), 1);
}

// ---------------------------------------------------------------------------------
// Ctrl-C while a long output pours onto the terminal (standard output there too): the
// menu comes back after little more output, and what was shown ends with a whole entry.

// At most this much reaches the terminal after Ctrl-C: the piece on its way and what the
// terminal itself holds, not the several MiB computed meanwhile.
constexpr std::size_t apresCtrlCMax = 256 * 1024;

// Types saisie at the main menu; once a MiB has come after the screen's text that ends
// with finDialogue, types Ctrl-C: less than apresCtrlCMax more bytes reach the terminal
// before the line that says so, the main menu follows, and [0] ends the program with a
// consistent store. montre: the long output shown, from finDialogue to that line.
void interrompreUnDeversement(const std::string& saisie, const std::string& finDialogue, std::string& montre) {
  RepertoireTemp dir(false);
  SessionTerminal::Reglages r;
  r.sortieSurTerminal = true;
  r.sansEcho = true;
  // Everything the program wrote is then read: Ctrl-C would otherwise make the terminal
  // drop what it held, a gap in the output and fewer bytes counted.
  r.sansVidage = true;
  SessionTerminal t(dir.chemin(), r);
  ASSERT_TRUE(t.attendreEcran(commeUnTerminal(textes::menuComplet)));
  t.taper(saisie);
  const std::string fin = commeUnTerminal(finDialogue);
  ASSERT_TRUE(t.attendreEcran(fin, 0, 20)) << visible(t.ecran());
  const std::size_t debut = t.ecran().find(fin) + fin.size();
  ASSERT_TRUE(t.attendreTailleEcran(debut + (std::size_t{1} << 20), 30));
  const std::size_t avant = t.ecran().size();
  t.taper("\x03");
  ASSERT_TRUE(t.attendreEcran(ligneInterruption, avant, 10)) << t.ecran().size() - avant << " bytes after Ctrl-C";
  const std::size_t ligne = t.ecran().rfind("premiers : ", t.ecran().find(ligneInterruption, avant));
  EXPECT_LT(ligne - avant, apresCtrlCMax);
  ASSERT_TRUE(t.attendreEcran(commeUnTerminal(textes::menuComplet), ligne, 10)) << visible(t.ecran().substr(ligne));
  // The line on standard error starts a line of its own.
  montre = t.ecran().substr(debut, ligne - debut);
  ASSERT_TRUE(montre.ends_with("\r\n")) << visible(montre.substr(montre.size() - std::min<std::size_t>(montre.size(), 80)));
  montre.resize(montre.size() - 2);
  t.taper("0\n");
  EXPECT_EQ(t.finir(), 1);
  attendreStockCoherent(dir);
}

TEST(Terminal, ctrl_c_pendant_un_long_affichage_entre_deux_bornes) {
  std::string montre;
  interrompreUnDeversement("3\n1\n10000000000\n0\n", textes_factor::entete, montre);
  if (HasFatalFailure()) return;
  // The first primes in order, up to a whole one: what was not shown yet was dropped.
  ASSERT_TRUE(montre.ends_with(" , "));
  const long long dernier = std::stoll(montre.substr(montre.rfind(' ', montre.size() - 4) + 1));
  std::vector<bool> compose(static_cast<std::size_t>(dernier) + 1, false);
  std::string attendu;
  for (long long p = 2; p <= dernier; ++p) {
    if (compose[static_cast<std::size_t>(p)]) continue;
    attendu += textes_factor::unPremier(p);
    for (long long m = p * p; m <= dernier; m += p) compose[static_cast<std::size_t>(m)] = true;
  }
  EXPECT_TRUE(memesOctets(montre, attendu));
}

TEST(Terminal, ctrl_c_pendant_les_decompositions_d_un_long_nombre) {
  // "2323...23" of 40 digits: each "23" is one piece or two, so over a million
  // decompositions, far more than the test waits for.
  std::string n;
  for (int k = 0; k < 20; ++k) n += "23";
  std::string montre;
  interrompreUnDeversement("4\n1\n" + n + "\n", textes::pour + n + " : ", montre);
  if (HasFatalFailure()) return;
  // Whole decompositions of N only.
  ASSERT_TRUE(montre.starts_with(" ( ") && montre.ends_with(") ")) << visible(montre.substr(0, 80));
  std::size_t groupes = 0;
  for (std::size_t p = 0; p < montre.size(); p = montre.find(") ", p) + 2, ++groupes) {
    const std::size_t f = montre.find(") ", p);
    ASSERT_EQ(montre.compare(p, 3, " ( "), 0) << p;
    std::string chiffres;
    for (char c : montre.substr(p + 3, f - p - 3))
      if (c != ' ') chiffres += c;
    ASSERT_EQ(chiffres, n) << visible(montre.substr(p, f - p + 2));
  }
  EXPECT_GT(groupes, 1000u);
}

TEST(Terminal, ctrl_c_a_une_question_finit_la_ligne_du_terminal) {
  // A refused answer is said at the terminal as in a pipe, on a line of its own after the
  // echo. Ctrl-C at the question then ends the program (130, the store consistent) after
  // a newline on standard error, so that the shell's prompt starts a clean line; standard
  // output, on a pipe, gets nothing more than the dialogue.
  for (bool surTerminal : {false, true}) {
    SCOPED_TRACE(surTerminal ? "sortie sur le terminal" : "sortie sur un tube");
    RepertoireTemp dir(false);
    SessionTerminal::Reglages r;
    r.sortieSurTerminal = surTerminal;
    SessionTerminal t(dir.chemin(), r);
    const std::string menu = surTerminal ? commeUnTerminal(textes::menuComplet) : textes::menuComplet;
    if (surTerminal) {
      ASSERT_TRUE(t.attendreEcran(menu));
    } else {
      ASSERT_TRUE(t.attendreSortie(menu));
    }
    t.taper("7\n");
    const std::string refus = "7\r\npremiers : reponse refusee : tapez un chiffre de 0 a 5.\r\n";
    ASSERT_TRUE(t.attendreEcran(refus)) << visible(t.ecran());
    if (surTerminal) {
      ASSERT_TRUE(t.attendreEcran(refus + commeUnTerminal(textes::choix))) << visible(t.ecran());
    } else {
      ASSERT_TRUE(t.attendreSortie(textes::menuComplet + textes::choix));
    }
    const std::size_t avant = t.ecran().size();
    t.taper("\x03");
    EXPECT_EQ(t.finir(), 130);
    const std::string apres = t.ecran().substr(avant);
    EXPECT_TRUE(apres.ends_with("\r\n")) << visible(apres);
    EXPECT_EQ(apres.find(ligneInterruption), std::string::npos) << visible(apres);
    if (!surTerminal) {
      EXPECT_TRUE(memesOctets(t.sortie(), textes::menuComplet + textes::choix));
    }
    attendreStockCoherent(dir);
  }
}

TEST(Terminal, rien_sur_stderr_quand_stderr_n_est_pas_un_terminal) {
  // The same long search through pipes: no progress line, and SIGINT ends the program.
  RepertoireTemp dir(false);
  Processus p(dir.chemin());
  p.ecrire(longueRecherche);
  ASSERT_TRUE(p.attendre(dialogueRecherche));
  ::usleep(1500 * 1000);  // past the second after which a terminal would show progress
  p.signaler(SIGINT);
  Resultat r = p.finir();
  EXPECT_EQ(r.statut, 130);
  EXPECT_EQ(r.erreurs, "");
  EXPECT_TRUE(memesOctets(r.sortie, dialogueRecherche));
  attendreStockCoherent(dir);
}

}  // namespace
