/// @file  controle.cpp
/// @brief The input reader: prompt, one token, validation by mode, silent re-prompt.
#include "input/controle.hpp"

#include "state/etat.hpp"
#include "terminal/interruption.hpp"
#include "terminal/standard.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>

namespace premiers {

std::istream* fluxEntree = &std::cin;
bool abandonSignale = false;

namespace {

constexpr i64 plusGrand = std::numeric_limits<i64>::max();  // 2^63 - 1, the largest answer

// Highest digit that each choice mode allows.
int chiffreMax(int cas) {
  switch (cas) {
    case 1: return 1;
    case 6:
    case 8: return 5;
    case 10: return 3;
    default: return -1;
  }
}

bool modeChoix(int cas) {
  if (std::strlen(entree) != 1) return false;
  char c = entree[0];
  if (c < '0' || c > '0' + chiffreMax(cas)) return false;
  valeur2 = c - '0';
  return true;
}

// Syntax shared by the number modes: "0", or an optional sign followed by a digit 1-9
// and any digits. A "-" is allowed only in the command mode. Every character must pass
// valtest. Returns the index of the first digit, or -1 when refused.
int syntaxeNombre(bool signeMoinsPermis) {
  std::size_t n = std::strlen(entree);
  if (n == 0) return -1;
  for (std::size_t j = 0; j < n; ++j)
    if (!valtest(entree[j])) return -1;
  if (n == 1 && entree[0] == '0') return 0;
  std::size_t premier = 0;
  if (entree[0] == '+' || entree[0] == '-') {
    if (entree[0] == '-' && !signeMoinsPermis) return -1;
    premier = 1;
  }
  if (premier >= n || entree[premier] < '1' || entree[premier] > '9') return -1;
  for (std::size_t j = premier + 1; j < n; ++j)
    if (entree[j] < '0' || entree[j] > '9') return -1;
  return static_cast<int>(premier);
}

// Accumulates the digits from index debut into a signed 64-bit value within
// -(2^63 - 1) .. 2^63 - 1; false when the value leaves that range.
bool valeur64(int debut, bool negatif, i64& resultat) {
  i64 acc = 0;
  for (const char* c = entree + debut; *c; ++c) {
    int d = *c - '0';
    if (acc > (plusGrand - d) / 10) return false;
    acc = acc * 10 + d;
  }
  resultat = negatif ? -acc : acc;
  return true;
}

bool modeNaturel(int cas) {
  int debut = syntaxeNombre(false);
  if (debut < 0) return false;
  if (cas == 9) {
    NTL::ZZ acc(0);
    for (const char* c = entree + debut; *c; ++c) acc = acc * 10 + (*c - '0');
    if (xn == 1 && acc == 0) return false;
    valeur0 = acc;
    return true;
  }
  i64 val = 0;
  if (!valeur64(debut, false, val)) return false;
  if (xn == 1 && val == 0) return false;
  valeur = val;
  return true;
}

bool modeCommande() {
  int debut = syntaxeNombre(true);
  if (debut < 0) return false;
  i64 val = 0;
  if (!valeur64(debut, entree[0] == '-', val)) return false;
  valeur = val;
  return true;
}

// The line that says why mode cas refused an answer (xn = 1: 0 refused too).
std::string raisonRefus(int cas) {
  switch (cas) {
    case 1: return reponseRefusee("tapez 0 ou 1");
    case 6:
    case 8: return reponseRefusee("tapez un chiffre de 0 a 5");
    case 10: return reponseRefusee("tapez un chiffre de 0 a 3");
    case 9: return reponseRefusee("tapez un entier positif, en chiffres, sans signe");
    case 7: return reponseRefusee("tapez K, =K, -K, =-K, * ou 0 (K entier positif)");
    default:
      return reponseRefusee(xn == 1 ? "tapez un entier de 1 a 9223372036854775807, sans signe"
                                    : "tapez un entier de 0 a 9223372036854775807, sans signe");
  }
}

// The digits of a natural number written as the reader takes it ("+" allowed, no leading
// 0), or 0 when jeton is no such number.
std::size_t chiffresDeNombre(const std::string& jeton) {
  std::size_t debut = (!jeton.empty() && jeton[0] == '+') ? 1 : 0;
  if (debut >= jeton.size() || jeton[debut] < '1' || jeton[debut] > '9') return 0;
  for (std::size_t j = debut; j < jeton.size(); ++j)
    if (jeton[j] < '0' || jeton[j] > '9') return 0;
  return jeton.size() - debut;
}

// Reads one whitespace-delimited token into entree; a token that does not fit (200
// characters or more) is consumed whole and leaves entree empty, so it is refused. In
// the big number mode, a number that long is refused for its length, said so here: then
// false.
bool lireJeton(int cas) {
  std::string jeton;
  fluxSortie->flush();
  // The stream tells the end of input from a failed read only by the read's errno.
  errno = 0;
  if (!(*fluxEntree >> jeton)) {
    const int e = errno;
    if (fluxEntree == &std::cin && e != 0) throw entree_illisible(e);
    throw fin_entree();
  }
  entreeLue();
  entree[0] = '\0';
  if (jeton.size() < sizeof entree) {
    std::memcpy(entree, jeton.c_str(), jeton.size() + 1);
    return true;
  }
  const std::size_t chiffres = chiffresDeNombre(jeton);
  if (cas != 9 || chiffres == 0) return true;
  const std::size_t permis = sizeof entree - 1 - (jeton.size() - chiffres);
  direRefus(reponseRefusee("un nombre de " + std::to_string(chiffres) + " chiffres est trop long : tapez-en au plus " +
                           std::to_string(permis)));
  return false;
}

// Drops what a seekable input (a regular file) still holds; a pipe or a terminal cannot
// seek, so words typed ahead stay pending. The first time this drops answers, one line on
// standard error says why the program ends at once and how to give a file.
void abandonnerEnAttente() {
  std::istream& in = *fluxEntree;
  // An input found unable to seek (a pipe, a terminal) stays so: asked once.
  static const std::istream* sansPosition = nullptr;
  if (&in == sansPosition) return;
  // Standard input seeks when it is a file, but only a regular one holds answers to drop
  // (a directory seeks too, and cannot be read).
  struct stat etat;
  if (&in == &std::cin && (::fstat(0, &etat) != 0 || !S_ISREG(etat.st_mode))) {
    sansPosition = &in;
    return;
  }
  const std::streampos avant = in.good() ? in.tellg() : std::streampos(-1);
  if (in.good() && avant == std::streampos(-1)) {
    sansPosition = &in;
    return;
  }
  in.seekg(0, std::ios::end);
  const std::streampos apres = in.good() ? in.tellg() : std::streampos(-1);
  in.clear();
  if (abandonSignale || avant == std::streampos(-1) || apres == std::streampos(-1) ||
      apres <= avant)
    return;
  abandonSignale = true;
  direRefus("l'entree standard est un fichier ordinaire, dont chaque question "
            "saute la suite : les reponses qu'il contient sont ignorees. Donnez-le par un "
            "tube : cat questions.txt | premiers");
}

}  // namespace

int valtest(char c) {
  valtest1 = 0;
  valtest2 = 0;
  if (c >= '0' && c <= '9') {
    valtest1 = c - '0';
  } else if (c == '+') {
    valtest1 = 1;
  } else if (c == '-') {
    valtest1 = -1;
  } else {
    return 0;
  }
  valtest2 = valtest1;
  return 1;
}

int controle(int cas, const char* chaine) {
  // Ctrl-C while waiting for an answer ends the program; one pressed after the last check
  // point of the computation before this question stops that computation here.
  SansInterruption attente;
  verifierInterruption();
  abandonnerEnAttente();
  voir = 0;

  bool egal = false;  // a lone "=" was read: the next token carries the prefix
  for (;;) {
    *fluxSortie << chaine;
    if (!lireJeton(cas)) continue;
    if (cas == 7) {
      if (std::strcmp(entree, "*") == 0) {
        if (np > 2) {
          voir = 1;
          return 0;
        }
        direRefus(reponseRefusee("la consultation [*] s'ouvre quand la liste compte plus de 2 nombres premiers"));
        egal = false;
        continue;
      }
      if (entree[0] == '=') {
        egal = true;
        std::memmove(entree, entree + 1, std::strlen(entree));
        if (entree[0] == '\0') continue;
      }
      if (modeCommande()) {
        if (egal) un = 1;
        return 0;
      }
      egal = false;
      direRefus(raisonRefus(cas));
      continue;
    }
    bool accepte = entree[0] != '\0' &&
                   ((cas == 4 || cas == 11 || cas == 9) ? modeNaturel(cas) : modeChoix(cas));
    if (accepte) return 0;
    direRefus(raisonRefus(cas));
  }
}

void direRefus(const std::string& ligne) { ecrireDiagnostic(ligne); }

std::string reponseRefusee(const std::string& raison) { return "reponse refusee : " + raison + "."; }

void refuserIntervalle(const char* nomBas, const std::string& bas, const char* nomHaut, const std::string& haut) {
  // "le majorant ... est plus petit", "la limite superieure ... est plus petite"
  const bool feminin = std::strncmp(nomHaut, "la ", 3) == 0;
  direRefus(reponseRefusee(std::string(nomHaut) + " " + haut + " est plus petit" + (feminin ? "e" : "") + " que " +
                           nomBas + " " + bas));
}

void questionNombre(int cas, const char* invite) {
  std::strncpy(message, invite, sizeof message - 1);
  xn = 1;
  A = controle(cas, message);
  xn = 0;
}

}  // namespace premiers
