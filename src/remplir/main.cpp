/// @file  main.cpp
/// @brief premiers-remplir [--force] [--quiet] N: writes liste1.txt and NN1.txt of the
///        first N primes in the current directory, the pre-filled store the program can
///        start from.
#include "options/options.hpp"
#include "remplir/remplissage.hpp"
#include "base/statuts.hpp"
#include "store/croissance/croissance.hpp"
#include "store/format/messages.hpp"
#include "store/sante/demarrage.hpp"
#include "store/sante/fin.hpp"
#include "terminal/avancement.hpp"
#include "terminal/standard.hpp"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  // Descriptors 0, 1 and 2 first: a closed one is never taken by a store file.
  if (const int e = premiers::ouvrirDescripteursStandard())
    return premiers::descripteursImpossibles("premiers-remplir", e);
  premiers::preparerFluxStandard("premiers-remplir", premiers::sortieStandardEchouee);
  premiers::preparerAvancement("premiers-remplir");
  premiers::options::Remplissage demande;
  int statut = premiers::options::analyserRemplir(argc, argv, demande, std::cout, std::cerr);
  if (statut >= 0) return statut;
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
  // The store opened as premiers opens it: neither writes a store the other one is using,
  // and a store file that is not what it should be is refused before anything is written,
  // --force or not. Each refusal ends with this program's own words.
  bool listeAbsente = false, enteteAbsente = false;
  const premiers::Empechement e = premiers::ouvrirStock(listeAbsente, enteteAbsente);
  using Genre = premiers::Empechement::Genre;
  switch (e.genre) {
    case Genre::Aucun: break;
    case Genre::Occupe: premiers::ecrireDiagnostic(premiers::remplissage::occupe); return e.statut;
    case Genre::ListeOccupee:
    case Genre::NonOrdinaire:
    case Genre::Illisible: premiers::ecrireDiagnostic(e.constat + premiers::remplissage::rienModifie); return e.statut;
    case Genre::PasUneListe: premiers::ecrireDiagnostic(e.constat + premiers::remplissage::pasUneListe()); return e.statut;
    case Genre::SansRepertoire: premiers::ecrireDiagnostic(premiers::remplissage::sansRepertoire(e.erreur)); return e.statut;
  }
  return premiers::remplirStock(demande.n, demande.forcer, std::cerr, !demande.silencieux);
}
