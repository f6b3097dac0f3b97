/// @file  options.cpp
/// @brief The command lines of premiers and premiers-remplir, read by glibc's getopt_long.
#include "options/options.hpp"

#include "base/statuts.hpp"
#include "options/aide.hpp"
#include "terminal/standard.hpp"

#include <getopt.h>

#include <charconv>
#include <cstring>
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

// The usage error: one line on err, pointing to --help.
int erreurUsage(std::ostream& err, const char* programme, std::string_view quoi,
                std::string_view arg, std::string_view precision = {}) {
  // With a precision the line reads "premiers : K invalide : 9 (de 2 (jumeaux) a 6 (sextuplets) ;
  // voir premiers --help)"; without one, the parentheses hold only the pointer to --help.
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
  // Flushed before the test: text still in the stream's buffer has not met the write error yet,
  // and out would look good.
  out.flush();
  if (out) return statutSucces;
  ecrireLigne(std::string(nom) + " : la sortie standard ne peut pas etre ecrite", err);
  return statutStockInutilisable;
}

// Decimal digits only, at most 2^63 - 1.
bool lireDecimal(std::string_view texte, i64& x) {
  // from_chars would take a leading minus sign, so the first character must be a digit; this also
  // refuses the empty text.
  if (texte.empty() || texte[0] < '0' || texte[0] > '9') return false;
  const auto [fin, e] = std::from_chars(texte.data(), texte.data() + texte.size(), x);
  // Both conditions count: 2^63 gives a range error, while "12x" converts without error but stops
  // before the x. In that second case x already holds 12, so callers use x only after true.
  return e == std::errc{} && fin == texte.data() + texte.size();
}

// The number of threads of --fils, 1 to 4096.
bool lireFils(const char* texte, unsigned& fils) {
  i64 n = 0;
  // Plain decimal only: "1e2" is refused here, unlike the bounds read by lireBorne. The range also
  // makes the cast to unsigned lossless.
  if (!lireDecimal(texte, n) || n < 1 || n > 4096) return false;
  fils = static_cast<unsigned>(n);
  return true;
}

// The long option that nom names exactly or begins alone; nullptr otherwise, with the
// long options it begins (", "-separated) in ambigu when two or more.
const struct option* optionLongue(const struct option* longues, std::string_view nom, std::string& ambigu) {
  const struct option* trouvee = nullptr;
  int debutees = 0;
  for (const struct option* o = longues; o->name; ++o) {
    const std::string_view n = o->name;
    // An exact name is taken at once, even if it is also the beginning of a longer one.
    if (n == nom) return o;
    if (n.rfind(nom, 0) != 0) continue;
    ++debutees;
    trouvee = o;
    // For "pre" in the table of premiers, this builds "--premier, --precedent", in the order of
    // the table, and the function ends on nullptr.
    ambigu.append(ambigu.empty() ? "--" : ", --").append(n);
  }
  if (debutees == 1) return trouvee;
  if (debutees < 2) ambigu.clear();
  return nullptr;
}

// What a missing value of the option of code c is.
const char* valeurAttendue(int c) {
  // c is the short letter, which the long tables also carry as their val, so -r and --repertoire
  // share a text. The default serves -t, the one other option with a value in both programs.
  switch (c) {
    case 'r': return "DIR attendu";
    case 'u': return "K attendu";
    case 'e': return "D attendu";
    case 'm': return "L attendu";
    default: return "N attendu";
  }
}

