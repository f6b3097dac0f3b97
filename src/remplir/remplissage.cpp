/// @file  remplissage.cpp
/// @brief premiers-remplir: the store already there checked, the room for the result, then
///        the primes from the slices written at the speed of libprimesieve
///        (remplir/tranches.hpp).
#include "remplir/remplissage.hpp"

#include "remplir/tranches.hpp"
#include "store/arret.hpp"
#include "store/fichiers.hpp"
#include "store/format.hpp"
#include "store/inscription.hpp"
#include "store/messages.hpp"
#include "store/reparation.hpp"
#include "store/stock.hpp"
#include "terminal/avancement.hpp"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace premiers {

namespace {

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

}  // namespace

int remplirStock(i64 n, bool forcer, std::ostream& journal, bool progression) {
  if (n < 2) {
    journal << "premiers-remplir : N doit valoir au moins 2 (la liste commence par 2 et 3).\n";
    return statutUsage;
  }
  try {
    // The store already there goes through the same check as at the program's start:
    // by its seal and tail, or in full, and repaired when wrong (losing nothing).
    struct stat sl, se;
    const bool liste = ::stat(cheminListe, &sl) == 0, entete = ::stat(cheminEntete, &se) == 0;
    const bool absent = !entete && (!liste || sl.st_size == 0);
    const std::string empechement = empechementEcriture(liste ? static_cast<i64>(sl.st_size) : 0);
    if (!empechement.empty()) {
      journal << "premiers-remplir : " << empechement << " ; rien n'a ete modifie.\n";
      return empechement.find("taille maximale") != std::string::npos ? statutPlace
                                                                        : statutStockInutilisable;
    }
    bool remplacer = absent;
    if (!absent) {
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
        journal << "premiers-remplir : le stock du repertoire courant contient deja " << np
                << " nombres premiers, plus que les " << n
                << " demandes ; il n'est remplace qu'avec --force.\n";
        return statutRefus;
      }
      if (np == n) {
        if (progression)
          journal << "premiers-remplir : le stock contient deja les " << n
                  << " premiers nombres premiers ; le dernier est " << Npremnp << ".\n";
        return 0;
      }
      remplacer = np > n;
    }

    // Room for the result, before anything is written: the bytes to add against the free
    // space (a replaced list gives its own back) and the file-size limit.
    {
      const i64 tailleFinale = decalageDeRang(n + 1);
      struct stat st;
      const bool present = ::stat(cheminListe, &st) == 0;
      const i64 garde = remplacer || !present ? 0 : static_cast<i64>(st.st_size);
      const i64 rendu = remplacer && present ? static_cast<i64>(st.st_blocks) * 512 : 0;
      const i64 besoin = tailleFinale - garde;
      struct statvfs fs;
      i64 libre = std::numeric_limits<i64>::max();
      if (::statvfs(".", &fs) == 0) {
        const long double l = static_cast<long double>(fs.f_bavail) * static_cast<long double>(fs.f_frsize);
        if (l < static_cast<long double>(libre)) libre = static_cast<i64>(l);
      }
      libre = libre > std::numeric_limits<i64>::max() - rendu ? std::numeric_limits<i64>::max() : libre + rendu;
      const i64 limite = limiteTailleFichier();
      if (besoin > libre || tailleFinale > limite) {
        journal << "premiers-remplir : le stock des " << n << " premiers nombres premiers ne tient pas : ";
        if (tailleFinale > limite)
          journal << "liste1.txt ferait " << tailleFinale
                  << " octets, et la taille de fichier permise est de " << limite << " octets";
        else
          journal << "il faut " << besoin << " octets de plus, et " << libre
                  << " sont disponibles sur le disque";
        journal << " ; rien n'a ete modifie.\n";
        return statutPlace;
      }
    }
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
      journal << "premiers-remplir : liste1.txt et NN1.txt contiennent les " << np
              << " premiers nombres premiers ; le dernier est " << Npremnp << ".\n";
    return 0;
  } catch (const echec_remplissage& e) {
    // The store holds the whole slices written, and its header counts them.
    const bool place = e.erreur == ENOSPC || e.erreur == EFBIG || e.erreur == EDQUOT;
    journal << "premiers-remplir : " << ecritureImpossible("liste1.txt", e.erreur)
            << " ; le stock reste coherent : liste1.txt et NN1.txt contiennent les " << np
            << " premiers nombres premiers, le dernier est " << Npremnp << ".\n";
    return place ? statutPlace : statutStockInutilisable;
  } catch (const stock_inutilisable& e) {
    journal << "premiers-remplir : " << e.constat << " ; le stock reste coherent.\n";
    return e.code == statutStockOccupe ? statutStockOccupe
           : e.code == statutNonRegulier ? statutNonRegulier
           : statutStockInutilisable;
  } catch (const erreur_stock& e) {
    journal << "premiers-remplir : " << e.what() << "\n";
    return statutStockInutilisable;
  }
}

}  // namespace premiers
