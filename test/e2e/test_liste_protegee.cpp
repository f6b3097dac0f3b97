// What stands at liste1.txt is written only when it is a list of primes: a file of the
// user's (planted, or reached through a link) is refused untouched, a link to nothing
// creates nothing, a list shared with another directory by a link has one writer, and a
// failure to open a file is never taken for damage. Both programs.
#include "support/robustesse.hpp"
#include "textes.hpp"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace essai;

namespace {

constexpr int statutNonListe = 5;  // a store file that is not a regular file or not a list

// The words of the refusal of a liste1.txt that is not a list, and of its cure.
const std::string pasUneListe = "liste1.txt n'est pas une liste de nombres premiers";
const std::string lienVersRien = "liste1.txt est un lien symbolique vers un fichier qui n'existe pas";
const std::string deplacer = "deplacez ou supprimez liste1.txt";
const std::string nn1NeSuffitPas = "supprimer NN1.txt ne suffit pas";

// The names in a directory, sorted, with the kind of each ("l" for a link).
std::vector<std::string> contenu(const std::string& chemin) {
  std::vector<std::string> noms;
  if (DIR* d = ::opendir(chemin.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string nom = e->d_name;
      if (nom == "." || nom == "..") continue;
      struct stat st {};
      ::lstat((chemin + "/" + nom).c_str(), &st);
      noms.push_back(nom + (S_ISLNK(st.st_mode) ? " l" : ""));
    }
    ::closedir(d);
  }
  std::sort(noms.begin(), noms.end());
  return noms;
}

// premiers-remplir with these arguments in dir.
Resultat remplir(const RepertoireTemp& dir, std::vector<std::string> arguments, Options o = {}) {
  o.programme = REMPLIR_BIN;
  o.arguments = std::move(arguments);
  return lancer(dir.chemin(), "", o);
}

::testing::AssertionResult contient(const std::string& texte, const std::string& mot) {
  if (texte.find(mot) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << mot << "\" not in \"" << visible(texte) << "\"";
}

// ---------------------------------------------------------------------------------
// A liste1.txt that is not a list, in the store or reached through a link: both programs
// end with status 5 and one line before anything is written, --force included; the file,
// the header (or its absence) and the directory stay exactly as they were.

struct Etranger {
  const char* nom;
  std::string contenu;  // what the file at liste1.txt (or the link's target) holds
  const char* entete;   // NN1.txt, nullptr: none
};

const Etranger etrangers[] = {
    {"texte_de_l_utilisateur", "precious\n", "2 3"},
    {"texte_sans_entete", "precious\n", nullptr},
    {"liste_sans_2_3", "3 5 7 11 ", "4 11"},
    {"liste_sans_2_3_et_entete_absent", "5 7 ", nullptr},
    {"2_puis_5", "2 5 7 ", "3 7"},
    {"un_seul_chiffre_faux", "3", "2 3"},
    {"octets_binaires", std::string("\x7f" "ELF\0\1\2", 7), "2 3"},
    {"grand_fichier", std::string(100000, 'z'), "2 3"},
};

enum class Acces { Direct, Lien, LienRelatif, LienDur };
const char* nomAcces(Acces a) {
  switch (a) {
    case Acces::Direct: return "direct";
    case Acces::Lien: return "lien";
    case Acces::LienRelatif: return "lien_relatif";
    case Acces::LienDur: return "lien_dur";
  }
  return "";
}

TEST(ListeProtegee, ce_qui_n_est_pas_une_liste_n_est_jamais_ecrit) {
  for (const Etranger& e : etrangers) {
    for (Acces a : {Acces::Direct, Acces::Lien, Acces::LienRelatif, Acces::LienDur}) {
      SCOPED_TRACE(std::string(e.nom) + " " + nomAcces(a));
      RepertoireTemp ailleurs(false), dir(false);
      const std::string victime = ailleurs.fichier("victime.txt");
      ecrireFichier(victime, e.contenu);
      switch (a) {
        case Acces::Direct: ecrireFichier(dir.fichier("liste1.txt"), e.contenu); break;
        case Acces::Lien: ASSERT_EQ(::symlink(victime.c_str(), dir.fichier("liste1.txt").c_str()), 0); break;
        case Acces::LienRelatif: {
          const std::string nom = ailleurs.chemin().substr(ailleurs.chemin().rfind('/') + 1);
          ASSERT_EQ(::symlink(("../" + nom + "/victime.txt").c_str(), dir.fichier("liste1.txt").c_str()), 0);
          break;
        }
        case Acces::LienDur: ASSERT_EQ(::link(victime.c_str(), dir.fichier("liste1.txt").c_str()), 0); break;
      }
      if (e.entete) ecrireFichier(dir.fichier("NN1.txt"), e.entete);
      const auto avant = contenu(dir.chemin());

      Resultat r = lancer(dir.chemin(), "2\n5\n0\n0\n");
      EXPECT_EQ(r.statut, statutNonListe);
      EXPECT_EQ(r.sortie, "");
      EXPECT_TRUE(uneLigne(r.erreurs));
      EXPECT_TRUE(contient(r.erreurs, pasUneListe));
      EXPECT_TRUE(contient(r.erreurs, deplacer));
      EXPECT_TRUE(contient(r.erreurs, nn1NeSuffitPas));

      for (const auto& arguments : {std::vector<std::string>{"100"}, std::vector<std::string>{"--force", "100"}}) {
        Resultat f = remplir(dir, arguments);
        EXPECT_EQ(f.statut, statutNonListe) << arguments.size();
        EXPECT_TRUE(uneLigne(f.erreurs));
        EXPECT_TRUE(contient(f.erreurs, pasUneListe));
        EXPECT_TRUE(contient(f.erreurs, nn1NeSuffitPas));
      }

      EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), e.contenu);
      EXPECT_EQ(lireFichier(victime), e.contenu);
      if (e.entete) {
        EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), e.entete);
      }
      EXPECT_EQ(contenu(dir.chemin()), avant);
      EXPECT_EQ(contenu(ailleurs.chemin()), std::vector<std::string>{"victime.txt"});
    }
  }
}

