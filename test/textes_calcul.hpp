/// @file  textes_calcul.hpp
/// @brief Texts of the calculation screen and of the consultation, typed from the design,
///        for the end-to-end tests to compose expected outputs.
#ifndef PREMIERS_TEST_TEXTES_CALCUL_HPP
#define PREMIERS_TEST_TEXTES_CALCUL_HPP

#include <cstdint>
#include <string>

namespace textes {

inline std::string nb(std::int64_t n) { return std::to_string(n); }

// Calculation screen ////////////////////////////////////////////////////////

/// The banner, printed once when the screen opens, with the header as it stands then.
inline std::string banniere(std::int64_t np, std::int64_t dernier) {
  return "\n" + std::string(107, '_') + "\n" +
         " \n  \t  *****  CALCUL DE NOMBRES PREMIERS  ***** : " +
         " \n \n \t  Le dernier nombre premier de la liste est  :    [ " + nb(np) + " : " + nb(dernier) + " ] ." +
         " \n \n \t  K etant un entier positif, vous pouvez saisir au debut et en cours d'utilisation : " +
         " \n \n \t \t [K] :   Pour afficher les K nombres premiers suivants le dernier de la liste. " +
         " \n \n \t \t [=K] :  Pour afficher le nombre premier de rang K. Ce rang, doit etre superieur a :  " + nb(np) +
         " \n \n \t \t [-K] :  Pour afficher tous les nombres premiers superieurs a  " + nb(dernier) + "  jusqu'a la valeur K . " +
         " \n \n \t \t [=-K] : Pour afficher le plus grand nombre premier superieur a  " + nb(dernier) + " et inferieur a K " +
         " \n \n \t \t [*] :   Cette option permet d'afficher des nombres premiers isoles ou des sequences de nombres premiers, tous inferieurs au dernier du fichier." +
         " \n \t \t         Ces nombres etant ceux pre-enregistres ou ceux calcules et enregistres apres le lancement d'un des deux programmes : Decomposition ou Liste.  " +
         " \n \t \t         En fin de consultation on peut reprendre les calculs, a la suite du dernier nombre premier de la liste. " +
         " \n \n \t \t [0] :   Pour arreter les calculs. \n ";
}

/// The prompt while only 2 and 3 are stored (no status line before it).
inline const std::string inviteDebut = "\n \n \n \t [K]  ou  [-K]  ou  [=K]  ou   [=-K]  ou   [0]   ? : ";

inline const std::string inviteComplete =
    "\n \n \n \t [K]  ou  [-K]  ou  [=K]  ou  [=-K]   ou   [*]  ou   [0]  ? : ";

/// The status line and the full prompt, as every cycle of a store beyond 2 and 3 prints them.
inline std::string invite(std::int64_t np, std::int64_t dernier) {
  return " \n \n \t  Dernier nombre calcule  :    [ " + nb(np) + " : " + nb(dernier) + " ] ." +
         inviteComplete;
}

inline const std::string titreListe =
    std::string(" \n \n \t Liste des nombres premiers : ") + "  [ 1 : 2 ]   [ 2 : 3 ] ";
inline const std::string titreSuivants = " \n \n \t Nombres premiers suivants :  ";

inline std::string entree(std::int64_t rang, std::int64_t p) {
  return "   [ " + nb(rang) + " : " + nb(p) + " ] ";
}

inline const std::string coupure = " \n \n \n ";

/// An entry of a listing, with the block break before ranks 1, 101, 201...
inline std::string entreeListe(std::int64_t rang, std::int64_t p) {
  return ((rang - 1) % 100 == 0 ? coupure : "") + entree(rang, p);
}

/// The answer of [=K] and [=-K].
inline std::string ligneRang(std::int64_t rang, std::int64_t p) {
  return " \n \n \t " + nb(rang) + " eme nombre premier : " + entree(rang, p);
}

// Consultation //////////////////////////////////////////////////////////////

inline std::string menuSelections(std::int64_t np, std::int64_t dernier) {
  return std::string(" \n \n \n \t AFFICHAGE DE SELECTIONS DES NOMBRES PREMIERS DEJA CALCULES ET ENREGISTRES. ") +
         " \n \n \t Le dernier nombre premier de la liste est \t [ " + nb(np) + " : " + nb(dernier) + " ] ." +
         " \n \n \t Voulez vous faire : " +
         " \n \n \t \t [1] - Voir un nombre premier dont le rang donne est inferieur a " + nb(np) + " ? " +
         " \n \n \t \t [2] - Voir le plus grand nombre premier majore par un nombre inferieur a " + nb(dernier) + " ? " +
         " \n \n \t \t [3] - Voir tous les nombres premiers dont les rangs sont compris entre deux limites inferieures a " + nb(np) + " ? " +
         " \n \n \t \t [4] - Voir tous les nombres premiers compris entre deux bornes inferieures a " + nb(dernier) + " ? " +
         " \n \n \t \t [5] - Chercher les nombres premiers consecutifs de difference fixee, compris entre deux bornes inferieures a " + nb(dernier) + " ? " +
         " \n \n \t \t [0] - Reprendre les calculs des nombres premiers superieurs a " + nb(dernier) + " de rang  " + nb(np) + " ? " +
         "\n \n \n \t Quel est votre choix ? : ";
}

inline std::string resultat(std::int64_t rang, std::int64_t p) {
  return " \n \n \t [ " + nb(rang) + " : " + nb(p) + " ] ";
}

inline const std::string questionRang = " \n \n \t Rang du nombre ? : ";
inline const std::string questionMajorantDuNombre = "\n \n \t Majorant du nombre ? : ";
inline const std::string questionPlusPetitRang = "\n \n \t Plus petit rang ? : ";
inline const std::string questionPlusGrandRang = "\n \t Plus grand rang ? : ";
inline const std::string questionMinorant = "\n \n \t Minorant ? : ";
inline const std::string questionMajorant = "\n \n \t Majorant ? : ";
inline const std::string questionDifference =
    "\n \n \t Difference entre les nombres premiers consecutifs cherches ? : ";
inline const std::string questionMinimum =
    " \n \n \t Minimum de nombres premiers consecutifs pour que l'affichage ait lieu ? : ";

/// Printed between the two questions of a range of ranks or of values.
inline const std::string entreDeuxQuestions = " \n  ";
/// Printed before the entries of [3] and [4]; twice before the runs of [5].
inline const std::string avantListe = " \n \n ";

inline std::string enTeteSerie(std::int64_t numero) { return " \n    " + nb(numero) + "  :  "; }

}  // namespace textes

#endif