// One line for what getopt_long refused (code ':' or '?'), naming the option as typed:
// arg is the element of argv it was reading.
int erreurOption(std::ostream& err, const char* programme, const char* inconnu, const struct option* longues,
                 int code, int optopt, std::string_view arg) {
  // Used only for the refusal of a short option. For a long one optopt may be 0 or a code above
  // 255, which makes no readable letter.
  const std::string courte = std::string("-") + static_cast<char>(optopt);
  // A short option refused inside a bundle: the element read may be an earlier one.
  if (arg.rfind("--", 0) != 0 || (code == '?' && optopt != 0 && arg.find('=') == std::string_view::npos))
    return code == ':' ? erreurUsage(err, programme, "argument manquant", courte, valeurAttendue(optopt))
                       : erreurUsage(err, programme, inconnu, courte);
  // The name lies between "--" and "=": in "--grandir=3" the sign is at 9, so 7 characters are
  // taken from position 2. Without a sign the name runs to the end.
  const std::size_t egal = arg.find('=');
  const std::string_view nom = arg.substr(2, egal == std::string_view::npos ? std::string_view::npos : egal - 2);
  std::string ambigu;
  const struct option* o = optionLongue(longues, nom, ambigu);
  if (!ambigu.empty()) return erreurUsage(err, programme, "option ambigue", "--" + std::string(nom), ambigu);
  if (o == nullptr) return erreurUsage(err, programme, inconnu, "--" + std::string(nom));
  const std::string longue = std::string("--") + o->name;
  if (code == ':') return erreurUsage(err, programme, "argument manquant", longue, valeurAttendue(o->val));
  // What remains is a known option that was given a value it does not take: "--help=1" is quoted
  // whole, then "--help n'en prend pas".
  return erreurUsage(err, programme, "option sans valeur", arg, longue + " n'en prend pas");
}

// The element of argv that getopt_long has just read (for the refusals' names).
std::string_view elementLu(int argc, const char* const* argv, int code) {
  if (code == ':') return argv[argc - 1];  // a missing value: nothing follows
  // optind is the next element to scan, so the one just read is before it. Inside a bundle of
  // short options optind has not advanced yet and this gives the element before the bundle, which
  // erreurOption allows for. The two ends are clamped.
  const int i = optind > argc ? argc - 1 : (optind > 0 ? optind - 1 : 0);
  return argv[i];
}

}  // namespace

const char* version() { return PREMIERS_VERSION; }

namespace {

// The codes start at 256, above the values of the letters and of ':' and '?', so that
// getopt_long's results cannot be confused.
enum : int { optVersion = 256, optPrecedent, optEtat, optVerifier, optHistogramme, optSilencieux };

// With a null flag, getopt_long returns the fourth field: a long option carrying a letter runs the
// same case as that letter. The null entry ends the table for getopt_long and for the loop of
// optionLongue.
constexpr struct option longuesPremiers[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, optVersion},
    {"grandir", no_argument, nullptr, 'g'},
    {"repertoire", required_argument, nullptr, 'r'},
    {"fils", required_argument, nullptr, 't'},
    {"silencieux", no_argument, nullptr, 'q'},
    {"facteurs", no_argument, nullptr, 'f'},
    {"nieme", no_argument, nullptr, 'n'},
    {"compter", no_argument, nullptr, 'c'},
    {"lister", no_argument, nullptr, 'l'},
    {"uplets", required_argument, nullptr, 'u'},
    {"ecart", required_argument, nullptr, 'e'},
    {"membres", required_argument, nullptr, 'm'},
    {"premier", no_argument, nullptr, 'p'},
    {"suivant", no_argument, nullptr, 's'},
    {"precedent", no_argument, nullptr, optPrecedent},
    {"etat", no_argument, nullptr, optEtat},
    {"verifier", no_argument, nullptr, optVerifier},
    {"histogramme", no_argument, nullptr, optHistogramme},
    {nullptr, 0, nullptr, 0},
};

// The commands: their code in getopt_long, their long name.
struct NomCommande {
  int code;
  const char* longue;
  Commande commande;
};
// Read both ways: analyserPremiers goes from the code to the command, nomDe from the command to
// its long name. A new command needs its line here as well as in longuesPremiers, and in the short
// option string if it has a letter.
constexpr NomCommande commandes[] = {
    {'f', "--facteurs", Commande::Facteurs},   {'n', "--nieme", Commande::Nieme},
    {'c', "--compter", Commande::Compter},     {'l', "--lister", Commande::Lister},
    {'p', "--premier", Commande::Premier},     {'s', "--suivant", Commande::Suivant},
    {optPrecedent, "--precedent", Commande::Precedent},
    {optEtat, "--etat", Commande::Etat},       {optVerifier, "--verifier", Commande::Verifier},
    {optHistogramme, "--histogramme", Commande::Histogramme},
};

const char* nomDe(Commande c) {
  for (const auto& n : commandes)
    if (n.commande == c) return n.longue;
  // Reached for Dialogue, which has no line in the table.
  return "";
}

