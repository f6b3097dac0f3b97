/// @file  remplissage.cpp
/// @brief premiers-remplir: the store already there checked, the room for the result, then
///        the primes from the slices written at the speed of libprimesieve
///        (store/remplissage/tranches.hpp).
#include "store/remplissage/remplissage.hpp"

#include "store/remplissage/tranches.hpp"
#include "base/tailles.hpp"
#include "store/croissance/croissance.hpp"
#include "store/sante/demarrage.hpp"
#include "store/sante/fin.hpp"
#include "store/fichiers/liste_entete.hpp"
#include "store/format/enregistrement.hpp"
#include "store/fichiers/inscription.hpp"
#include "store/format/messages.hpp"
#include "store/sante/reparation.hpp"
#include "store/croissance/stock.hpp"
#include "terminal/avancement.hpp"
#include "terminal/standard.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <iostream>
#include <limits>
#include <optional>
#include <utility>
#include <ostream>
#include <string>

namespace premiers {

namespace {

std::string texte(i64 n) { return std::to_string(n); }

// The fill's progress line (on a terminal only), none with --quiet.
struct Progression {
  std::optional<Avancement> ligne;
  Progression(i64 cible, bool actif) {
    if (actif) ligne.emplace("remplissage du stock", static_cast<double>(cible), "nombres premiers");
  }
  void montrer(i64 fait) {
    if (!ligne) return;
    ligne->fait(static_cast<double>(fait));
    ligne->montrer();
  }
};

// The store already there goes through the same check as at the program's start: by its
// seal and tail, or in full, and repaired when wrong (losing nothing). A status when the
// work ends here; else remplacer says whether the store is written anew.
std::optional<int> examinerExistant(i64 n, bool forcer, std::ostream& journal, bool progression,
                                    bool& remplacer) {
  struct stat sl, se;
  const bool liste = ::stat(cheminListe, &sl) == 0;
  const int erreurListe = liste ? 0 : errno;
  const bool entete = ::stat(cheminEntete, &se) == 0;
  // Only a file that is not there is missing: one that cannot be reached for another
  // reason is no store to start again.
  for (auto [fichier, erreur] : {std::pair{"liste1.txt", erreurListe}, std::pair{"NN1.txt", entete ? 0 : errno}})
    if (erreur != 0 && erreur != ENOENT) {
      ecrireDiagnostic(lectureImpossible(fichier, erreur) + " ; rien n'a ete modifie.", journal);
      return statutStockInutilisable;
    }
  const bool absent = !entete && (!liste || sl.st_size == 0);
  const std::string empechement = empechementEcriture(liste ? static_cast<i64>(sl.st_size) : 0);
  if (!empechement.empty()) {
    ecrireDiagnostic(empechement + " ; rien n'a ete modifie.", journal);
    return empechement.find("taille maximale") != std::string::npos ? statutPlace
                                                                      : statutStockInutilisable;
  }
  remplacer = absent;
  if (absent) return std::nullopt;
  if (!liste || !entete) {
    // One file missing: both start again, as at the program's start.
    initialiserStock();
    np = 2;
    Npremnp = 3;
  } else {
    lireEntete();
    verifierStock();
  }
  if (np > n && !forcer) {
    ecrireDiagnostic("le stock du repertoire courant contient deja " + texte(np) +
                         " nombres premiers, plus que les " + texte(n) +
                         " demandes ; il n'est remplace qu'avec --force.",
                     journal);
    return statutRefus;
  }
  if (np == n) {
    if (progression)
      ecrireDiagnostic("le stock contient deja les " + texte(n) +
                           " premiers nombres premiers ; le dernier est " + texte(Npremnp) + ".",
                       journal);
    return 0;
  }
  remplacer = np > n;
  return std::nullopt;
}

// Room for the result, before anything is written: the bytes to add against the free
// space (a replaced list gives its own back) and the file-size limit. False, and the line
// written, when it does not fit.
bool placeSuffisante(i64 n, bool remplacer, std::ostream& journal) {
  const i64 tailleFinale = decalageDeRang(n + 1);
  struct stat st;
  const bool present = ::stat(cheminListe, &st) == 0;
  const i64 garde = remplacer || !present ? 0 : static_cast<i64>(st.st_size);
  const i64 rendu = remplacer && present ? static_cast<i64>(st.st_blocks) * 512 : 0;
  const i64 besoin = tailleFinale - garde;
  // On the file system that holds the list: through a link, its target's.
  i64 libre = disqueDeLaListe().libre;
  libre = libre > std::numeric_limits<i64>::max() - rendu ? std::numeric_limits<i64>::max() : libre + rendu;
  const i64 limite = limiteTailleFichier();
  if (besoin <= libre && tailleFinale <= limite) return true;
  std::string ligne = "le stock des " + texte(n) + " premiers nombres premiers ne tient pas : ";
  if (tailleFinale > limite)
    ligne += "liste1.txt ferait " + tailleLisible(tailleFinale) + ", et la taille de fichier permise est de " +
             tailleLisible(limite);
  else
    ligne += "il faut " + tailleLisible(besoin) + " de plus, et " + tailleLisible(libre) +
             " sont disponibles sur le disque";
  ecrireDiagnostic(ligne + " ; rien n'a ete modifie.", journal);
  return false;
}

// The primes up to the n-th written, from "2 3 " when the store is replaced, the header
// following them.
void ecrireLeStock(i64 n, bool remplacer, std::ostream& journal, bool progression) {
  if (remplacer) {
    initialiserStock();
    np = 2;
    Npremnp = 3;
  }
  stockConnu(np, Npremnp);

  Progression prog(n, progression);
  prog.montrer(np);
  {
    FluxListe flux;
    if (np < n) remplirEnParallele(flux, n, [&prog](i64 fait) { prog.montrer(fait); });
    prog.montrer(np);
    reecrireEntete();
  }
  if (progression)
    ecrireDiagnostic("liste1.txt et NN1.txt contiennent les " + texte(np) +
                         " premiers nombres premiers ; le dernier est " + texte(Npremnp) + ".",
                     journal);
}

}  // namespace

int remplirStock(i64 n, bool forcer, std::ostream& journal, bool progression) {
  if (n < 2) {
    ecrireDiagnostic("N doit valoir au moins 2 (la liste commence par 2 et 3).", journal);
    return statutUsage;
  }
  try {
    bool remplacer = false;
    if (const std::optional<int> statut = examinerExistant(n, forcer, journal, progression, remplacer)) return *statut;
    if (!placeSuffisante(n, remplacer, journal)) return statutPlace;
    ecrireLeStock(n, remplacer, journal, progression);
    return 0;
  } catch (const echec_remplissage& e) {
    // The store holds the whole slices written, and its header counts them.
    const bool place = e.erreur == ENOSPC || e.erreur == EFBIG || e.erreur == EDQUOT;
    ecrireDiagnostic(ecritureImpossible("liste1.txt", e.erreur) +
                         " ; le stock reste coherent : liste1.txt et NN1.txt contiennent les " + texte(np) +
                         " premiers nombres premiers, le dernier est " + texte(Npremnp) + ".",
                     journal);
    return place ? statutPlace : statutStockInutilisable;
  } catch (const erreur_stock& e) {
    const auto* u = dynamic_cast<const stock_inutilisable*>(&e);
    if (u == nullptr) {
      ecrireDiagnostic(e.what(), journal);
      return statutStockInutilisable;
    }
    if (u->remede)  // a liste1.txt that is not a list: nothing written
      ecrireDiagnostic(u->constat + remplissage::pasUneListe(), journal);
    else
      ecrireDiagnostic(u->constat + " ; le stock reste coherent.", journal);
    return u->code == statutStockOccupe ? statutStockOccupe
           : u->code == statutNonRegulier ? statutNonRegulier
           : statutStockInutilisable;
  }
}

int remplir(i64 n, bool forcer, bool progression) {
  // A PREMIERS_TAILLE_MAX that is not a size allows no growth: the fill, which is one, is
  // refused before it touches anything, as a usage error (the user's text is at fault, not
  // the disk's room).
  if (const char* taille = tailleMaxInvalide()) {
    ecrireDiagnostic(croissance::tailleMaxInvalideRemplir(taille));
    return statutUsage;
  }
  // Interrupted, the fill leaves a complete store of what it wrote (header and seal) and
  // ends with 128 + the signal's number; a file-size limit makes a write fail instead of
  // killing it.
  installerSignaux();
  // The store opened as premiers opens it: neither writes a store the other one is using,
  // and a store file that is not what it should be is refused before anything is written,
  // --force or not. Each refusal ends with this program's own words.
  bool listeAbsente = false, enteteAbsente = false;
  const Empechement e = ouvrirStock(listeAbsente, enteteAbsente);
  using Genre = Empechement::Genre;
  switch (e.genre) {
    case Genre::Aucun: break;
    case Genre::Occupe: ecrireDiagnostic(remplissage::occupe); return e.statut;
    case Genre::ListeOccupee:
    case Genre::NonOrdinaire:
    case Genre::Illisible: ecrireDiagnostic(e.constat + remplissage::rienModifie); return e.statut;
    case Genre::PasUneListe: ecrireDiagnostic(e.constat + remplissage::pasUneListe()); return e.statut;
    case Genre::SansRepertoire: ecrireDiagnostic(remplissage::sansRepertoire(e.erreur)); return e.statut;
  }
  return remplirStock(n, forcer, std::cerr, progression);
}

}  // namespace premiers
