/// @file  main.cpp
/// @brief premiers-remplir [--force] [--quiet] [--fils N] N: writes liste1.txt and NN1.txt of the
///        first N primes in the current directory, the pre-filled store the program can
///        start from.
#include "options/options.hpp"
#include "remplir/remplissage.hpp"
#include "base/espace.hpp"
#include "base/statuts.hpp"
#include "store/sante/fin.hpp"
#include "store/croissance/croissance.hpp"
#include "store/fichiers/fichiers.hpp"
#include "store/format/messages.hpp"
#include "store/fichiers/ouverture.hpp"
#include "store/sante/reparation.hpp"
#include "store/fichiers/verrou.hpp"
#include "terminal/avancement.hpp"
#include "terminal/standard.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  // Descriptors 0, 1 and 2 first: a closed one is never taken by a store file.
  if (const int e = premiers::ouvrirDescripteursStandard())
    return premiers::descripteursImpossibles("premiers-remplir", e);
  premiers::preparerFluxStandard("premiers-remplir", premiers::sortieStandardEchouee);
  premiers::options::Remplissage demande;
  int statut = premiers::options::analyserRemplir(argc, argv, demande, std::cout, std::cerr);
  if (statut >= 0) return statut;
  if (demande.silencieux) premiers::taireAvancement();
  premiers::preparerAvancement("premiers-remplir");
  if (demande.fils != 0) premiers::plafonnerFils(demande.fils);
  // A PREMIERS_TAILLE_MAX that is not a size allows no growth: the fill, which is one, is
  // refused before it touches anything, as a usage error (the user's text is at fault, not
  // the disk's room).
  if (const char* taille = premiers::tailleMaxInvalide()) {
    premiers::ecrireDiagnostic(premiers::croissance::tailleMaxInvalideRemplir(taille));
    return premiers::statutUsage;
  }
  // Interrupted, the fill leaves a complete store of what it wrote (header and seal) and
  // ends with 128 + the signal's number; a file-size limit makes a write fail instead of
  // killing it.
  premiers::installerSignaux();
  // The same locks as the program's: neither writes a store the other one is using, and
  // a liste1.txt that is not a list is refused before anything is written, --force or not.
  bool creee = false;
  const premiers::Verrou verrou = premiers::verrouillerStock(creee);
  const int erreur = errno;
  switch (verrou) {
    case premiers::Verrou::Pris: break;
    case premiers::Verrou::Occupe:
      premiers::ecrireDiagnostic(premiers::remplissage::occupe);
      return premiers::statutStockOccupe;
    case premiers::Verrou::ListeOccupee:
      premiers::ecrireDiagnostic(std::string("premiers-remplir : ") + premiers::listeVerrouillee +
                                 premiers::remplissage::rienModifie);
      return premiers::statutStockOccupe;
    case premiers::Verrou::NonRegulier:
      premiers::ecrireDiagnostic(std::string("premiers-remplir : ") + premiers::listeNonOrdinaire +
                                 premiers::remplissage::rienModifie);
      return premiers::statutNonRegulier;
    case premiers::Verrou::PasUneListe:
    case premiers::Verrou::LienVersRien:
      premiers::ecrireDiagnostic(std::string("premiers-remplir : ") +
                                 (verrou == premiers::Verrou::PasUneListe ? premiers::listePasUneListe
                                                                          : premiers::listeLienVersRien) +
                                 premiers::remplissage::pasUneListe());
      return premiers::statutNonRegulier;
    case premiers::Verrou::Impossible:
      premiers::ecrireDiagnostic(premiers::remplissage::sansRepertoire(erreur));
      return premiers::statutStockInutilisable;
    case premiers::Verrou::Illisible:
    case premiers::Verrou::SansVerrou:
      premiers::ecrireDiagnostic(std::string("premiers-remplir : ") +
                                 (verrou == premiers::Verrou::Illisible ? premiers::ouvertureImpossible("liste1.txt", erreur)
                                                                        : premiers::verrouImpossible("liste1.txt", erreur)) +
                                 premiers::remplissage::rienModifie);
      return premiers::statutStockInutilisable;
  }
  premiers::nettoyerTemporaires();  // left by a program killed in a header rewrite
  // A FIFO, a device or a directory in the header's place is refused as premiers refuses
  // it, never replaced.
  int fd = -1;
  const premiers::Ouverture entete = premiers::ouvrirRegulier(premiers::cheminEntete, O_RDONLY, fd);
  if (fd >= 0) ::close(fd);
  if (entete == premiers::Ouverture::NonRegulier) {
    premiers::ecrireDiagnostic(std::string("premiers-remplir : ") + premiers::enteteNonOrdinaire +
                               premiers::remplissage::rienModifie);
    return premiers::statutNonRegulier;
  }
  return premiers::remplirStock(demande.n, demande.forcer, std::cerr, !demande.silencieux);
}
