/// @file  messages.hpp
/// @brief The store's exceptions and the table of its messages (damage found while a
///        feature runs, failed writes, the lock, the ceiling 2^63 - 1): each text once.
#ifndef PREMIERS_MESSAGES_HPP
#define PREMIERS_MESSAGES_HPP

#include "base/entiers.hpp"
#include "base/statuts.hpp"

#include "base/erreur.hpp"

#include <stdexcept>
#include <string>

namespace premiers {

/// A store found damaged while a feature runs. what() is the French line for standard
/// error after the program's name and " : ", cure included. The menu dispatch catches it,
/// prints it, repairs the store from the list and shows the menu again.
struct erreur_stock : erreur {
  explicit erreur_stock(const std::string& ligne, Suite suite = Suite::Reparer, int statut = 0)
      : erreur(ligne, suite, statut) {}
};

/// A store this program can no longer use safely: a write that fails (disk full, missing
/// rights), a list that cannot be read, a lock taken by another program. The store is left
/// consistent; the program prints the message and ends with status code. constat is the
/// reason, what() the line for standard error after the program's name and " : ".
struct stock_inutilisable : erreur_stock {
  /// cure, when given, is what the line ends with instead of the status's own cure.
  stock_inutilisable(const std::string& raison, int statut = statutStockInutilisable, int err = 0,
                     const char* cure = nullptr);
  std::string constat;
  int code;
  int erreur;          // the errno of the failed write, 0 when none
  const char* remede;  // the cure given, or nullptr
};

/// The French message for a store found damaged while a feature runs, naming the cure.
std::string messageStockEndommage(const std::string& constat);

/// Throws erreur_stock with the message for this finding.
[[noreturn]] void stockEndommage(const std::string& constat);

/// What was found damaged, for messageStockEndommage.
namespace dommage {
inline constexpr const char* diviseurManquant = "liste1.txt s'arrete avant le diviseur attendu";
inline constexpr const char* moinsQueLEntete =
    "liste1.txt contient moins de nombres premiers que NN1.txt n'en compte";
inline constexpr const char* finDifferente =
    "le dernier nombre de liste1.txt n'est pas celui que NN1.txt annonce";
inline constexpr const char* enteteImpossible = "NN1.txt ne decrit pas une liste de nombres premiers";
inline constexpr const char* dernierPair =
    "le dernier nombre premier de NN1.txt n'est pas un nombre premier impair";
inline constexpr const char* ouvertureListe = "le fichier liste1.txt ne peut pas etre ouvert";
inline constexpr const char* entreeIllisible = "une entree de liste1.txt est illisible";
inline constexpr const char* listePlusCourte = "liste1.txt est plus court que NN1.txt ne l'indique";
inline constexpr const char* listeRaccourcie = "liste1.txt a ete raccourci pendant sa lecture";
/// The record of this rank is not a prime where it should be one.
std::string entreeInattendue(i64 rang);
}  // namespace dommage

/// "ecriture impossible dans <fichier> (<cause>)", for stock_inutilisable.
std::string ecritureImpossible(const char* fichier, int err);

/// Throws stock_inutilisable for a write of fichier that failed with err.
[[noreturn]] void ecritureEchouee(const char* fichier, int err);

/// "<fichier> ne peut pas etre ouvert (<cause>)", "<fichier> ne peut pas etre lu
/// (<cause>)": a store file there that cannot be used for another reason than its
/// absence, which is no damage and is never repaired.
std::string ouvertureImpossible(const char* fichier, int err);
std::string lectureImpossible(const char* fichier, int err);
/// "<fichier> ne peut pas etre verrouille (<cause>)": a lock the file system refuses.
std::string verrouImpossible(const char* fichier, int err);

/// Reasons of a store that cannot be used, for stock_inutilisable.
inline constexpr const char* lectureListeImpossible = "liste1.txt ne peut pas etre lu";
/// A store file that is a FIFO, a device, a directory: never opened.
inline constexpr const char* listeNonOrdinaire =
    "liste1.txt n'est pas un fichier ordinaire (tube, peripherique ou repertoire a sa place)";
inline constexpr const char* enteteNonOrdinaire =
    "NN1.txt n'est pas un fichier ordinaire (tube, peripherique ou repertoire a sa place)";
/// A liste1.txt that is not a list, or a link to nothing: never written, nothing created.
inline constexpr const char* listePasUneListe =
    "liste1.txt n'est pas une liste de nombres premiers (il ne commence pas par \"2 3 \")";
inline constexpr const char* listeLienVersRien =
    "liste1.txt est un lien symbolique vers un fichier qui n'existe pas";
/// The cure of both.
inline constexpr const char* repartir =
    "deplacez ou supprimez liste1.txt (supprimer NN1.txt ne suffit pas) pour repartir d'un "
    "stock neuf";
/// The working directory, the store's, removed while the program ran: nothing to repair
/// from, nowhere to write; its one line (status statutStockInutilisable) ends the program.
inline constexpr const char* repertoireDisparu =
    "le repertoire du stock a ete supprime pendant que le programme tournait : liste1.txt et "
    "NN1.txt n'existent plus et ne peuvent pas y etre recrees, le stock n'est pas repare";
inline constexpr const char* recreerRepertoire = "recreez le repertoire (ou placez-vous dans un autre)";
/// Throws stock_inutilisable (statutNonRegulier) for one of them, its cure repartir.
[[noreturn]] void listeRefusee(const char* constat);
/// The list is locked by another program that reached it by another path.
inline constexpr const char* listeVerrouillee =
    "un autre programme premiers utilise deja liste1.txt par un autre chemin (la liste est "
    "verrouillee ; un lien la partage avec un autre repertoire)";

/// The next prime would pass 2^63 - 1.
inline constexpr const char* plafondAtteint =
    "le nombre premier suivant depasse 9223372036854775807, le plus grand entier que le "
    "programme sait traiter.";

/// Growth within the disk's means (store/croissance/croissance.hpp): lines on standard
/// error. A computation that failed is in base/echecs.hpp.
namespace croissance {
/// How a refusal line begins: the question had not extended the list, it had extended it
/// (and the line says how far), or a command is refused before it showed anything.
enum class Debut { PasProlongee, Prolongee, RienCalcule };
/// The list when the refusal is said: the count the question began with, its count and
/// size now.
struct Etendue {
  i64 depart = 0;
  i64 compte = 0;
  i64 taille = 0;
};
inline constexpr const char* auDela = "il aurait fallu des nombres premiers au-dela de 9223372036854775807.";
/// What sets the allowed size.
enum class Raison { Place, TailleFichier, TailleMax, TaillePrevue, TailleMaxInvalide };
/// The whole line for a growth to tailleVisee bytes (a lower bound unless exact) when
/// permise bytes are allowed, raison saying by what.
std::string refus(Debut debut, const Etendue& etendue, bool exact, i64 tailleVisee, i64 permise, Raison raison);
/// The same for a growth that would need primes beyond 2^63 - 1.
std::string refusAuDela(Debut debut, const Etendue& etendue);
/// The same when the store cannot be written at all in this run (raison says why).
std::string refusFige(Debut debut, const Etendue& etendue, const std::string& raison, bool exact,
                      i64 tailleVisee);
/// A question that grew the list by more than 64 MiB: from depuis primes (tailleAvant
/// bytes) to jusqua primes (tailleApres bytes).
std::string grandeCroissance(i64 depuis, i64 tailleAvant, i64 jusqua, i64 tailleApres);
/// PREMIERS_TAILLE_MAX that is not a size: the start-up warning of premiers, and the
/// refusal of premiers-remplir (without the trailing newline).
std::string tailleMaxInvalide(const char* valeur);
std::string tailleMaxInvalideRemplir(const char* valeur);
/// [=K] beyond the rank of the largest prime below 2^63.
std::string rangTropGrand(i64 rang);
/// An append that failed during a command of the calculation screen.
std::string calculInterrompu(const std::string& constat, i64 dernier);
}  // namespace croissance

/// The start-up check with the seal and the repair (store/sante/reparation.hpp): the pieces of
/// its one line on standard error, what was wrong, then what was done.
namespace reparation {
inline constexpr const char* repare = "stock repare : ";
inline constexpr const char* sansDeuxTrois = "liste1.txt ne commencait pas par \"2 3 \"";
/// The entry of this rank, at this byte offset, read as lu where attendu was due (0:
/// beyond the check), or unreadable.
std::string entreeFausse(i64 rang, i64 octet, i64 lu, i64 attendu);
std::string entreeIllisible(i64 rang, i64 octet);
/// The list ends inside an entry of n bytes.
std::string finIncomplete(i64 n);
/// What NN1.txt held: unreadable, or its count and last prime.
std::string enteteAvant(bool lisible, i64 compte, i64 dernier);
inline constexpr const char* reecritDepuisDeuxTrois = " ; liste1.txt est reecrit depuis \"2 3 \"";
inline constexpr const char* retiree = ", elle est retiree";
/// Cut before the wrong entry: n bytes gone.
std::string coupe(i64 n);
/// Written again by the sieve up to this rank and prime, and after what.
std::string recalcule(i64 compte, i64 dernier);
inline constexpr const char* selonEntete = ", le compte de NN1.txt";
inline constexpr const char* selonTaille = ", ce que sa taille contenait";
inline constexpr const char* selonPlace = ", autant que la place le permet";
/// The header's count, sound or not, is beyond the room.
std::string enteteHorsPlace(i64 compte);
std::string enteteJuste(i64 compte, i64 dernier);
/// The header before, and what it counts now.
std::string enteteMaintenant(const std::string& avant, i64 compte, i64 dernier);
std::string enteteNonReecrit(const std::string& raison);
/// Why a repair gave up: someone else kept changing the list.
inline constexpr const char* changeePendant = "liste1.txt change pendant sa reparation";
/// Nothing can be written (raison): this run uses the first n primes of the list only.
std::string sansEcrire(const std::string& raison, i64 n);
std::string coupeImpossible(const std::string& raison, i64 n);
/// Not a single entry to keep, and nothing can be written.
std::string fausseDesLeDebut(const std::string& raison);
inline constexpr const char* disparue =
    "liste1.txt a disparu : les deux fichiers du stock sont reinitialises (liste1.txt \"2 3 \", "
    "NN1.txt \"2 3\").";
inline constexpr const char* disparueFige = "liste1.txt a disparu et ne peut pas etre recree";
}  // namespace reparation

/// Why the store cannot be written (store/fichiers/inscription.hpp), and a growth it then refuses.
namespace inscription {
inline constexpr const char* systemeLectureSeule =
    "le systeme de fichiers du repertoire courant est en lecture seule";
/// liste1.txt is a link to a file on another file system, which is read-only.
inline constexpr const char* listeLectureSeule =
    "le systeme de fichiers qui contient liste1.txt est en lecture seule";
inline constexpr const char* repertoireFige =
    "le repertoire courant ne peut pas etre ecrit (droits insuffisants)";
inline constexpr const char* listeFigee = "liste1.txt ne peut pas etre ecrit (droits insuffisants)";
inline constexpr const char* enteteFige = "NN1.txt ne peut pas etre ecrit (droits insuffisants)";
/// The list has reached the file-size limit of the process.
std::string listeALaLimite(i64 limite);
/// A growth refused in read-only use (raison: why the store cannot be written).
std::string croissanceImpossible(const std::string& raison);
}  // namespace inscription

/// The start-up check's lines on standard error, when it ends the program.
namespace demarrage {
inline constexpr const char* occupe =
    "un autre programme premiers utilise deja le stock de ce repertoire (le repertoire est "
    "verrouille) ; fermez-le avant d'en lancer un second. Rien n'a ete modifie.";
/// The current directory cannot be opened (err: why).
std::string sansRepertoire(int err);
inline constexpr const char* nonOrdinaire = " ; le programme s'arrete sans l'ouvrir.";
/// After listeVerrouillee.
inline constexpr const char* listeOccupee =
    " ; fermez-le avant d'en lancer un second. Rien n'a ete modifie.";
/// After listePasUneListe or listeLienVersRien.
std::string pasUneListe();
/// After a store file that cannot be opened or read (ouvertureImpossible...).
inline constexpr const char* sansRienModifier = " ; le programme s'arrete sans rien modifier.";
/// The store cannot be written (after the reason): it is read only.
inline constexpr const char* lectureSeule =
    " : le stock est lu sans etre ecrit, liste1.txt ne sera pas prolonge.";
/// A file is missing and the store cannot be written (after the reason).
inline constexpr const char* incompletEtFige =
    " : le stock est incomplet et ne peut pas etre ecrit ; le programme s'arrete sans rien "
    "modifier.";
/// After the reason of a stock_inutilisable.
inline constexpr const char* arret = " ; le programme s'arrete.";
}  // namespace demarrage

/// premiers-remplir's lines about the store.
namespace remplissage {
inline constexpr const char* occupe =
    "un programme premiers utilise deja le stock de ce repertoire "
    "(le repertoire est verrouille) ; rien n'a ete modifie.\n";
/// The current directory cannot be opened (err: why).
std::string sansRepertoire(int err);
/// After a store file that is not a regular file (listeNonOrdinaire, enteteNonOrdinaire),
/// the list locked by another program (listeVerrouillee), a file that cannot be opened.
inline constexpr const char* rienModifie = " ; rien n'a ete modifie.\n";
/// After listePasUneListe or listeLienVersRien.
std::string pasUneListe();
}  // namespace remplissage

}  // namespace premiers

#endif