constexpr const char* formeBorne = "un entier de 0 a 2^63 - 1, en decimal ou comme 1e12 ou 10^12";

// The bounds A and B of -c, -l and --histogramme; -c alone up to 10^31.
int lireBornes(Appel& appel, const std::vector<std::string_view>& o, std::ostream& err) {
  constexpr const char* nom = "premiers";
  // Relies on uplets and ecart being already set: analyserPremiers reads them before it calls
  // lireOperandes.
  const bool grand = appel.commande == Commande::Compter && appel.uplets == 0 && appel.ecart == 0;
  std::string forme[2];
  for (std::size_t j = 0; j < 2; ++j) {
    const char* quoi = j == 0 ? "A invalide" : "B invalide";
    if (grand) {
      if (!lireGrandeBorne(o[j], forme[j]))
        return erreurUsage(err, nom, quoi, o[j], "un entier de 0 a 10^31, en decimal ou comme 1e12 ou 10^12");
    } else {
      i64 v = 0;
      if (!lireBorne(o[j], v)) return erreurUsage(err, nom, quoi, o[j], formeBorne);
      // Written back as a plain decimal, so that "1e3" and "1000" compare alike below, whichever
      // branch read them.
      forme[j] = std::to_string(v);
    }
  }
  // Plain decimals without leading zeros: the longer is the larger.
  const bool inverses = forme[0].size() != forme[1].size() ? forme[0].size() > forme[1].size() : forme[0] > forme[1];
  // With "1e3 999" the forms are "1000" and "999", four digits against three: refused, and the
  // message quotes the words as typed. Equal bounds pass.
  if (inverses)
    return erreurUsage(err, nom, "A plus grand que B", std::string(o[0]) + " " + std::string(o[1]));
  i64 v[2] = {0, 0};
  // Both forms are valid numbers by now, so a failure here means too large. A count up to 1e12
  // therefore goes into a and b like the other commands, and one up to 1e19 takes the decimal
  // strings. The two fields are set only once both bounds fit.
  if (lireBorne(forme[0], v[0]) && lireBorne(forme[1], v[1])) {
    appel.a = v[0];
    appel.b = v[1];
  } else {
    appel.grand = true;
    appel.grandA = forme[0];
    appel.grandB = forme[1];
    // Tested here because whether B passes 2^63 - 1 is known only now.
    if (appel.grandir)
      return erreurUsage(err, nom, "--grandir au-dela de 2^63 - 1", o[1], "le stock s'arrete a 2^63 - 1");
  }
  return -1;
}

// The numbers of the command, read into appel; a usage error's status, else -1.
int lireOperandes(Appel& appel, const std::vector<std::string_view>& operandes, std::ostream& err) {
  constexpr const char* nom = "premiers";
  const char* commande = nomDe(appel.commande);
  switch (appel.commande) {
    case Commande::Facteurs:
    case Commande::Premier:
    case Commande::Suivant:
    case Commande::Precedent:
      for (std::string_view o : operandes) appel.nombres.emplace_back(o);
      return -1;
    case Commande::Etat:
    case Commande::Verifier:
      if (!operandes.empty()) return erreurUsage(err, nom, "argument en trop", operandes[0]);
      return -1;
    default:
      // Left here: --nieme with one number, and --compter, --lister and --histogramme with two.
      break;
  }
  const bool rang = appel.commande == Commande::Nieme;
  const std::size_t voulus = rang ? 1 : 2;
  // The extra words are tested first, and the message names the first of them: in "-n 5 6" it is
  // "6".
  if (operandes.size() > voulus) return erreurUsage(err, nom, "argument en trop", operandes[voulus]);
  if (operandes.size() < voulus)
    return erreurUsage(err, nom, "argument manquant", commande, rang ? "K attendu" : "A et B attendus");
  if (!rang) return lireBornes(appel, operandes, err);
  i64 k = 0;
  if (!lireBorne(operandes[0], k)) return erreurUsage(err, nom, "K invalide", operandes[0], formeBorne);
  // lireBorne accepts 0 and goes up to 2^63 - 1, so the rank needs its own limits.
  if (k < 1 || k > compteMax)
    return erreurUsage(err, nom, "K invalide", operandes[0], "un rang de 1 a 216289611853439384");
  appel.a = k;
  return -1;
}

}  // namespace

