/// @file  reparation.cpp
/// @brief The start-up check of the store and its repair from the list: count the whole
///        increasing entries, cut what follows, make the header count them.
#include "store/reparation.hpp"

#include "store/blocage.hpp"
#include "store/fichiers.hpp"
#include "store/memoire.hpp"
#include "store/stock.hpp"
#include "store/verification.hpp"
#include "store/verrou.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

namespace premiers {

namespace {

// "3 octets retires", "1 octet retire".
std::string retires(i64 n) {
  return std::to_string(n) + (n > 1 ? " octets retires" : " octet retire");
}

void signaler(const std::string& ligne) {
  std::cout.flush();  // the dialogue so far comes first on a shared terminal
  std::cerr << "premiers : " << ligne << '\n' << std::flush;
}

void reinitialiser(const std::string& raison) {
  initialiserStock();
  np = 2;
  Npremnp = 3;
  signaler(raison +
           " : les deux fichiers du stock sont reinitialises (liste1.txt \"2 3 \", NN1.txt \"2 3\").");
}

// The repair itself, signals held back: the header is rewritten before the list is cut,
// so that at every moment it counts only entries that the list holds.
void reparer() {
  BlocageSignaux blocage;
  // What the store kept in memory may lie beyond a cut, or come from damaged entries.
  oublierStock();
  int fd = ::open(cheminListe, O_RDWR | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    reinitialiser("liste1.txt a disparu");
    bool absente = false;
    if (verrouillerStock(absente) == Verrou::Occupe)
      throw stock_inutilisable(stockPrisParUnAutre, statutStockOccupe);
    return;
  }
  if (fd < 0) throw stock_inutilisable(listeNonModifiable);
  Descripteur fermeture(fd);

  if (!commenceParDeuxTrois(fd)) {
    reinitialiser("liste1.txt ne commence pas par \"2 3 \"");
    return;
  }
  const CompteListe b = compterListe(fd);
  i64 compteEntete = 0, dernierEntete = 0;
  const bool enteteLisible = lireFichierEntete(compteEntete, dernierEntete);
  const bool enteteJuste = enteteLisible && compteEntete == b.compte && dernierEntete == b.dernier;
  const bool coupe = b.finValide < b.taille;
  if (enteteJuste && !coupe) {
    np = b.compte;
    Npremnp = b.dernier;
    stockConnu(b.compte, b.dernier);
    return;
  }

  if (!enteteJuste && !ecrireEnteteAtomique(b.compte, b.dernier))
    throw stock_inutilisable(ecritureEnteteImpossible);
  if (coupe && ::ftruncate(fd, b.finValide) != 0) throw stock_inutilisable(listeNonRaccourcie);
  np = b.compte;
  Npremnp = b.dernier;
  stockConnu(b.compte, b.dernier);

  std::string ligne = "stock repare d'apres liste1.txt : ";
  const i64 nbRetires = b.taille - b.finValide;
  switch (b.arret) {
    case CompteListe::Arret::Fin: break;
    case CompteListe::Arret::EntreeIncomplete:
      ligne += "liste1.txt finissait par une entree incomplete (" + retires(nbRetires) + ")";
      break;
    case CompteListe::Arret::EntreeIllisible:
      ligne += "liste1.txt contenait une entree illisible a l'octet " +
               std::to_string(b.positionArret) + ", il est coupe juste avant (" +
               retires(nbRetires) + ")";
      break;
    case CompteListe::Arret::NonCroissante:
      ligne += "liste1.txt contenait a l'octet " + std::to_string(b.positionArret) +
               " une entree qui n'est pas superieure a la precedente, il est coupe juste avant (" +
               retires(nbRetires) + ")";
      break;
  }
  if (!enteteJuste) {
    if (coupe) ligne += " ; ";
    if (enteteLisible)
      ligne += "NN1.txt comptait " + std::to_string(compteEntete) + " nombres premiers (dernier " +
               std::to_string(dernierEntete) + ")";
    else
      ligne += "NN1.txt etait illisible";
    ligne += ", il en compte maintenant " + std::to_string(b.compte) + " (dernier " +
             std::to_string(b.dernier) + ")";
  } else {
    ligne += " ; NN1.txt en compte bien " + std::to_string(b.compte) + " (dernier " +
             std::to_string(b.dernier) + ")";
  }
  signaler(ligne + ".");
}

}  // namespace

void verifierStock() {
  const Examen e = examinerStock();
  if (e.etat == Examen::Etat::Sain) {
    // A sound store is not written.
    np = e.compte;
    Npremnp = e.dernier;
    stockConnu(e.compte, e.dernier);
    return;
  }
  reparer();
}

void reparerStock() { reparer(); }

}  // namespace premiers
