/// @file  menu.cpp
/// @brief Start-up check of the store (lock, consistency, repair) and the main menu loop.
#include "app/menu.hpp"

#include "calc/premier.hpp"
#include "concat/concat.hpp"
#include "factor/decomp.hpp"
#include "input/controle.hpp"
#include "range/liste.hpp"
#include "state/etat.hpp"
#include "store/examen.hpp"
#include "store/inscription.hpp"
#include "store/ouverture.hpp"
#include "store/protection.hpp"
#include "store/reparation.hpp"
#include "store/stock.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace premiers {

namespace {

// A store that cannot be used at start-up: one line on standard error, then the end.
[[noreturn]] void arreterAuDemarrage(const std::string& raison, int statut) {
  std::cerr << "premiers : " << raison << '\n' << std::flush;
  std::exit(statut);
}

}  // namespace

void verifierDemarrage() {
  installerSignaux();
  // Nothing interrupts the start-up check's writes: an interruption asked meanwhile ends
  // the program once the store is consistent again (the full check of the list, which
  // writes nothing, leaves the signals free).
  BlocageSignaux blocage;
  bool listeAbsente = false;
  switch (verrouillerStock(listeAbsente)) {
    case Verrou::Pris: break;
    case Verrou::Occupe:
      arreterAuDemarrage(
          "un autre programme premiers utilise deja le stock de ce repertoire (le repertoire "
          "est verrouille) ; fermez-le avant d'en lancer un second. Rien n'a ete modifie.",
          statutStockOccupe);
    case Verrou::NonRegulier:
      arreterAuDemarrage(
          "liste1.txt n'est pas un fichier ordinaire (tube, peripherique ou repertoire a sa "
          "place) ; le programme s'arrete sans l'ouvrir.",
          statutNonRegulier);
    case Verrou::Impossible:
      arreterAuDemarrage(
          "le repertoire courant ne peut pas etre ouvert (droits insuffisants) ; le "
          "programme s'arrete sans rien modifier.",
          statutStockInutilisable);
  }
  nettoyerTemporaires();
  try {
    int fd = -1;
    const Ouverture entete = ouvrirRegulier(cheminEntete, O_RDONLY, fd);
    if (fd >= 0) ::close(fd);
    if (entete == Ouverture::NonRegulier)
      arreterAuDemarrage(
          "NN1.txt n'est pas un fichier ordinaire (tube, peripherique ou repertoire a sa "
          "place) ; le programme s'arrete sans l'ouvrir.",
          statutNonRegulier);
    // A store that cannot be written is still read: the program starts for what only
    // reads, and says so once.
    struct stat st;
    const std::string empechement =
        empechementEcriture(::stat(cheminListe, &st) == 0 ? static_cast<i64>(st.st_size) : 0);
    if (!empechement.empty()) figerStock(empechement);
    // A missing file re-initialises both. A header that is there but cannot be read is
    // repaired from the list below instead, so that the list is not thrown away.
    if (listeAbsente || entete == Ouverture::Absent) {
      if (stockFige())
        arreterAuDemarrage("le stock est incomplet et ne peut pas etre ecrit (" + empechement +
                               ") ; le programme s'arrete sans rien modifier.",
                           statutStockInutilisable);
      initialiserStock();
    }
    lireEntete();
    examinerStock(false);
    if (stockFige() && !empechement.empty())
      std::cerr << "premiers : " << empechement
                << " : le stock est lu sans etre ecrit, liste1.txt ne sera pas prolonge.\n"
                << std::flush;
  } catch (const stock_inutilisable& e) {
    arreterAuDemarrage(e.constat + " ; le programme s'arrete.", e.code);
  } catch (const erreur_stock&) {
    arreterAuDemarrage("liste1.txt ne peut pas etre lu ; le programme s'arrete.",
                       statutStockInutilisable);
  }
}

namespace {

void afficherMenu(std::ostream& out) {
  out << " \n   POUR MODIFIER LA TAILLE DU TEXTE ET DE LA FENETRE : [TOUCHE CTRL] + [MOLETTE DE LA SOURIS]. \n "
      << '\n' << std::string(107, '_') << '\n'
      << std::string(107, '*') << '\n'
      << " \n  \t  *****  CALCUL DE NOMBRES PREMIERS  ***** : "
      << "\n \n \t Que voulez-vous faire ? : \n "
      << "\n \n \t \t [1] - Decomposer un nombre en facteurs premiers ? "
      << "\n \n \t \t [2] - Lister les nombres premiers avec leurs rangs ? "
      << "\n \n \t \t [3] - Afficher les nombres premiers compris entre deux bornes (sans leurs rangs) ? "
      << "\n \n \t \t [4] - Concatenation de nombres premiers ? "
      << "\n \n \t \t [5] - Afficher des explications ? "
      << "\n \n \t \t [0] - Fermer le programme ? ";
}

// A store that can no longer be written: its message, then the end of the program.
[[noreturn]] void arreter(const stock_inutilisable& e) {
  *fluxSortie << e.what();
  fluxSortie->flush();
  std::exit(e.code);
}

}  // namespace

void executer(int (*fonction)()) {
  const i64 compte = np, dernier = Npremnp;
  try {
    A = fonction();
  } catch (const croissance_impossible& e) {
    // Read-only use: nothing was appended; the store in memory is the one before.
    np = compte;
    Npremnp = dernier;
    std::cout.flush();
    std::cerr << "premiers : " << e.what() << '\n' << std::flush;
  } catch (const stock_inutilisable& e) {
    arreter(e);
  } catch (const erreur_stock& e) {
    // The feature's streams are closed: repair from the list, then go on from what the
    // files hold.
    *fluxSortie << e.what();
    fluxSortie->flush();
    try {
      reparerStock();
    } catch (const stock_inutilisable& e2) {
      arreter(e2);
    }
    if (!stockFige()) lireEntete();
  }
}

void menuPrincipal() {
  choix = 10;
  while (choix != 0) {
    afficherMenu(*fluxSortie);
    std::strcpy(message, "\n \n \n \t Quel est votre choix ? : ");
    A = controle(6, message);
    choix = valeur2;
    switch (choix) {
      case 1: executer(decomp); break;
      case 2: executer(premier); break;
      case 3: executer(liste); break;
      case 4: executer(concat); break;
      case 5: explications(); break;
      default: break;
    }
  }
}

int programme() {
  std::ios::sync_with_stdio(false);
  verifierDemarrage();
  try {
    menuPrincipal();
  } catch (const fin_entree&) {
    // End of input at a question: end as after [0], printing nothing more.
  }
  std::cout.flush();
  return 1;
}

}  // namespace premiers
