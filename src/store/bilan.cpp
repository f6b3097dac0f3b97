/// @file  bilan.cpp
/// @brief The face's state of the store and its full check on demand.
#include "store/facade.hpp"

#include "base/causes.hpp"
#include "state/etat.hpp"
#include "store/fichiers/inscription.hpp"
#include "store/fichiers/liste_entete.hpp"
#include "store/fichiers/sceau.hpp"
#include "store/sante/reparation.hpp"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace premiers {

namespace {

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

// NN1.txt read for a report, which goes on whatever the file is: lu as lireFichierEntete
// returns it, or the line of what it threw (NN1.txt not a regular file), lu untouched.
std::optional<std::string> lireSansLever(bool& lu, i64& compte, i64& dernier, int* erreur = nullptr) {
  try {
    lu = lireFichierEntete(compte, dernier, erreur);
    return std::nullopt;
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace

BilanStock bilanStock() {
  BilanStock b;
  struct stat s{};
  b.liste = ::lstat(cheminListe, &s) == 0;
  b.entete = ::lstat(cheminEntete, &s) == 0;
  if (::stat(cheminListe, &s) == 0) b.taille = static_cast<long long>(s.st_size);
  if (b.entete) {
    int erreur = 0;
    if (const std::optional<std::string> ligne = lireSansLever(b.lisible, b.compte, b.dernier, &erreur))
      b.illisible = *ligne;
    else if (!b.lisible)
      b.illisible = erreur != 0 ? causeErreur(erreur) : "ce n'est pas un en-tete";
  }
  b.scelle = b.taille >= 0 && sceauIntact();
  b.tenu = tenu();
  return b;
}

bool verifierEnEntier(bool scelleAuDepart, std::string& raison) {
  // A list without its seal was checked in full at start-up already: not twice (the same
  // damage would be said twice).
  if (scelleAuDepart) reparerStock();
  i64 compte = -1, dernier = 0;
  bool lu = false;
  lireSansLever(lu, compte, dernier);
  // Read-only, a damaged list is used only up to its sound beginning: the header still
  // says more.
  if (stockFige() && (!lu || compte != np || dernier != Npremnp)) {
    raison = raisonFige();
    return false;
  }
  return true;
}

}  // namespace premiers