int analyserPremiers(int argc, const char* const* argv, Appel& appel, std::ostream& out, std::ostream& err) {
  constexpr const char* nom = "premiers";
  // These values are kept as text and judged after the loop, since the command they depend on may
  // come later on the line. They point into argv, which outlives the call; when an option is
  // repeated, the last value stands.
  const char* uplets = nullptr;
  const char* ecart = nullptr;
  const char* membres = nullptr;
  std::string commandeVue;  // the command as typed, for "commande en trop"
  optind = 0;               // glibc: a fresh scan
  // getopt_long prints nothing itself. The ':' that opens the option string makes it return ':'
  // for a missing value, instead of '?', and erreurOption relies on this difference.
  opterr = 0;
  // getopt_long reorders the array of pointers, unless POSIXLY_CORRECT is set, so that the
  // operands end up last. The caller's argv may thus change order, but not its strings.
  auto* args = const_cast<char* const*>(argv);
  for (;;) {
    // Reset at each turn: getopt_long sets it only for a long option, and -1 is how a short one is
    // recognised below.
    int index = -1;
    const int c = getopt_long(argc, args, ":hgr:t:qfnclu:e:m:ps", longuesPremiers, &index);
    if (c == -1) break;
    // A long option gets its full name from the table: "--comp" is reported as "--compter".
    const std::string tape = index >= 0 ? std::string("--") + longuesPremiers[index].name
                                        : std::string("-") + static_cast<char>(c);
    switch (c) {
      case 'h':
        // The help ends the reading at once: what follows on the line is not examined, though a
        // refusal met earlier has already returned.
        out << aide::premiers << aide::commandes << aide::codes << "\nPage de manuel : man premiers\n";
        return finAffichage(out, err, nom);
      case optVersion:
        out << "premiers " << version() << '\n' << aide::licence;
        return finAffichage(out, err, nom);
      case 'g': appel.grandir = true; break;
      case 'q': appel.silencieux = true; break;
      case 'r': appel.repertoire = optarg; break;
      case 't':
        if (!lireFils(optarg, appel.fils))
          return erreurUsage(err, nom, "nombre de fils invalide", optarg, "un entier de 1 a 4096");
        break;
      case 'u': uplets = optarg; break;
      case 'e': ecart = optarg; break;
      case 'm': membres = optarg; break;
      case ':':
      case '?':
        return erreurOption(err, nom, "argument inconnu", longuesPremiers, c, optopt, elementLu(argc, argv, c));
      default:
        for (const auto& n : commandes) {
          if (n.code != c) continue;
          // A second command is refused even when it repeats the first: "-c -c" stops on the
          // second, and "-cl" on "-l".
          if (appel.commande != Commande::Dialogue) return erreurUsage(err, nom, "commande en trop", tape);
          appel.commande = n.commande;
          commandeVue = tape;
        }
    }
  }
  // After the loop optind is the first operand, so the words from there to argc are the command's
  // numbers.
  std::vector<std::string_view> operandes(argv + optind, argv + argc);
  if (appel.commande == Commande::Dialogue) {
    if (!operandes.empty()) return erreurUsage(err, nom, "argument inconnu", operandes[0]);
    // The first one present in this order is named, whatever the order typed. -r, -t and -q are
    // not in the list: they also apply to the dialogue.
    for (const char* o : {uplets ? "--uplets" : nullptr, ecart ? "--ecart" : nullptr, membres ? "--membres" : nullptr,
                          appel.grandir ? "--grandir" : nullptr})
      if (o) return erreurUsage(err, nom, "option sans commande", o, "--facteurs, --nieme, --compter ou --lister");
    return -1;
  }
  const bool plage = appel.commande == Commande::Compter || appel.commande == Commande::Lister;
  if (membres && !ecart) return erreurUsage(err, nom, "--membres sans --ecart", membres);
  if (uplets && ecart) return erreurUsage(err, nom, "--uplets et --ecart ensemble", ecart);
  if ((uplets || ecart) && !plage)
    return erreurUsage(err, nom, uplets ? "--uplets sans --compter ni --lister" : "--ecart sans --compter ni --lister",
                       commandeVue);
  if (uplets) {
    i64 k = 0;
    // lireDecimal and not lireBorne: K is a single small number, and a form such as "3e0" is
    // refused.
    if (!lireDecimal(uplets, k) || k < 2 || k > 6)
      return erreurUsage(err, nom, "K invalide", uplets, "de 2 (jumeaux) a 6 (sextuplets)");
    appel.uplets = static_cast<int>(k);
  }
  if (ecart) {
    // 0 must be refused, since it means "no --ecart" in Appel. Without -m, membres keeps its
    // default of 2.
    if (!lireBorne(ecart, appel.ecart) || appel.ecart < 1)
      return erreurUsage(err, nom, "D invalide", ecart, "un entier >= 1");
    if (membres && (!lireBorne(membres, appel.membres) || appel.membres < 2))
      return erreurUsage(err, nom, "L invalide", membres, "un entier >= 2");
  }
  // The commands that may grow the store; the next test also excludes the k-tuplets and the runs,
  // even under --compter or --lister.
  const bool grandit = appel.commande == Commande::Facteurs || appel.commande == Commande::Nieme || plage;
  if (appel.grandir && (!grandit || uplets || ecart))
    return erreurUsage(err, nom, "--grandir avec cette commande", commandeVue,
                       "--grandir va avec --facteurs, --nieme, --compter ou --lister");
  return lireOperandes(appel, operandes, err);
}