TEST(ListeProtegee, deplacer_la_liste_fait_repartir) {
  // The cure the line names: liste1.txt moved away, the store starts again from "2 3 ";
  // NN1.txt deleted instead, the refusal stays.
  RepertoireTemp dir(false);
  ecrireFichier(dir.fichier("liste1.txt"), "precious\n");
  ecrireFichier(dir.fichier("NN1.txt"), "2 3");
  ASSERT_EQ(::unlink(dir.fichier("NN1.txt").c_str()), 0);
  EXPECT_EQ(lancer(dir.chemin(), "0\n").statut, statutNonListe);
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), "precious\n");
  ASSERT_EQ(::rename(dir.fichier("liste1.txt").c_str(), dir.fichier("a_moi.txt").c_str()), 0);
  Resultat r = lancer(dir.chemin(), "0\n");
  EXPECT_EQ(r.statut, 1);
  EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet));
  EXPECT_TRUE(stockExact(dir, 2));
  EXPECT_EQ(lireFichier(dir.fichier("a_moi.txt")), "precious\n");
}

TEST(ListeProtegee, remplacee_pendant_l_execution_par_ce_qui_n_est_pas_une_liste) {
  // A file of the user's renamed over the list while the program waits at the menu: the
  // next growth stops the program with status 5 and writes nothing into it.
  RepertoireTemp dir(false);
  stockDe(dir, 30);
  Processus p(dir.chemin());
  ASSERT_TRUE(p.attendre(textes::menuComplet));
  ecrireFichier(dir.fichier("nouveau"), "precious\n");
  ASSERT_EQ(::rename(dir.fichier("nouveau").c_str(), dir.fichier("liste1.txt").c_str()), 0);
  p.ecrire("1\n16637\n0\n0\n");  // 127 x 131: grows the list past 113
  p.fermerEntree();
  Resultat r = p.finir();
  EXPECT_EQ(r.statut, statutNonListe);
  EXPECT_TRUE(contient(r.erreurs, pasUneListe));
  EXPECT_EQ(lireFichier(dir.fichier("liste1.txt")), "precious\n");
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), texteEntete(30));
}

// ---------------------------------------------------------------------------------
// A liste1.txt that is a link to nothing: refused with status 5, and nothing is created,
// neither where it points nor in the store.

