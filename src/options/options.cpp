/// @file  options.cpp
/// @brief The command lines of premiers and premiers-remplir, with their help texts.
#include "options/options.hpp"

#include "base/statuts.hpp"
#include "terminal/standard.hpp"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#ifndef PREMIERS_VERSION
#error "PREMIERS_VERSION comes from project() in CMakeLists.txt"
#endif

namespace premiers::options {

namespace {

// The number of primes below 2^63: no store can hold more.
constexpr i64 compteMax = 216289611853439384;

constexpr const char* codesDeSortie =
    "Codes de sortie :\n"
    "  0      --help ou --version\n"
    "  1      choix [0] du menu principal, ou fin de l'entree standard\n"
    "  2      un autre programme utilise deja le stock de ce repertoire (ou sa\n"
    "         liste, par un lien)\n"
    "  3      le stock ou l'entree standard ne peut pas etre lu, ou une ecriture a\n"
    "         echoue pendant un calcul ou sur la sortie standard (erreur\n"
    "         d'entree-sortie)\n"
    "  4      erreur d'utilisation (argument inconnu)\n"
    "  5      un fichier du stock n'est pas un fichier ordinaire ou pas une liste\n"
    "         (liste1.txt ne commence pas par \"2 3 \", ou est un lien vers rien)\n"
    "  128+n  arret par le signal n : 130 (Ctrl-C, sauf pendant un calcul a un\n"
    "         terminal), 143 (SIGTERM), 129 (SIGHUP), 141 (SIGPIPE, tube rompu)\n";

constexpr const char* aidePremiers =
    "usage : premiers [-h | --help | --version]\n"
    "        premiers [-r rep] [-t n]\n"
    "        premiers [-g] [-r rep] [-t n] -f [N...]\n"
    "        premiers [-g] [-r rep] [-t n] -n K\n"
    "        premiers [-g] [-r rep] [-t n] (-c|-l) A B\n"
    "\n"
    "Programme interactif sur les nombres premiers : decomposition d'un entier en\n"
    "facteurs premiers, nombres premiers avec leurs rangs, nombres premiers entre\n"
    "deux bornes, concatenations de nombres premiers. Chaque question attend un mot\n"
    "sur l'entree standard. A un terminal, Ctrl-C arrete un calcul et ramene au\n"
    "menu.\n"
    "\n"
    "Le stock : les nombres premiers calcules sont gardes dans liste1.txt et\n"
    "NN1.txt du repertoire courant (crees avec 2 et 3 s'ils manquent) et servent\n"
    "aux sessions suivantes ; la liste ne fait que grandir, dans la limite de la\n"
    "place du disque.\n"
    "Pour partir d'un stock deja rempli : premiers-remplir N.\n"
    "\n"
    "Un fichier de reponses se donne par un tube : cat questions.txt | premiers\n"
    "\n"
    "Options :\n"
    "  -h, --help  affiche cette aide et s'arrete\n"
    "  --version   affiche la version et s'arrete\n"
    "\n"
    "Environnement :\n"
    "  PREMIERS_TAILLE_MAX  taille maximale de liste1.txt, en octets (suffixes K,\n"
    "                       M, G et T permis) : la liste n'est pas prolongee\n"
    "                       au-dela ; une valeur qui n'est pas une taille empeche\n"
    "                       toute croissance. Sans elle, une question ne fait\n"
    "                       grandir la liste que jusqu'a la taille prevue du stock\n"
    "                       (150000000 nombres premiers, 1,5 Gio) ; [K], [-K] et\n"
    "                       premiers-remplir ne sont bornes que par le disque.\n"
    "\n";

constexpr const char* aideRemplir =
    "usage : premiers-remplir [-f | --force] [-q | --quiet] N\n"
    "        premiers-remplir -h | --help | --version\n"
    "\n"
    "Ecrit dans le repertoire courant le stock des N premiers nombres premiers\n"
    "(liste1.txt et NN1.txt, N >= 2), celui que premiers utilise. Le stock deja\n"
    "present est verifie (et repare) comme au demarrage de premiers ; plus petit,\n"
    "il est prolonge (un remplissage interrompu reprend) ; plus grand, il n'est\n"
    "remplace qu'avec --force. La place necessaire est verifiee avant d'ecrire,\n"
    "sur le disque qui contient la liste (celui de sa cible quand liste1.txt est\n"
    "un lien). Le stock de 150000000 nombres premiers occupe environ 1,6 Go.\n"
    "\n"
    "Options :\n"
    "  -f, --force  remplace un stock plus grand\n"
    "  -q, --quiet  n'affiche ni la progression ni la ligne finale\n"
    "  -h, --help   affiche cette aide et s'arrete\n"
    "  --version    affiche la version et s'arrete\n"
    "\n"
    "Codes de sortie :\n"
    "  0      le stock contient les N premiers nombres premiers ; --help ou\n"
    "         --version\n"
    "  1      un stock plus grand est garde (sans --force)\n"
    "  2      un autre programme utilise deja le stock de ce repertoire (ou sa\n"
    "         liste, par un lien)\n"
    "  3      le stock ne peut pas etre lu ou ecrit, ou la sortie standard ne peut\n"
    "         pas etre ecrite (erreur d'entree-sortie)\n"
    "  4      erreur d'utilisation (option inconnue, N manquant ou invalide,\n"
    "         PREMIERS_TAILLE_MAX qui n'est pas une taille)\n"
    "  5      un fichier du stock n'est pas un fichier ordinaire ou pas une liste\n"
    "         (liste1.txt ne commence pas par \"2 3 \", ou est un lien vers rien),\n"
    "         meme avec --force\n"
    "  6      pas assez de place pour le resultat (disque, limite de taille)\n"
    "  128+n  arret par le signal n (SIGINT 130, SIGTERM 143, SIGHUP 129) ; le stock\n"
    "         garde les nombres premiers deja ecrits\n";

constexpr const char* aideCommandes =
    "Commandes, une reponse par appel, pour les scripts (sans commande : le\n"
    "dialogue) :\n"
    "  -f, --facteurs [N...]  decompose chaque N, ou sans N chaque nombre lu sur\n"
    "                         l'entree standard (un par ligne), sous la forme de\n"
    "                         factor : \"360: 2 2 2 3 3 5\", \"97: 97\", \"1:\"\n"
    "  -n, --nieme K          le nombre premier de rang K\n"
    "                         (1 <= K <= 216289611853439384)\n"
    "  -c, --compter A B      le nombre de nombres premiers de A a B inclus\n"
    "  -l, --lister A B       les nombres premiers de A a B inclus, un par ligne\n"
    "N est un entier decimal >= 1 de toute taille ; A, B et K vont de 0 a\n"
    "2^63 - 1, en decimal ou sous la forme 1e12 ou 10^12 ; A <= B.\n"
    "Une commande repond par les bibliotheques : elle n'ecrit rien, ne prend pas\n"
    "le verrou et n'a besoin d'aucun stock.\n"
    "  -g, --grandir          la commande utilise et fait grandir le stock comme le\n"
    "                         dialogue pour la meme question (verrou, reparation,\n"
    "                         place)\n"
    "  -r, --repertoire DIR   le stock est celui de DIR (dialogue et --grandir)\n"
    "  -t, --fils N           au plus N fils de calcul (comptages, remplissage,\n"
    "                         balayages, preuves de PARI)\n"
    "\n"
    "Codes de sortie des commandes :\n"
    "  0      chaque reponse a ete donnee\n"
    "  1      un nombre lu sur l'entree standard est invalide (dit, le suivant est\n"
    "         lu), ou un calcul a echoue\n"
    "  2      avec --grandir : un autre programme utilise deja le stock\n"
    "  3      erreur d'entree-sortie (entree ou sortie standard, repertoire de\n"
    "         --repertoire, stock avec --grandir)\n"
    "  4      erreur d'utilisation (commande inconnue, argument manquant, nombre\n"
    "         invalide en argument, A > B)\n"
    "  5      avec --grandir : un fichier du stock n'est pas une liste\n"
    "  128+n  arret par le signal n (130 pour Ctrl-C)\n"
    "\n";

constexpr const char* licence =
    "Copyright (C) 2026 les contributeurs du projet premiers.\n"
    "Licence GPLv3+ : GNU GPL version 3 ou ulterieure\n"
    "<https://gnu.org/licenses/gpl.html>.\n"
    "Ce programme est un logiciel libre, fourni sans aucune garantie.\n";

// The usage error: one line on err, pointing to --help.
int erreurUsage(std::ostream& err, const char* programme, std::string_view quoi,
                std::string_view arg, std::string_view precision = {}) {
  std::string ligne = std::string(programme) + " : ";
  ligne.append(quoi).append(" : ").append(arg).append(" (").append(precision);
  ligne.append(precision.empty() ? "" : " ; ").append("voir ").append(programme).append(" --help)");
  ecrireLigne(ligne, err);
  return statutUsage;
}

// --help and --version end here: a standard output that cannot take the text (a full disk,
// a closed descriptor) is an I/O error, not a success. (The programs' standard output says
// so itself, with the cause, and ends there: terminal/standard.hpp.)
int finAffichage(std::ostream& out, std::ostream& err, const char* nom) {
  out.flush();
  if (out) return statutSucces;
  ecrireLigne(std::string(nom) + " : la sortie standard ne peut pas etre ecrite", err);
  return statutStockInutilisable;
}

}  // namespace

const char* version() { return PREMIERS_VERSION; }

bool lireNombre(std::string_view texte, std::string& forme) {
  if (texte.empty()) return false;
  for (char c : texte)
    if (c < '0' || c > '9') return false;
  const std::size_t debut = texte.find_first_not_of('0');
  if (debut == std::string_view::npos) return false;  // 0
  forme.assign(texte.substr(debut));
  return true;
}

namespace {

// Decimal digits only, at most 2^63 - 1.
bool lireDecimal(std::string_view texte, i64& x) {
  if (texte.empty() || texte[0] < '0' || texte[0] > '9') return false;
  const auto [fin, e] = std::from_chars(texte.data(), texte.data() + texte.size(), x);
  return e == std::errc{} && fin == texte.data() + texte.size();
}

}  // namespace

bool lireBorne(std::string_view texte, i64& x) {
  const std::size_t e = texte.find_first_of("eE^");
  if (e == std::string_view::npos) return lireDecimal(texte, x);
  i64 base = 0, puissance = 0;
  if (!lireDecimal(texte.substr(0, e), base) || !lireDecimal(texte.substr(e + 1), puissance)) return false;
  const bool puissanceDe = texte[e] == '^';
  // M e E is M times 10^E; B ^ E with B at most 1 stays B (1 for E = 0).
  const i64 facteur = puissanceDe ? base : 10;
  i64 r = puissanceDe ? 1 : base;
  if (r == 0 || facteur <= 1) {
    x = puissanceDe && puissance > 0 ? base : r;
    return true;
  }
  // r >= 1 and facteur >= 2: at most 63 steps before r would pass 2^63 - 1.
  for (i64 j = 0; j < puissance; ++j) {
    if (r > std::numeric_limits<i64>::max() / facteur) return false;
    r *= facteur;
  }
  x = r;
  return true;
}

namespace {

// The commands' names, long and short.
struct NomCommande {
  const char* longue;
  const char* courte;
  Commande commande;
};
constexpr NomCommande commandes[] = {
    {"--facteurs", "-f", Commande::Facteurs},
    {"--nieme", "-n", Commande::Nieme},
    {"--compter", "-c", Commande::Compter},
    {"--lister", "-l", Commande::Lister},
};

const char* nomDe(Commande c) {
  for (const auto& n : commandes)
    if (n.commande == c) return n.longue;
  return "";
}

// The numbers of the command, read into appel; a usage error's status, else -1.
int lireOperandes(Appel& appel, const std::vector<std::string_view>& operandes, std::ostream& err) {
  constexpr const char* nom = "premiers";
  const char* commande = nomDe(appel.commande);
  if (appel.commande == Commande::Facteurs) {
    for (std::string_view o : operandes) {
      std::string forme;
      if (!lireNombre(o, forme)) return erreurUsage(err, nom, "N invalide", o, "un entier decimal >= 1");
      appel.nombres.push_back(std::move(forme));
    }
    return -1;
  }
  const bool rang = appel.commande == Commande::Nieme;
  const std::size_t voulus = rang ? 1 : 2;
  if (operandes.size() > voulus) return erreurUsage(err, nom, "argument en trop", operandes[voulus]);
  if (operandes.size() < voulus)
    return erreurUsage(err, nom, "argument manquant", commande, rang ? "K attendu" : "A et B attendus");
  constexpr const char* forme = "un entier de 0 a 2^63 - 1, en decimal ou comme 1e12 ou 10^12";
  i64 v[2] = {0, 0};
  for (std::size_t j = 0; j < voulus; ++j) {
    const char* quoi = rang ? "K invalide" : (j == 0 ? "A invalide" : "B invalide");
    if (!lireBorne(operandes[j], v[j])) return erreurUsage(err, nom, quoi, operandes[j], forme);
    if (rang && (v[j] < 1 || v[j] > compteMax))
      return erreurUsage(err, nom, quoi, operandes[j], "un rang de 1 a 216289611853439384");
  }
  appel.a = v[0];
  appel.b = v[1];
  if (!rang && appel.a > appel.b)
    return erreurUsage(err, nom, "A plus grand que B", std::string(operandes[0]) + " " + std::string(operandes[1]));
  return -1;
}

}  // namespace

int analyserPremiers(int argc, const char* const* argv, Appel& appel, std::ostream& out, std::ostream& err) {
  constexpr const char* nom = "premiers";
  std::vector<std::string_view> operandes;
  for (int a = 1; a < argc; ++a) {
    std::string_view arg = argv[a];
    if (arg == "--help" || arg == "-h") {
      out << aidePremiers << aideCommandes << codesDeSortie << "\nPage de manuel : man premiers\n";
      return finAffichage(out, err, nom);
    }
    if (arg == "--version") {
      out << "premiers " << version() << '\n' << licence;
      return finAffichage(out, err, nom);
    }
    if (arg == "--grandir" || arg == "-g") {
      appel.grandir = true;
      continue;
    }
    if (arg == "--repertoire" || arg == "-r" || arg == "--fils" || arg == "-t") {
      const bool fils = arg == "--fils" || arg == "-t";
      if (a + 1 >= argc)
        return erreurUsage(err, nom, "argument manquant", arg, fils ? "N attendu" : "DIR attendu");
      const char* valeur = argv[++a];
      if (!fils) {
        appel.repertoire = valeur;
        continue;
      }
      i64 n = 0;
      if (!lireDecimal(valeur, n) || n < 1 || n > 4096)
        return erreurUsage(err, nom, "nombre de fils invalide", valeur, "un entier de 1 a 4096");
      appel.fils = static_cast<unsigned>(n);
      continue;
    }
    bool commande = false;
    for (const auto& c : commandes) {
      if (arg != c.longue && arg != c.courte) continue;
      if (appel.commande != Commande::Dialogue) return erreurUsage(err, nom, "commande en trop", arg);
      appel.commande = c.commande;
      commande = true;
    }
    if (commande) continue;
    if (!arg.empty() && arg[0] == '-') return erreurUsage(err, nom, "argument inconnu", arg);
    if (appel.commande == Commande::Dialogue) return erreurUsage(err, nom, "argument inconnu", arg);
    operandes.push_back(arg);
  }
  if (appel.commande == Commande::Dialogue) {
    if (appel.grandir)
      return erreurUsage(err, nom, "option sans commande", "--grandir",
                         "--facteurs, --nieme, --compter ou --lister");
    return -1;
  }
  return lireOperandes(appel, operandes, err);
}

int analyserRemplir(int argc, const char* const* argv, Remplissage& r, std::ostream& out,
                    std::ostream& err) {
  constexpr const char* nom = "premiers-remplir";
  bool vu = false;
  for (int a = 1; a < argc; ++a) {
    std::string_view arg = argv[a];
    if (arg == "--help" || arg == "-h") {
      out << aideRemplir << "\nPage de manuel : man premiers-remplir\n";
      return finAffichage(out, err, nom);
    }
    if (arg == "--version") {
      out << nom << " (premiers) " << version() << '\n' << licence;
      return finAffichage(out, err, nom);
    }
    if (arg == "--force" || arg == "-f") {
      r.forcer = true;
    } else if (arg == "--quiet" || arg == "-q") {
      r.silencieux = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return erreurUsage(err, nom, "option inconnue", arg);
    } else if (vu) {
      return erreurUsage(err, nom, "argument en trop", arg);
    } else {
      i64 n = 0;
      auto [fin, e] = std::from_chars(arg.data(), arg.data() + arg.size(), n);
      if (arg.empty() || e != std::errc{} || fin != arg.data() + arg.size() || n < 2 ||
          n > compteMax)
        return erreurUsage(err, nom, "N invalide", arg,
                           "un entier de 2 a 216289611853439384, le nombre de nombres "
                           "premiers inferieurs a 2^63");
      r.n = n;
      vu = true;
    }
  }
  if (!vu) {
    ecrireLigne(std::string(nom) + " : N manque, le nombre de nombres premiers voulus (voir " + nom +
                         " --help)",
                     err);
    return statutUsage;
  }
  return -1;
}

}  // namespace premiers::options
