/// @file  messages.cpp
/// @brief The store's messages put together from the table's texts.
#include "store/format/messages.hpp"

#include "base/causes.hpp"
#include "base/tailles.hpp"

namespace premiers {

// Builds the store's user-facing French texts and throws the exceptions that carry some of them.
// Error numbers become words through causeErreur and sizes through tailleLisible; callers supply
// the facts. Many functions return fragments, not sentences: some begin with " ; " or " puis ", so
// the order in which they are appended decides whether the result reads correctly. In this
// constructor, a non-null cure selects the ending that says nothing was written; otherwise statut
// selects the advice. The bare finding, the status, the error number and the cure are also kept as
// fields beside the full text.
stock_inutilisable::stock_inutilisable(const std::string& raison, int statut, int err, const char* cure)
    : erreur_stock(raison +
                   (cure ? " ; le programme s'arrete sans rien y ecrire : " + std::string(cure) +
                                 ", puis relancez-le."
                           : " ; le stock reste coherent (NN1.txt ne compte que des nombres premiers "
                             "entierement ecrits dans liste1.txt) ; le programme s'arrete : " +
                                 (statut == statutStockOccupe
                                      ? std::string("fermez l'autre programme, puis relancez celui-ci.")
                                  : statut == statutNonRegulier
                                      ? std::string("remettez a sa place un fichier ordinaire (ou "
                                                    "supprimez ce qui l'occupe), puis relancez-le.")
                                      : std::string("liberez de la place ou retablissez les droits "
                                                    "sur le repertoire et ses fichiers, puis "
                                                    "relancez-le."))),
                   Suite::Arreter, statut),
      constat(raison),
      code(statut),
      erreur(err),
      remede(cure) {}

std::string messageStockEndommage(const std::string& constat) {
  // The text promises a repair and a return to the menu, so it suits only errors after which the
  // program really does both.
  return "le stock de nombres premiers est endommage (" + constat +
         ") ; il est repare a partir de liste1.txt, qui fait foi, et le menu revient : vous "
         "pouvez relancer votre demande.";
}

// The error number is an argument rather than errno read here, because building the strings may
// allocate and change errno.
std::string ecritureImpossible(const char* fichier, int err) {
  return std::string("ecriture impossible dans ") + fichier + " (" + causeErreur(err) + ")";
}

// Never returns normally, so a caller needs no fallback after it.
void ecritureEchouee(const char* fichier, int err) {
  throw stock_inutilisable(ecritureImpossible(fichier, err), statutStockInutilisable, err);
}

std::string ouvertureImpossible(const char* fichier, int err) {
  return std::string(fichier) + " ne peut pas etre ouvert (" + causeErreur(err) + ")";
}

std::string lectureImpossible(const char* fichier, int err) {
  return std::string(fichier) + " ne peut pas etre lu (" + causeErreur(err) + ")";
}

std::string verrouImpossible(const char* fichier, int err) {
  return std::string(fichier) + " ne peut pas etre verrouille (" + causeErreur(err) + ")";
}

// Passing repartir as the cure selects the ending that says nothing was written, so this must be
// thrown before any write. The status then serves as the code only: its own advice in the
// constructor is not reached.
void listeRefusee(const char* constat) { throw stock_inutilisable(constat, statutNonRegulier, 0, repartir); }

// Throws the base erreur_stock without Suite::Arreter, so a handler for stock_inutilisable alone
// does not catch it.
void stockEndommage(const std::string& constat) { throw erreur_stock(messageStockEndommage(constat)); }

std::string dommage::entreeInattendue(i64 rang) {
  return "l'entree de rang " + std::to_string(rang) + " de liste1.txt n'est pas un nombre premier attendu";
}


namespace croissance {

namespace {
// The line's beginning: whether the list was extended, and how far.
std::string commencement(Debut debut, const Etendue& etendue) {
  // etendue is read only for Prolongee. PasProlongee leaves the switch for the last return, which
  // also gives a value without a case a valid beginning.
  switch (debut) {
    case Debut::RienCalcule: return "rien n'a ete calcule : ";
    case Debut::Prolongee:
      return "liste1.txt a ete prolongee jusqu'a " + std::to_string(etendue.compte) +
             " nombres premiers (" + tailleLisible(etendue.taille) + "), pas au-dela : ";
    case Debut::PasProlongee: break;
  }
  return "liste1.txt n'a pas ete prolongee : ";
}

// "elle aurait atteint 1,5 Gio" after the list's beginning; "liste1.txt aurait atteint"
// after a command refused at once.
std::string atteinte(Debut debut, bool exact, const std::string& taille) {
  // When exact is false, the size is only a lower bound, hence "au moins".
  return std::string(debut == Debut::RienCalcule ? "liste1.txt aurait atteint " : "elle aurait atteint ") +
         (exact ? "" : "au moins ") + taille;
}

// Two sizes that the units would write alike although they differ are followed by their
// bytes, so that the line never reads "au moins 100 Mio, ... au plus 100 Mio".
void distinguer(std::string& texteA, i64 a, std::string& texteB, i64 b) {
  // Equal sizes stay as they are, since their bytes would tell nothing more. If 104857600 and
  // 104857601 both read "100 Mio", each gets its own byte count in parentheses.
  if (a == b || texteA != texteB) return;
  texteA += " (" + std::to_string(a) + " octets)";
  texteB += " (" + std::to_string(b) + " octets)";
}
}  // namespace

std::string refus(Debut debut, const Etendue& etendue, bool exact, i64 tailleVisee, i64 permise, Raison raison) {
  std::string visee = tailleLisible(tailleVisee), permis = tailleLisible(permise);
  if (raison != Raison::TailleMaxInvalide) distinguer(visee, tailleVisee, permis, permise);  // else permis unsaid
  // visee is copied into the line here, so distinguer must have run before; a later change to it
  // would not show.
  const std::string ligne = commencement(debut, etendue) + atteinte(debut, exact, visee);
  switch (raison) {
    case Raison::Place: return ligne + ", et la place disponible lui permet au plus " + permis + ".";
    case Raison::TailleFichier: return ligne + ", et la taille de fichier permise au programme est de " + permis + ".";
    case Raison::TailleMax: return ligne + ", et PREMIERS_TAILLE_MAX lui permet au plus " + permis + ".";
    case Raison::TaillePrevue:
      // The count is written out in the text while permis comes from the caller: a new planned
      // size has to be changed in both places.
      return ligne + ", et une question la fait grandir au plus jusqu'a la taille prevue du stock, " + permis +
             " (150000000 nombres premiers ; PREMIERS_TAILLE_MAX peut la changer).";
    case Raison::TailleMaxInvalide:
      return ligne + ", et PREMIERS_TAILLE_MAX, qui n'est pas une taille, ne permet aucune croissance.";
  }
  // A reason without a case above still gives a finished sentence, only without the limit.
  return ligne + ".";
}

std::string refusAuDela(Debut debut, const Etendue& etendue) { return commencement(debut, etendue) + auDela; }

// With RienCalcule and exact false this reads "rien n'a ete calcule : le stock ne peut pas etre
// ecrit (...) ; liste1.txt aurait atteint au moins ...". Only one size is shown, so distinguer is
// not needed.
std::string refusFige(Debut debut, const Etendue& etendue, const std::string& raison, bool exact,
                      i64 tailleVisee) {
  return commencement(debut, etendue) + "le stock ne peut pas etre ecrit (" + raison + ") ; " +
         atteinte(debut, exact, tailleLisible(tailleVisee)) + ".";
}

std::string grandeCroissance(i64 depuis, i64 tailleAvant, i64 jusqua, i64 tailleApres) {
  return "liste1.txt est passee de " + std::to_string(depuis) + " nombres premiers (" +
         tailleLisible(tailleAvant) + ") a " + std::to_string(jusqua) + " nombres premiers (" +
         tailleLisible(tailleApres) + ").";
}

}  // namespace croissance

namespace reparation {

namespace {
std::string texte(i64 n) { return std::to_string(n); }
// French keeps the singular for 0 and 1: "0 octet", "1 octet", "2 octets". From 1024 on, the
// readable size replaces the exact count.
std::string octets(i64 n) { return n < 1024 ? texte(n) + (n > 1 ? " octets" : " octet") : tailleLisible(n); }
// The offset is printed as given, not derived from the rank, so callers must pass a matching pair.
std::string ou(i64 rang, i64 octet) {
  return "l'entree de rang " + texte(rang) + " de liste1.txt (octet " + texte(octet) + ")";
}
// Begins by closing the parenthesis that sansEcrire and coupeImpossible open before their reason;
// used alone it would be unbalanced.
std::string cetteExecution(i64 n) {
  return ") : cette execution n'utilise que les " + texte(n) +
         " premiers nombres premiers de liste1.txt, sans rien ecrire.";
}
}  // namespace

// attendu is 0 or less when the right prime is not known. Rank 4, byte 6, read 9, expected 7 gives
// "l'entree de rang 4 de liste1.txt (octet 6) valait 9 au lieu de 7".
std::string entreeFausse(i64 rang, i64 octet, i64 lu, i64 attendu) {
  if (attendu > 0) return ou(rang, octet) + " valait " + texte(lu) + " au lieu de " + texte(attendu);
  return ou(rang, octet) + " valait " + texte(lu) + ", qui n'est pas le nombre premier de ce rang";
}
std::string entreeIllisible(i64 rang, i64 octet) { return ou(rang, octet) + " etait illisible"; }
std::string finIncomplete(i64 n) {
  return "liste1.txt finissait par une entree incomplete (" + octets(n) + ")";
}
// compte and dernier are ignored when the header is unreadable, so they need not hold anything
// meaningful then.
std::string enteteAvant(bool lisible, i64 compte, i64 dernier) {
  if (!lisible) return "NN1.txt etait illisible";
  return "NN1.txt comptait " + texte(compte) + " nombres premiers (dernier " + texte(dernier) + ")";
}
// "juste avant" refers to the entry named by the text before it, so this must follow a description
// of the fault. n counts the bytes removed, not those left.
std::string coupe(i64 n) { return " ; liste1.txt est coupe juste avant (" + octets(n) + " retires)"; }
// Continues coupe's clause, whose subject is liste1.txt: "... est coupe juste avant (12 octets
// retires) puis recalcule par le crible jusqu'au rang 25 (dernier 97)".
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
// avant must name NN1.txt and come without a full stop, as enteteAvant's text does: "il" refers
// back to it.
std::string enteteMaintenant(const std::string& avant, i64 compte, i64 dernier) {
  return avant + ", il en compte maintenant " + texte(compte) + " (dernier " + texte(dernier) + ")";
}
// Announces that the run writes nothing more, so the caller has to hold to that afterwards.
std::string enteteNonReecrit(const std::string& raison) {
  return " ; NN1.txt n'a pas pu etre reecrit (" + raison + "), cette execution n'ecrit plus rien";
}
// n is the number of leading entries the run may still use; the text tells the user that it goes
// no further.
std::string sansEcrire(const std::string& raison, i64 n) {
  return " ; le stock ne peut pas etre repare (" + raison + cetteExecution(n);
}
std::string coupeImpossible(const std::string& raison, i64 n) {
  return " ; liste1.txt ne peut pas etre coupe (" + raison + cetteExecution(n);
}
// Gives no usable count, unlike coupeImpossible: with a fault at the very start there is no
// beginning of the list to go on with.
std::string fausseDesLeDebut(const std::string& raison) {
  return "liste1.txt est faux des son debut et ne peut pas etre reecrit (" + raison + ")";
}

}  // namespace reparation

namespace inscription {

std::string listeALaLimite(i64 limite) {
  return "liste1.txt a atteint la taille maximale de fichier permise au programme (" + tailleLisible(limite) + ")";
}
// raison lands inside parentheses, so it must be a fragment without a final full stop, such as
// listeALaLimite's text.
std::string croissanceImpossible(const std::string& raison) {
  return "le stock ne peut pas etre ecrit (" + raison +
         ") : liste1.txt n'est pas prolonge, la demande s'arrete la.";
}

}  // namespace inscription

namespace croissance {

namespace {
// The value between quotes, one line whatever it holds (empty, spaces, control bytes).
std::string valeurVisible(const char* valeur) {
  std::string v = "\"";
  // The cast keeps bytes from 0x80 up, as in accented UTF-8 letters, from being negative where
  // char is signed and turning into '?'. A value of 10, a newline and M shows as "10?M". valeur
  // must be a non-null, terminated string.
  for (const char* c = valeur; *c != '\0'; ++c)
    v += static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f ? '?' : *c;
  return v + "\"";
}
constexpr const char* pasUneTaille = " n'est pas une taille (des octets, suivis ou non de K, M, G ou T)";
}  // namespace

// The run goes on with growth disabled, whereas tailleMaxInvalideRemplir reports a command that
// stops before changing anything.
std::string tailleMaxInvalide(const char* valeur) {
  return "PREMIERS_TAILLE_MAX=" + valeurVisible(valeur) + pasUneTaille +
         " ; liste1.txt ne sera pas prolongee pendant cette execution.";
}

std::string tailleMaxInvalideRemplir(const char* valeur) {
  return "PREMIERS_TAILLE_MAX=" + valeurVisible(valeur) + pasUneTaille +
         " ; corrigez-la ou retirez-la, rien n'a ete modifie.";
}

// The limit is 2^63 - 1, the largest i64, written as text: it must follow i64 if that type ever
// changes.
std::string rangTropGrand(i64 rang) {
  return "le nombre premier de rang " + std::to_string(rang) +
         " depasse 9223372036854775807, le plus grand entier que le programme sait traiter.";
}

std::string calculInterrompu(const std::string& constat, i64 dernier) {
  return constat + " ; le calcul s'arrete au nombre premier " + std::to_string(dernier) + ".";
}

}  // namespace croissance

std::string demarrage::sansRepertoire(int err) {
  return "le repertoire courant ne peut pas etre ouvert (" + causeErreur(err) +
         ") ; le programme s'arrete sans rien modifier.";
}

// Begins with " ; " because it completes a finding already stated, and gives the same remedy as
// listeRefusee.
std::string demarrage::pasUneListe() {
  return std::string(" ; le programme s'arrete sans rien ecrire : ") + repartir + ".";
}

// Ends with a newline, as does the other remplissage text, while the demarrage texts leave it to
// their caller.
std::string remplissage::sansRepertoire(int err) {
  return "le repertoire courant ne peut pas etre ouvert (" + causeErreur(err) +
         ") ; rien n'a ete modifie.\n";
}

std::string remplissage::pasUneListe() { return std::string(" ; rien n'a ete modifie : ") + repartir + ".\n"; }

}  // namespace premiers