TEST(ListeProtegee, lien_vers_rien_ne_cree_rien) {
  struct Cas {
    const char* nom;
    bool absolu;       // the link's target: an absolute path, or relative to the store
    bool sousDossier;  // in a folder that does not exist either
    const char* entete;
  } table[] = {
      {"absolu", true, false, "2 3"},
      {"absolu_sans_entete", true, false, nullptr},
      {"relatif", false, false, "5 11"},
      {"dans_un_dossier_absent", true, true, "2 3"},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.nom);
    RepertoireTemp ailleurs(false), dir(false);
    const std::string cible = c.absolu ? ailleurs.fichier(c.sousDossier ? "absent/liste.txt" : "liste.txt")
                                       : std::string("autre.txt");
    ASSERT_EQ(::symlink(cible.c_str(), dir.fichier("liste1.txt").c_str()), 0);
    if (c.entete) ecrireFichier(dir.fichier("NN1.txt"), c.entete);
    const auto avant = contenu(dir.chemin());

    Resultat r = lancer(dir.chemin(), "0\n");
    EXPECT_EQ(r.statut, statutNonListe);
    EXPECT_EQ(r.sortie, "");
    EXPECT_TRUE(uneLigne(r.erreurs));
    EXPECT_TRUE(contient(r.erreurs, lienVersRien));
    EXPECT_TRUE(contient(r.erreurs, nn1NeSuffitPas));
    for (const auto& arguments : {std::vector<std::string>{"100"}, std::vector<std::string>{"--force", "100"}}) {
      Resultat f = remplir(dir, arguments);
      EXPECT_EQ(f.statut, statutNonListe);
      EXPECT_TRUE(uneLigne(f.erreurs));
      EXPECT_TRUE(contient(f.erreurs, lienVersRien));
    }
    EXPECT_EQ(contenu(dir.chemin()), avant);
    EXPECT_TRUE(contenu(ailleurs.chemin()).empty());
    if (c.entete) {
      EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), c.entete);
    }
  }
  {
    // A loop of links leads nowhere either.
    RepertoireTemp dir(false);
    ASSERT_EQ(::symlink("liste1.txt", dir.fichier("liste1.txt").c_str()), 0);
    Resultat r = lancer(dir.chemin(), "0\n");
    EXPECT_EQ(r.statut, statutNonListe);
    EXPECT_TRUE(contient(r.erreurs, lienVersRien));
    EXPECT_EQ(contenu(dir.chemin()), std::vector<std::string>{"liste1.txt l"});
  }
}

// ---------------------------------------------------------------------------------
// One list, one writer: a second program that reaches the list of a running one through
// a symbolic or a hard link from another directory ends with status 2 and one line, and
// modifies nothing.

TEST(ListeProtegee, une_liste_partagee_par_un_lien_a_un_seul_programme) {
  enum class Chemin { Propre, Lien, LienDur };
  struct Cas {
    const char* nom;
    Chemin premier, second;  // how each program reaches the list
  } table[] = {
      {"second_par_un_lien", Chemin::Propre, Chemin::Lien},
      {"second_par_un_lien_dur", Chemin::Propre, Chemin::LienDur},
      {"premier_par_un_lien", Chemin::Lien, Chemin::Propre},
      {"deux_liens", Chemin::Lien, Chemin::LienDur},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.nom);
    RepertoireTemp d1(false), dLien(false), dDur(false);
    stockDe(d1, 30);
    ASSERT_EQ(::symlink(d1.fichier("liste1.txt").c_str(), dLien.fichier("liste1.txt").c_str()), 0);
    ASSERT_EQ(::link(d1.fichier("liste1.txt").c_str(), dDur.fichier("liste1.txt").c_str()), 0);
    for (const RepertoireTemp* d : {&dLien, &dDur}) ecrireFichier(d->fichier("NN1.txt"), texteEntete(30));
    auto repertoire = [&](Chemin ch) -> const RepertoireTemp& {
      return ch == Chemin::Propre ? d1 : ch == Chemin::Lien ? dLien : dDur;
    };
    const RepertoireTemp& dPremier = repertoire(c.premier);
    const RepertoireTemp& dSecond = repertoire(c.second);

    Processus premier(dPremier.chemin());
    ASSERT_TRUE(premier.attendre(textes::menuComplet));
    // Both would grow the list: [2], then 20 primes more.
    Resultat second = lancer(dSecond.chemin(), "2\n20\n0\n0\n");
    EXPECT_EQ(second.statut, statutOccupe);
    EXPECT_EQ(second.sortie, "");
    EXPECT_TRUE(uneLigne(second.erreurs));
    EXPECT_TRUE(contient(second.erreurs, "liste1.txt"));
    Resultat f = remplir(dSecond, {"1000"});
    EXPECT_EQ(f.statut, statutOccupe);
    EXPECT_TRUE(uneLigne(f.erreurs));
    EXPECT_TRUE(stockExact(d1, 30));
    EXPECT_EQ(lireFichier(dSecond.fichier("NN1.txt")), texteEntete(30));

    // The first one grows it alone; the lock goes with it.
    premier.ecrire("2\n20\n0\n0\n");
    premier.fermerEntree();
    EXPECT_EQ(premier.finir().statut, 1);
    EXPECT_TRUE(stockExact(dPremier, 50));
    Resultat apres = lancer(dSecond.chemin(), "0\n");
    EXPECT_EQ(apres.statut, 1);
    EXPECT_EQ(lireFichier(d1.fichier("liste1.txt")), texteListe(50));
  }
}

