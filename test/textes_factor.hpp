/// @file  textes_factor.hpp
/// @brief Texts of the factorisation screen and of the range listing, typed from the
///        design, for the end-to-end tests to compose expected outputs.
#ifndef PREMIERS_TEST_TEXTES_FACTOR_HPP
#define PREMIERS_TEST_TEXTES_FACTOR_HPP

#include <string>

namespace textes_factor {

// Factorisation.
inline const std::string banniere =
    "\n" + std::string(107, '_') +
    " \n \n \t *****  DECOMPOSITION D'UN ENTIER N EN FACTEURS PREMIERS.  ***** ";
inline const std::string questionN = " \n \n \n \t N ? : ";
inline const std::string debutResultat = " \n \n \t ";
inline const std::string estPremier = "  est un nombre premier. ";
inline const std::string egal = " =  ";
inline const std::string fois = " X ";
inline const std::string nouvelleValeur = "\n \n \t Nouvelle valeur de N ? Oui [1] , Non [0] : ";

// Range listing.
inline const std::string debutListe = " \n ";
inline const std::string limiteInferieure = "\n \t Limite inferieure ? : ";
inline const std::string entreLimites = " \n  ";
inline const std::string limiteSuperieure = "\n \t Limite superieure ? : ";
inline const std::string affichage =
    "\n \n \t Afficher,  [1] L'effectif seulement / [0] Toute la liste : ? ";
inline const std::string entete = " \n \n \t  Entre ces limites, les nombres premiers sont : ";
inline std::string unPremier(long long p) {
  std::string s = " ";
  s += std::to_string(p);
  s += " , ";
  return s;
}
inline std::string ligneCompte(long long n) {
  return " \n \n \t  Il y a  " + std::to_string(n) +
         "  nombres premiers entre ces limites. \n \n \n ";
}

}  // namespace textes_factor

#endif
