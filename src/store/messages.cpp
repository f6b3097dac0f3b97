/// @file  messages.cpp
/// @brief The store's messages put together from the table's texts.
#include "store/messages.hpp"

#include "state/causes.hpp"

namespace premiers {

// The closing advice depends on statut: one text for statutStockOccupe, one for statutNonRegulier,
// and the one about space and access rights for any other value. raison opens the message and is
// also kept alone in constat, so the cause can be read without the advice; it should be a clause
// with no final period, since " ; " follows it.
stock_inutilisable::stock_inutilisable(const std::string& raison, int statut, int err)
    : erreur_stock(raison +
                   " ; le stock reste coherent (NN1.txt ne compte que des nombres premiers "
                   "entierement ecrits dans liste1.txt) ; le programme s'arrete : " +
                   (statut == statutStockOccupe
                        ? std::string("fermez l'autre programme, puis relancez celui-ci.")
                    : statut == statutNonRegulier
                        ? std::string("remettez a sa place un fichier ordinaire (ou supprimez ce "
                                      "qui l'occupe), puis relancez-le.")
                        : std::string("liberez de la place ou retablissez les droits sur le "
                                      "repertoire et ses fichiers, puis relancez-le."))),
      constat(raison),
      code(statut),
      erreur(err) {}

// constat lands inside parentheses in mid-sentence, so it has to be a fragment without capital or
// period, as dommage::entreeInattendue builds it.
std::string messageStockEndommage(const std::string& constat) {
  return "le stock de nombres premiers est endommage (" + constat +
         ") ; il est repare a partir de liste1.txt, qui fait foi, et le menu revient : vous "
         "pouvez relancer votre demande.";
}

std::string causeEcriture(int err) { return causeErreur(err); }

// fichier is appended as a C string and must not be null.
std::string ecritureImpossible(const char* fichier, int err) {
  return std::string("ecriture impossible dans ") + fichier + " (" + causeEcriture(err) + ")";
}

// err serves twice: as words in the message, and as the raw number kept in the exception's erreur
// field.
void ecritureEchouee(const char* fichier, int err) {
  throw stock_inutilisable(ecritureImpossible(fichier, err), statutStockInutilisable, err);
}

// Never returns. Curseur::recharger relies on this: after an empty block, coming back would let
// suivante() read an entry that was not loaded.
void stockEndommage(const std::string& constat) { throw erreur_stock(messageStockEndommage(constat)); }

std::string dommage::entreeInattendue(i64 rang) {
  return "l'entree de rang " + std::to_string(rang) + " de liste1.txt n'est pas un nombre premier attendu";
}


namespace croissance {

// With auDelaDuPlafond set, auDela replaces the size reached, and both exact and tailleVisee are
// ignored. Otherwise exact = false puts auMoins before the number, marking it as a lower bound.
std::string refus(bool auDelaDuPlafond, bool exact, i64 tailleVisee, i64 permise, const char* parQuoi) {
  std::string ligne = debut;
  if (auDelaDuPlafond)
    ligne += auDela;
  else
    ligne += std::string(atteint) + (exact ? "" : auMoins) + std::to_string(tailleVisee) + octets;
  // permise is given in both cases. Nothing is added around parQuoi, so it must bring its own
  // spaces.
  return ligne + parQuoi + std::to_string(permise) + fin;
}

// No limit is quoted here, unlike in refus; fin comes straight after a number in both, so its text
// must read on from one.
std::string refusFige(const std::string& raison, bool exact, i64 tailleVisee) {
  return std::string(debut) + "le stock ne peut pas etre ecrit (" + raison + ") ; " + atteint +
         (exact ? "" : auMoins) + std::to_string(tailleVisee) + fin;
}

std::string memoireInsuffisante() { return "premiers : le calcul n'a pas abouti (memoire insuffisante)."; }

}  // namespace croissance

namespace reparation {

namespace {
std::string texte(i64 n) { return std::to_string(n); }
// The singular covers 0 as well as 1, as French wants: "0 octet", "1 octet", "2 octets".
std::string octets(i64 n) { return texte(n) + (n > 1 ? " octets" : " octet"); }
// Both arguments are i64, so the compiler does not notice a swap: rank first, then byte offset.
std::string ou(i64 rang, i64 octet) {
  return "l'entree de rang " + texte(rang) + " de liste1.txt (octet " + texte(octet) + ")";
}
// Begins by closing the parenthesis that sansEcrire and coupeImpossible open before raison, and
// ends the sentence with its period.
std::string cetteExecution(i64 n) {
  return ") : cette execution n'utilise que les " + texte(n) +
         " premiers nombres premiers de liste1.txt, sans rien ecrire.";
}
}  // namespace

// attendu of 0 or less means that the right value is not known. For example (4, 6, 8, 7) gives
// "l'entree de rang 4 de liste1.txt (octet 6) valait 8 au lieu de 7", while attendu = 0 only says
// that 8 is not the prime of that rank.
std::string entreeFausse(i64 rang, i64 octet, i64 lu, i64 attendu) {
  if (attendu > 0) return ou(rang, octet) + " valait " + texte(lu) + " au lieu de " + texte(attendu);
  return ou(rang, octet) + " valait " + texte(lu) + ", qui n'est pas le nombre premier de ce rang";
}
std::string entreeIllisible(i64 rang, i64 octet) { return ou(rang, octet) + " etait illisible"; }
std::string finIncomplete(i64 n) {
  return "liste1.txt finissait par une entree incomplete (" + octets(n) + ")";
}
// compte and dernier are ignored when lisible is false.
std::string enteteAvant(bool lisible, i64 compte, i64 dernier) {
  if (!lisible) return "NN1.txt etait illisible";
  return "NN1.txt comptait " + texte(compte) + " nombres premiers (dernier " + texte(dernier) + ")";
}
std::string coupe(i64 n) { return " ; liste1.txt est coupe juste avant (" + octets(n) + " retires)"; }
// Has no leading semicolon because it continues the clause of coupe: cut, then recomputed.
std::string recalcule(i64 compte, i64 dernier) {
  return " puis recalcule par le crible jusqu'au rang " + texte(compte) + " (dernier " + texte(dernier) + ")";
}
std::string enteteHorsPlace(i64 compte) {
  return " ; le compte de NN1.txt (" + texte(compte) +
         ") n'est pas atteint, faute de place (disque, taille de fichier permise ou "
         "PREMIERS_TAILLE_MAX)";
}
std::string enteteJuste(i64 compte, i64 dernier) {
  return " ; NN1.txt en compte bien " + texte(compte) + " (dernier " + texte(dernier) + ")";
}
// The "il" refers back to avant, whose subject must therefore be NN1.txt, as in both texts of
// enteteAvant.
std::string enteteMaintenant(const std::string& avant, i64 compte, i64 dernier) {
  return avant + ", il en compte maintenant " + texte(compte) + " (dernier " + texte(dernier) + ")";
}
std::string enteteNonReecrit(const std::string& raison) {
  return " ; NN1.txt n'a pas pu etre reecrit (" + raison + "), cette execution n'ecrit plus rien";
}
std::string sansEcrire(const std::string& raison, i64 n) {
  return " ; le stock ne peut pas etre repare (" + raison + cetteExecution(n);
}
std::string coupeImpossible(const std::string& raison, i64 n) {
  return " ; liste1.txt ne peut pas etre coupe (" + raison + cetteExecution(n);
}
std::string fausseDesLeDebut(const std::string& raison) {
  return "liste1.txt est faux des son debut et ne peut pas etre reecrit (" + raison + ")";
}

}  // namespace reparation

namespace inscription {

std::string listeALaLimite(i64 limite) {
  return "liste1.txt a atteint la taille maximale de fichier permise au programme (" +
         std::to_string(limite) + " octets)";
}
std::string raisonEcriture(int erreur) { return causeEcriture(erreur); }
std::string croissanceImpossible(const std::string& raison) {
  return "le stock ne peut pas etre ecrit (" + raison +
         ") : liste1.txt n'est pas prolonge, la demande s'arrete la.";
}

}  // namespace inscription

namespace croissance {

std::string tailleMaxIgnoree(const char* valeur) {
  return std::string("premiers : PREMIERS_TAILLE_MAX=") + valeur +
         " n'est pas une taille (octets, suffixe K, M, G ou T permis) ; elle est ignoree.";
}

// The limit is 2^63 - 1, the largest i64; the prime itself would not fit in one, so the message
// names its rank.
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
