/// @file  menu.cpp
/// @brief Start-up check of the store and the main menu loop.
#include "app/menu.hpp"

#include "calc/premier.hpp"
#include "concat/concat.hpp"
#include "factor/decomp.hpp"
#include "input/controle.hpp"
#include "range/liste.hpp"
#include "state/etat.hpp"
#include "store/stock.hpp"

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace premiers {

void verifierDemarrage() {
  {
    std::ifstream liste(cheminListe);
    std::ifstream entete(cheminEntete);
    if (!liste || !entete) {
      liste.close();
      entete.close();
      initialiserStock();
    }
  }
  lireEntete();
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

// Runs one feature; a damaged store stops it with its message, and the in-memory header
// is read again so that the menu goes on from what the files hold.
void lancer(int (*fonction)()) {
  try {
    A = fonction();
  } catch (const erreur_stock& e) {
    *fluxSortie << e.what();
    lireEntete();
  }
}

}  // namespace

void menuPrincipal() {
  choix = 10;
  while (choix != 0) {
    afficherMenu(*fluxSortie);
    std::strcpy(message, "\n \n \n \t Quel est votre choix ? : ");
    A = controle(6, message);
    choix = valeur2;
    switch (choix) {
      case 1: lancer(decomp); break;
      case 2: lancer(premier); break;
      case 3: lancer(liste); break;
      case 4: lancer(concat); break;
      case 5: explications(); break;
      default: break;
    }
  }
}

}  // namespace premiers
