/// @file  demarrage.cpp
/// @brief The start-up check; a store that cannot be used ends the program with one line
///        on standard error.
#include "store/sante/demarrage.hpp"

#include "store/sante/fin.hpp"
#include "store/fichiers/blocage.hpp"
#include "store/croissance/croissance.hpp"
#include "store/fichiers/liste_entete.hpp"
#include "store/fichiers/inscription.hpp"
#include "store/lecture/memoire.hpp"
#include "store/format/messages.hpp"
#include "store/fichiers/ouverture.hpp"
#include "store/sante/reparation.hpp"
#include "store/croissance/stock.hpp"
#include "store/fichiers/verrou.hpp"
#include "terminal/standard.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace premiers {

namespace {

// A store that cannot be used at start-up: one line on standard error, then the end.
[[noreturn]] void arreterAuDemarrage(const std::string& raison, int statut) {
  ecrireDiagnostic(raison);
  arreterProgramme(statut);
}

}  // namespace

Empechement ouvrirStock(bool& listeAbsente, bool& enteteAbsente) {
  using Genre = Empechement::Genre;
  const Verrou verrou = verrouillerStock(listeAbsente);
  const int erreur = errno;
  switch (verrou) {
    case Verrou::Pris: break;
    case Verrou::Occupe: return {Genre::Occupe, {}, statutStockOccupe, 0};
    case Verrou::ListeOccupee: return {Genre::ListeOccupee, listeVerrouillee, statutStockOccupe, 0};
    case Verrou::NonRegulier: return {Genre::NonOrdinaire, listeNonOrdinaire, statutNonRegulier, 0};
    case Verrou::PasUneListe: return {Genre::PasUneListe, listePasUneListe, statutNonRegulier, 0};
    case Verrou::LienVersRien: return {Genre::PasUneListe, listeLienVersRien, statutNonRegulier, 0};
    case Verrou::Impossible: return {Genre::SansRepertoire, {}, statutStockInutilisable, erreur};
    case Verrou::Illisible:
      return {Genre::Illisible, ouvertureImpossible("liste1.txt", erreur), statutStockInutilisable, erreur};
    case Verrou::SansVerrou:
      return {Genre::Illisible, verrouImpossible("liste1.txt", erreur), statutStockInutilisable, erreur};
  }
  // Only the holder of the lock creates hidden files: those left by a program killed in
  // the middle of a header rewrite go.
  nettoyerTemporaires();
  // A FIFO, a device or a directory in the header's place is refused, never replaced.
  int fd = -1;
  const Ouverture entete = ouvrirRegulier(cheminEntete, O_RDONLY, fd);
  if (fd >= 0) ::close(fd);
  enteteAbsente = entete == Ouverture::Absent;
  if (entete == Ouverture::NonRegulier) return {Genre::NonOrdinaire, enteteNonOrdinaire, statutNonRegulier, 0};
  return {};
}

void verifierDemarrage() {
  installerSignaux();
  oublierStock();
  // Nothing interrupts the start-up check: an interruption asked meanwhile ends the
  // program once the store is consistent again.
  BlocageSignaux blocage;
  bool listeAbsente = false, enteteAbsente = false;
  const Empechement o = ouvrirStock(listeAbsente, enteteAbsente);
  using Genre = Empechement::Genre;
  switch (o.genre) {
    case Genre::Aucun: break;
    case Genre::Occupe: arreterAuDemarrage(demarrage::occupe, o.statut);
    case Genre::ListeOccupee: arreterAuDemarrage(o.constat + demarrage::listeOccupee, o.statut);
    case Genre::NonOrdinaire: arreterAuDemarrage(o.constat + demarrage::nonOrdinaire, o.statut);
    case Genre::PasUneListe: arreterAuDemarrage(o.constat + demarrage::pasUneListe(), o.statut);
    case Genre::SansRepertoire: arreterAuDemarrage(demarrage::sansRepertoire(o.erreur), o.statut);
    case Genre::Illisible: arreterAuDemarrage(o.constat + demarrage::sansRienModifier, o.statut);
  }
  try {
    // A store that cannot be written is still read: the program starts for everything
    // that only reads, and says so.
    struct stat st;
    const std::string empechement =
        empechementEcriture(::stat(cheminListe, &st) == 0 ? static_cast<i64>(st.st_size) : 0);
    if (!empechement.empty()) figerStock(empechement);
    // A missing file re-initialises both. A header that is there but cannot be read is
    // repaired from the list below instead, so that the list is not thrown away.
    if (listeAbsente || enteteAbsente) {      if (stockFige()) arreterAuDemarrage(empechement + demarrage::incompletEtFige, statutStockInutilisable);
      initialiserStock();
    }
    // The check reads the header (once) and sets the counts in memory from it.
    verifierStock();
    if (!empechement.empty()) ecrireDiagnostic(empechement + demarrage::lectureSeule);
    // A PREMIERS_TAILLE_MAX that is not a size allows no growth in this run: said once.
    avertirTailleMax();
  } catch (const erreur_stock& e) {
    if (const auto* u = dynamic_cast<const stock_inutilisable*>(&e))
      arreterAuDemarrage(u->constat + (u->remede ? demarrage::pasUneListe() : demarrage::arret), u->code);
    arreterAuDemarrage(std::string(lectureListeImpossible) + demarrage::arret, statutStockInutilisable);
  }
}

}  // namespace premiers
