/// @file  messages.cpp
/// @brief The store's messages put together from the table's texts.
#include "store/messages.hpp"

namespace premiers {

namespace {

// The first letter in capitals, for a reason that opens a sentence.
std::string phrase(const std::string& texte) {
  std::string s = texte;
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

}  // namespace

stock_inutilisable::stock_inutilisable(const std::string& raison, int statut)
    : erreur_stock(" \n \n \t  " + phrase(raison) +
                   ". \n \t  Le stock reste coherent : NN1.txt ne compte que des nombres premiers "
                   "entierement ecrits dans liste1.txt. \n \t  Le programme s'arrete ; " +
                   (statut == statutStockOccupe
                        ? std::string("fermez l'autre programme, puis relancez celui-ci. \n ")
                        : std::string("liberez de la place ou retablissez les droits sur le "
                                      "repertoire et ses fichiers, puis relancez-le. \n "))),
      constat(raison),
      code(statut) {}

std::string messageStockEndommage(const std::string& constat) {
  return " \n \n \t  Le stock de nombres premiers est endommage : " + constat +
         ". \n \t  Le programme le repare a partir de liste1.txt, qui fait foi, puis revient "
         "au menu : vous pouvez relancer votre demande. \n ";
}

void stockEndommage(const std::string& constat) { throw erreur_stock(messageStockEndommage(constat)); }

std::string dommage::entreeInattendue(i64 rang) {
  return "l'entree de rang " + std::to_string(rang) + " de liste1.txt n'est pas un nombre premier attendu";
}

std::string remplissage::ecritureImpossible() {
  return " \n \n \t  " + phrase(ecritureListeImpossible) + ". ";
}

namespace croissance {

std::string refus(bool auDelaDuPlafond, bool exact, i64 tailleVisee, i64 permise) {
  std::string ligne = debut;
  if (auDelaDuPlafond)
    ligne += auDela;
  else
    ligne += std::string(atteint) + (exact ? "" : auMoins) + std::to_string(tailleVisee) + octets;
  return ligne + permis + std::to_string(permise) + fin;
}

std::string refusFige(const std::string& raison, bool exact, i64 tailleVisee) {
  return std::string(debut) + "le stock ne peut pas etre ecrit (" + raison + ") ; " + atteint +
         (exact ? "" : auMoins) + std::to_string(tailleVisee) + fin;
}

std::string tailleMaxIgnoree(const char* valeur) {
  return std::string("premiers : PREMIERS_TAILLE_MAX=") + valeur +
         " n'est pas une taille (octets, suffixe K, M, G ou T permis) ; elle est ignoree.";
}

std::string rangTropGrand(i64 rang) {
  return "premiers : le nombre premier de rang " + std::to_string(rang) +
         " depasse 9223372036854775807, le plus grand entier que le programme sait traiter.";
}

std::string calculInterrompu(const std::string& constat, i64 dernier) {
  return "premiers : " + constat + " ; le calcul s'arrete au nombre premier " + std::to_string(dernier) + ".";
}

std::string calculEchoue(const char* bibliotheque, const std::string& texte) {
  return std::string("premiers : le calcul n'a pas abouti (bibliotheque ") + bibliotheque + " : " + texte + ").";
}

}  // namespace croissance

}  // namespace premiers
