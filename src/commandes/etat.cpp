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
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

namespace premiers::commandes {

namespace {

// The answer is "." when getcwd fails, for instance when the path is longer than the buffer, so
// the messages built from it still name a directory.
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
  // The bound on u keeps the index inside unites: past Pio the figure grows instead of the unit.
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
  // The format yields at most one point and the unit names hold none, so only the decimal
  // separator changes.
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

void sansStock() {
  ecrireDiagnostic("aucun stock dans le repertoire " + repertoire() + " (ni liste1.txt ni NN1.txt)");
}

}  // namespace

int etat() {
  const BilanStock b = bilanStock();
  // Either file alone counts as a store. A list without its header passes here and is refused just
  // below, with "absent" as the reason.
  if (!b.liste && !b.entete) {
    sansStock();
    return statutStockInutilisable;
  }
  if (!b.lisible) {
    ecrireDiagnostic("NN1.txt ne peut pas etre lu (" + (b.entete ? b.illisible : std::string("absent")) +
                     ") ; premiers --verifier le repare");
    return statutStockInutilisable;
  }
  std::string texte = "repertoire : " + repertoire() + "\n";
  texte += "nombres premiers : " + std::to_string(b.compte) + "\n";
  texte += "dernier : " + std::to_string(b.dernier) + "\n";
  // A negative size stands for a missing list. From 1024 on the exact count follows the rounded
  // one, as in "4,5 Kio (4613 octets)"; below that humain already gives it exactly.
  texte += "taille de liste1.txt : " +
           (b.taille < 0 ? std::string("absente")
            : b.taille < 1024 ? humain(b.taille)
                              : humain(b.taille) + " (" + std::to_string(b.taille) + " octets)") +
           "\n";
  texte += std::string("scelle : ") + (b.scelle ? "oui" : "non (le prochain demarrage verifie toute la liste)") + "\n";
  std::cout << texte;
  // The report is printed even when another program holds the store; only the warning and the
  // status differ.
  if (b.tenu) {
    ecrireDiagnostic("un autre programme utilise ce stock : son etat peut changer pendant qu'il le tient");
    return statutStockOccupe;
  }
  return statutSucces;
}

void verifier() {
  // Read before the start-up check runs, so that b.scelle below tells what the seal said on
  // arrival, whatever the start-up does to it since.
  const BilanStock b = bilanStock();
  if (!b.liste && !b.entete) {
    sansStock();
    std::cout.flush();
    // _Exit runs no destructors and flushes no stream, hence the flush by hand just before.
    std::_Exit(statutStockInutilisable);
  }
  preparerInterruption();
  // The lock, the start-up check with the seal and its repair (status 2 when the store is
  // held: the start-up's own way out), then the full check if the seal spared it.
  verifierDemarrage();
  std::string raison;
  if (!verifierEnEntier(b.scelle, raison)) {
    ecrireDiagnostic("le stock est endommage et ne peut pas etre repare ici (" + raison + ") : ses " +
                     std::to_string(np) + " premiers nombres sont sains");
    std::cout.flush();
    arreterProgramme(statutStockInutilisable);
  }
  // np and Npremnp are read once both checks are over, so they describe the store after a repair.
  // The call that ends the program keeps the promise of [[noreturn]], on which executer relies.
  std::cout << "stock sain : " << np << " nombres premiers, le dernier " << Npremnp << "\n";
  std::cout.flush();
  arreterProgramme(statutSucces);
}

}  // namespace premiers::commandes
