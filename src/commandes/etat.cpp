/// @file  etat.cpp
/// @brief The store's state and its check on demand.
#include "commandes/etat.hpp"

#include "base/causes.hpp"
#include "base/statuts.hpp"
#include "state/etat.hpp"
#include "store/facade.hpp"
#include "terminal/avancement.hpp"
#include "terminal/interruption.hpp"
#include "terminal/standard.hpp"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

namespace premiers::commandes {

namespace {

std::string repertoire() {
  char chemin[4096];
  if (::getcwd(chemin, sizeof chemin) == nullptr) return ".";
  return chemin;
}

// 4613 -> "4,5 Kio": binary units, one decimal, as ls -h rounds.
std::string humain(long long octets) {
  const char* unites[] = {"octets", "Kio", "Mio", "Gio", "Tio", "Pio"};
  double v = static_cast<double>(octets);
  int u = 0;
  while (v >= 1024 && u < 5) {
    v /= 1024;
    ++u;
  }
  char t[32];
  if (u == 0)
    std::snprintf(t, sizeof t, "%lld octets", octets);
  else
    std::snprintf(t, sizeof t, "%.1f %s", v, unites[u]);
  std::string s = t;
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

bool present(const char* chemin) {
  struct stat s{};
  return ::lstat(chemin, &s) == 0;
}

// Whether another program holds the store of the current directory: its flock of the
// directory (or of the list) is listed in /proc/locks, which is read without taking any.
bool tenu() {
  std::FILE* f = std::fopen("/proc/locks", "re");
  if (f == nullptr) return false;
  struct stat rep{}, liste{};
  const bool r = ::stat(".", &rep) == 0;
  const bool l = ::stat(cheminListe, &liste) == 0;
  auto meme = [](const struct stat& s, unsigned maj, unsigned min, unsigned long long ino) {
    return major(s.st_dev) == maj && minor(s.st_dev) == min && s.st_ino == ino;
  };
  bool oui = false;
  char ligne[256];
  while (!oui && std::fgets(ligne, sizeof ligne, f)) {
    char type[16];
    unsigned maj = 0, min = 0;
    unsigned long long ino = 0;
    long pid = 0;
    if (std::sscanf(ligne, "%*[^:]: %15s %*s %*s %ld %x:%x:%llu", type, &pid, &maj, &min, &ino) != 5) continue;
    if (std::string(type) != "FLOCK" || pid == ::getpid()) continue;
    oui = (r && meme(rep, maj, min, ino)) || (l && meme(liste, maj, min, ino));
  }
  std::fclose(f);
  return oui;
}

bool sansStock() {
  if (present(cheminListe) || present(cheminEntete)) return false;
  ecrireDiagnostic("premiers : aucun stock dans le repertoire " + repertoire() + " (ni liste1.txt ni NN1.txt)");
  return true;
}

}  // namespace

int etat() {
  if (sansStock()) return statutStockInutilisable;
  i64 compte = 0, dernier = 0;
  int erreur = 0;
  bool lu = false;
  try {
    lu = lireFichierEntete(compte, dernier, &erreur);
  } catch (const stock_inutilisable& e) {
    ecrireDiagnostic(std::string("premiers : ") + e.what());
    return e.code;
  }
  if (!lu) {
    ecrireDiagnostic("premiers : NN1.txt ne peut pas etre lu" +
                     (erreur != 0 ? " (" + causeErreur(erreur) + ")" : std::string(" comme un en-tete")) +
                     " ; premiers --verifier le repare");
    return statutStockInutilisable;
  }
  struct stat s{};
  const bool liste = ::stat(cheminListe, &s) == 0;
  std::string texte = "repertoire : " + repertoire() + "\n";
  texte += "nombres premiers : " + std::to_string(compte) + "\n";
  texte += "dernier : " + std::to_string(dernier) + "\n";
  texte += "taille de liste1.txt : " +
           (!liste ? std::string("absente")
                   : s.st_size < 1024 ? humain(static_cast<long long>(s.st_size))
                                      : humain(static_cast<long long>(s.st_size)) + " (" + std::to_string(s.st_size) + " octets)") +
           "\n";
  texte += std::string("scelle : ") +
           (liste && sceauIntact() ? "oui" : "non (le prochain demarrage verifie toute la liste)") + "\n";
  std::cout << texte;
  if (tenu()) {
    ecrireDiagnostic("premiers : un autre programme utilise ce stock : son etat peut changer pendant qu'il le tient");
    return statutStockOccupe;
  }
  return statutSucces;
}

void verifier() {
  if (sansStock()) {
    std::cout.flush();
    std::_Exit(statutStockInutilisable);
  }
  preparerInterruption();
  // The lock, the start-up check with the seal and its repair (status 2 when the store is
  // held: the start-up's own way out), then the full check whatever the seal says.
  // A list without its seal is checked in full at start-up already: not twice (the same
  // damage would be said twice).
  const bool scelle = sceauIntact();
  verifierDemarrage();
  if (scelle) reparerStock();
  i64 compte = -1, dernier = 0;
  bool lu = false;
  try {
    lu = lireFichierEntete(compte, dernier);
  } catch (const stock_inutilisable&) {
  }
  // Read-only, a damaged list is used only up to its sound beginning: the header still
  // says more.
  if (stockFige() && (!lu || compte != np || dernier != Npremnp)) {
    ecrireDiagnostic("premiers : le stock est endommage et ne peut pas etre repare ici (" + raisonFige() +
                     ") : ses " + std::to_string(np) + " premiers nombres sont sains");
    std::cout.flush();
    arreterProgramme(statutStockInutilisable);
  }
  std::cout << "stock sain : " << np << " nombres premiers, le dernier " << Npremnp << "\n";
  std::cout.flush();
  arreterProgramme(statutSucces);
}

}  // namespace premiers::commandes
