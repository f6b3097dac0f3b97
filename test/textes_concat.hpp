/// @file  textes_concat.hpp
/// @brief Texts of the concatenation screens, typed from the design, and helpers that
///        compose the expected dialogue of an analysis.
#ifndef PREMIERS_TEST_TEXTES_CONCAT_HPP
#define PREMIERS_TEST_TEXTES_CONCAT_HPP

#include <string>
#include <vector>

namespace textes {

/// The concatenation menu and its prompt, printed again after every analysis.
inline const std::string menuConcat =
    std::string(" \n \n \t  *****  CONCATENATIONS DE NOMBRES PREMIERS  ***** : ") +
    "\n \n \t Que voulez-vous faire ? : \n " +
    "\n \n \t \t [1] - Savoir si un nombre N est une concatenation de nombres premiers " +
    "\n \n \t \t [2] - Trouver tous ces nombres N quelconques, compris entre 2 valeurs ? " +
    "\n \n \t \t [3] - Trouver tous ces nombres N premiers, compris entre 2 valeurs ? " +
    "\n \n \t \t [0] - Revenir au debut du programme ? " +
    "\n \n \n \t Quel est votre choix ? : ";

// Decompositions of one number.
inline const std::string questionN = " \n \n \n \t N ? : ";
inline const std::string pour = "\n  Pour  ";
inline const std::string effectif = " \n \n \t  Effectif des concanetations differentes possibles = ";
inline const std::string finEffectif =
    " \n \n \t  Un nombre premier est comptabilise comme une concanetation de lui meme. \n \n ";
inline const std::string nouvelleValeur = "\n \n \t Nouvelle valeur de N ? Oui [1] , Non [0] : ";

// Search between bounds.
inline const std::string limiteInf = "\n \t Limite inferieure ? : ";
inline const std::string entreLimites = " \n  ";
inline const std::string limiteSup = "\n \t Limite superieure ? : ";
inline const std::string afficher =
    "\n \n \t  Afficher,  [1] L'effectif seulement / [0] Toute la liste : ? ";
inline const std::string entre = " \n \n \t Entre ";
inline const std::string et = " et ";
inline const std::string conviennent = "   les  nombres qui convienent sont : ";
inline const std::string ilYA = " \n \n \t Il y a  ";
inline const std::string nombres = "  nombres ";
inline const std::string finPremiers =
    " premiers de ce type, chacun etant la concatenation d'au moins 2 autres.\n ";
inline const std::string finQuelconques = "de ce type. \n ";
inline const std::string crochets =
    std::string(" \n \t Entre crochet apres chaque nombre : l'effectif des concanetations differentes possibles. ") +
    " \n \t Un nombre premier etant comptabilise comme une concanetation de lui meme. \n \n  ";

/// One decomposition: " ( ", each piece and " ", then ") ".
inline std::string groupe(const std::vector<std::string>& morceaux) {
  std::string s = " ( ";
  for (const std::string& m : morceaux) s += m + " ";
  return s + ") ";
}

/// The output of one analysis of N after its question, up to the question whether to go
/// on (included).
inline std::string analyse(const std::string& n, const std::vector<std::vector<std::string>>& groupes) {
  std::string s = pour + n + " : ";
  for (const auto& g : groupes) s += groupe(g);
  return s + effectif + std::to_string(groupes.size()) + finEffectif + nouvelleValeur;
}

/// The three questions of the search, once.
inline const std::string questionsBornes = limiteInf + entreLimites + limiteSup + afficher;

/// The output of a search after its questions. liste holds "N[count]  " entries;
/// an empty debut means the count-only display.
inline std::string resultat(bool premiersSeuls, const std::string& debut, const std::string& fin,
                            const std::string& liste, long long total) {
  bool complet = !debut.empty();
  std::string s;
  if (complet) s += entre + debut + et + fin + conviennent + liste;
  s += ilYA + std::to_string(total) + nombres + (premiersSeuls ? finPremiers : finQuelconques);
  if (complet) s += crochets;
  return s;
}

}  // namespace textes

#endif
