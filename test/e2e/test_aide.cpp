// The help of both programs against their manual pages: lines that fit a terminal of 80
// columns, and the same usage and options in the help and in the manual.
#include "support/lancer.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

using namespace essai;

namespace {

struct Programme {
  const char* nom;
  std::string binaire;
};

std::vector<Programme> programmes() { return {{"premiers", binaire()}, {"premiers-remplir", REMPLIR_BIN}}; }

std::string sortieDe(const Programme& p, const char* option) {
  RepertoireTemp dir(false);
  Options o;
  o.arguments = {option};
  o.programme = p.binaire;
  Resultat r = lancer(dir.chemin(), "", o);
  EXPECT_EQ(r.statut, 0) << p.nom << ' ' << option;
  return r.sortie;
}

std::vector<std::string> lignesDe(const std::string& texte) {
  std::vector<std::string> lignes;
  std::istringstream in(texte);
  for (std::string l; std::getline(in, l);) lignes.push_back(l);
  return lignes;
}

// The words of a roff request line after its name; "..." keeps its spaces.
std::vector<std::string> argumentsRoff(const std::string& ligne) {
  std::vector<std::string> args;
  std::size_t i = ligne.find(' ');
  while (i != std::string::npos && i < ligne.size()) {
    while (i < ligne.size() && ligne[i] == ' ') ++i;
    if (i >= ligne.size()) break;
    std::string mot;
    if (ligne[i] == '"') {
      std::size_t fin = ligne.find('"', i + 1);
      mot = ligne.substr(i + 1, fin - i - 1);
      i = fin == std::string::npos ? fin : fin + 1;
    } else {
      std::size_t fin = ligne.find(' ', i);
      mot = ligne.substr(i, fin - i);
      i = fin;
    }
    args.push_back(mot);
  }
  return args;
}

std::string sansEchappements(std::string s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '-' || s[i + 1] == ' ')) {
      r += s[++i];
    } else {
      r += s[i];
    }
  }
  return r;
}

// The text of one line of the man macros used in SYNOPSIS and OPTIONS: the alternating
// fonts (.BR, .RB, .IR, ...) glue their words, .B and .I join them with spaces, .OP is an
// optional argument in brackets; plain text stays as it is.
std::string texteRoff(const std::string& ligne) {
  if (ligne.empty() || ligne[0] != '.') return sansEchappements(ligne);
  std::string macro = ligne.substr(1, ligne.find(' ') - 1);
  std::vector<std::string> args = argumentsRoff(ligne);
  std::string t;
  if (macro.size() == 2 && macro.find_first_not_of("BIR") == std::string::npos) {
    for (const std::string& a : args) t += a;
  } else {
    for (const std::string& a : args) t.append(t.empty() ? "" : " ").append(a);
    if (macro == "OP") t = "[" + t + "]";
  }
  return sansEchappements(t);
}

// The lines of the page's SYNOPSIS as man shows them: one per .SY ... .YS block.
std::vector<std::string> synopsis(const std::vector<std::string>& page) {
  std::vector<std::string> usages;
  bool dedans = false, bloc = false;
  for (const std::string& l : page) {
    if (l.rfind(".SH", 0) == 0) {
      dedans = l == ".SH SYNOPSIS";
      continue;
    }
    if (!dedans) continue;
    if (l.rfind(".SY", 0) == 0) {
      usages.push_back(texteRoff(l));
      bloc = true;
    } else if (l.rfind(".YS", 0) == 0) {
      bloc = false;
    } else if (bloc) {
      usages.back().append(" ").append(texteRoff(l));
    }
  }
  return usages;
}

// The tags of the page's OPTIONS: the line after each .TP.
std::vector<std::string> optionsDuManuel(const std::vector<std::string>& page) {
  std::vector<std::string> options;
  bool dedans = false;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i].rfind(".SH", 0) == 0) dedans = page[i] == ".SH OPTIONS";
    if (dedans && page[i] == ".TP" && i + 1 < page.size()) options.push_back(texteRoff(page[i + 1]));
  }
  return options;
}

// The help's usage: "usage : " then the lines indented under it.
std::vector<std::string> usagesDeLAide(const std::vector<std::string>& aide) {
  std::vector<std::string> usages;
  const std::string debut = "usage : ";
  for (std::size_t i = 0; i < aide.size(); ++i) {
    if (aide[i].rfind(debut, 0) != 0) continue;
    usages.push_back(aide[i].substr(debut.size()));
    for (std::size_t j = i + 1; j < aide.size() && aide[j].rfind(std::string(debut.size(), ' '), 0) == 0; ++j)
      usages.push_back(aide[j].substr(debut.size()));
    break;
  }
  return usages;
}

// The help's options: under "Options :", each line's tag before its description.
std::vector<std::string> optionsDeLAide(const std::vector<std::string>& aide) {
  std::vector<std::string> options;
  bool dedans = false;
  for (const std::string& l : aide) {
    if (l == "Options :") {
      dedans = true;
    } else if (dedans && l.empty()) {
      break;
    } else if (dedans && l.rfind("  ", 0) == 0 && l.size() > 2 && l[2] != ' ') {
      options.push_back(l.substr(2, l.find("  ", 2) - 2));
    }
  }
  return options;
}

std::vector<std::string> page(const Programme& p) {
  std::string texte = lireFichier(std::string(MAN_DIR) + "/" + p.nom + ".1");
  EXPECT_FALSE(texte.empty()) << p.nom;
  return lignesDe(texte);
}

}  // namespace

TEST(Aide, chaque_ligne_tient_en_79_colonnes) {
  for (const Programme& p : programmes()) {
    for (const char* option : {"--help", "--version"}) {
      std::string sortie = sortieDe(p, option);
      ASSERT_FALSE(sortie.empty());
      for (const std::string& l : lignesDe(sortie))
        EXPECT_LE(l.size(), 79u) << p.nom << ' ' << option << " : \"" << l << '"';
    }
  }
}

TEST(Aide, usage_et_options_ceux_du_manuel) {
  const std::vector<std::vector<std::string>> usagesAttendus = {
      {"premiers [-h | --help | --version]", "premiers [-q] [-r rep] [-t n]",
       "premiers [-g] [-q] [-r rep] [-t n] -f [N...]", "premiers [-g] [-q] [-r rep] [-t n] -n K",
       "premiers [-g] [-q] [-r rep] [-t n] (-c|-l) A B", "premiers [-q] [-t n] (-c|-l) (-u K | -e D [-m L]) A B",
       "premiers [-q] (-p | -s | --precedent) [N...]", "premiers [-q] [-t n] --histogramme A B",
       "premiers [-q] [-r rep] (--etat | --verifier)"},
      {"premiers-remplir [-f | --force] [-q | --quiet | --silencieux] [-t n] N",
       "premiers-remplir -h | --help | --version"}};
  auto attendu = usagesAttendus.begin();
  for (const Programme& p : programmes()) {
    SCOPED_TRACE(p.nom);
    std::vector<std::string> aide = lignesDe(sortieDe(p, "--help"));
    std::vector<std::string> manuel = page(p);
    EXPECT_EQ(usagesDeLAide(aide), *attendu++);
    EXPECT_EQ(usagesDeLAide(aide), synopsis(manuel));
    std::vector<std::string> options = optionsDeLAide(aide);
    EXPECT_FALSE(options.empty());
    EXPECT_EQ(options, optionsDuManuel(manuel));
  }
}