namespace {

// The letters are independent of those of premiers: 'f' is --force here. --silencieux has its own
// code, which joins 'q' in the switch.
constexpr struct option longuesRemplir[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, optVersion},
    {"force", no_argument, nullptr, 'f'},
    {"quiet", no_argument, nullptr, 'q'},
    {"silencieux", no_argument, nullptr, optSilencieux},
    {"fils", required_argument, nullptr, 't'},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

int analyserRemplir(int argc, const char* const* argv, Remplissage& r, std::ostream& out,
                    std::ostream& err) {
  constexpr const char* nom = "premiers-remplir";
  optind = 0;
  opterr = 0;
  auto* args = const_cast<char* const*>(argv);
  for (;;) {
    // No index is asked for: unlike in analyserPremiers, no message here needs the name of an
    // accepted option.
    const int c = getopt_long(argc, args, ":hfqt:", longuesRemplir, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'h':
        out << aide::remplir << "\nPage de manuel : man premiers-remplir\n";
        return finAffichage(out, err, nom);
      case optVersion:
        out << nom << " (premiers) " << version() << '\n' << aide::licence;
        return finAffichage(out, err, nom);
      case 'f': r.forcer = true; break;
      case 'q':
      case optSilencieux: r.silencieux = true; break;
      case 't':
        if (!lireFils(optarg, r.fils))
          return erreurUsage(err, nom, "nombre de fils invalide", optarg, "un entier de 1 a 4096");
        break;
      default:
        return erreurOption(err, nom, "option inconnue", longuesRemplir, c, optopt, elementLu(argc, argv, c));
    }
  }
  // Written without erreurUsage, whose line quotes an argument: there is none to quote.
  if (optind >= argc) {
    ecrireLigne(std::string(nom) + " : N manque, le nombre de nombres premiers voulus (voir " + nom +
                         " --help)",
                     err);
    return statutUsage;
  }
  if (optind + 1 < argc) return erreurUsage(err, nom, "argument en trop", argv[optind + 1]);
  const std::string_view arg = argv[optind];
  i64 n = 0;
  // The largest store is smaller than what lireBorne accepts: 1e17 passes, while 1e18 is read
  // correctly and then refused by compteMax.
  if (!lireBorne(arg, n) || n < 2 || n > compteMax)
    return erreurUsage(err, nom, "N invalide", arg,
                       "un entier de 2 a 216289611853439384, le nombre de nombres "
                       "premiers inferieurs a 2^63, en decimal ou comme 1e6 ou 10^6");
  // Set only once N is accepted; after a usage error r.n keeps its earlier value.
  r.n = n;
  return -1;
}

}  // namespace premiers::options