// ---------------------------------------------------------------------------------
// A failure to open a sound store's files is not damage: with few descriptors allowed,
// nothing is repaired or rewritten; the program says which file and why and stops, or,
// given enough, runs as usual.

TEST(ListeProtegee, peu_de_descripteurs_rien_n_est_repare) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitisers' own checks need more descriptors than the limit";
#endif
  RepertoireTemp dir(false);
  stockDe(dir, 2000);
  ASSERT_EQ(lancer(dir.chemin(), "0\n").statut, 1);  // sound, and sealed
  ASSERT_TRUE(existe(dir.fichier(".premiers-sceau")));
  const std::string sceau = lireFichier(dir.fichier(".premiers-sceau"));
  int arrets = 0, menus = 0;
  for (long limite = 4; limite <= 12; ++limite) {
    SCOPED_TRACE(limite);
    Options o;
    o.limiteDescripteurs = limite;
    Resultat r = lancer(dir.chemin(), "0\n", o);
    if (r.statut == statutLimiteRefusee) GTEST_SKIP() << "the descriptor limit cannot be set here";
    // Below what the loader needs (with the descriptors the runner leaves open), the
    // program does not start at all.
    if (r.statut == 127 && r.erreurs.find("error while loading shared libraries") != std::string::npos)
      continue;
    EXPECT_EQ(r.erreurs.find("repar"), std::string::npos) << r.erreurs;
    EXPECT_EQ(r.erreurs.find("illisible"), std::string::npos) << r.erreurs;
    if (r.statut == statutInutilisable) {
      ++arrets;
      EXPECT_EQ(r.sortie, "");
      EXPECT_TRUE(uneLigne(r.erreurs));
      // Which file, and why.
      EXPECT_TRUE(r.erreurs.find("liste1.txt") != std::string::npos ||
                  r.erreurs.find("NN1.txt") != std::string::npos ||
                  r.erreurs.find("repertoire courant") != std::string::npos)
          << r.erreurs;
      EXPECT_NE(r.erreurs.find(" ("), std::string::npos) << r.erreurs;
    } else {
      ++menus;
      EXPECT_EQ(r.statut, 1);
      EXPECT_TRUE(memesOctets(r.sortie, textes::menuComplet));
      EXPECT_EQ(r.erreurs, "");
    }
    EXPECT_TRUE(stockExact(dir, 2000));
    EXPECT_EQ(lireFichier(dir.fichier(".premiers-sceau")), sceau);

    Resultat f = remplir(dir, {"2000"}, o);
    EXPECT_TRUE(f.statut == 0 || f.statut == statutInutilisable) << f.statut << " " << f.erreurs;
    EXPECT_EQ(f.erreurs.find("repar"), std::string::npos) << f.erreurs;
    EXPECT_TRUE(stockExact(dir, 2000));
  }
  EXPECT_GT(arrets, 0);
  EXPECT_GT(menus, 0);
}

}  // namespace
