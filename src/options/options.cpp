/// @file  options.cpp
/// @brief The command lines of premiers and premiers-remplir, with their help texts.
#include "options/options.hpp"

#include "base/statuts.hpp"
#include "terminal/standard.hpp"

#include <charconv>
#include <ostream>
#include <string>
#include <string_view>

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
    "  3      le stock ne peut pas etre lu, ou une ecriture a echoue pendant un\n"
    "         calcul ou sur la sortie standard (erreur d'entree-sortie)\n"
    "  4      erreur d'utilisation (argument inconnu)\n"
    "  5      un fichier du stock n'est pas un fichier ordinaire ou pas une liste\n"
    "         (liste1.txt ne commence pas par \"2 3 \", ou est un lien vers rien)\n"
    "  128+n  arret par le signal n : 130 (Ctrl-C, sauf pendant un calcul a un\n"
    "         terminal), 143 (SIGTERM), 129 (SIGHUP), 141 (SIGPIPE, tube rompu)\n";

constexpr const char* aidePremiers =
    "usage : premiers [-h | --help | --version]\n"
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
    "                       toute croissance.\n"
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
  ecrireDiagnostic(ligne, err);
  return statutUsage;
}

// --help and --version end here: a standard output that cannot take the text (a full disk,
// a closed descriptor) is an I/O error, not a success. (The programs' standard output says
// so itself, with the cause, and ends there: terminal/standard.hpp.)
int finAffichage(std::ostream& out, std::ostream& err, const char* nom) {
  out.flush();
  if (out) return statutSucces;
  ecrireDiagnostic(std::string(nom) + " : la sortie standard ne peut pas etre ecrite", err);
  return statutStockInutilisable;
}

}  // namespace

const char* version() { return PREMIERS_VERSION; }

int analyserPremiers(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  for (int a = 1; a < argc; ++a) {
    std::string_view arg = argv[a];
    if (arg == "--help" || arg == "-h") {
      out << aidePremiers << codesDeSortie << "\nPage de manuel : man premiers\n";
      return finAffichage(out, err, "premiers");
    }
    if (arg == "--version") {
      out << "premiers " << version() << '\n' << licence;
      return finAffichage(out, err, "premiers");
    }
    return erreurUsage(err, "premiers", "argument inconnu", arg);
  }
  return -1;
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
    ecrireDiagnostic(std::string(nom) + " : N manque, le nombre de nombres premiers voulus (voir " + nom +
                         " --help)",
                     err);
    return statutUsage;
  }
  return -1;
}

}  // namespace premiers::options
