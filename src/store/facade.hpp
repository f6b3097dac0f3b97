/// @file  facade.hpp
/// @brief The store as the features, the commands, the app and premiers-remplir see it:
///        the only store header they include (scripts/modules.py checks it). It includes
///        one inner header, the store's operations (store/croissance/stock.hpp: the stream
///        FluxListe, the header, the extension step, the walk Marche, the reader Lecteur),
///        and declares the rest, each with its contract.
#ifndef PREMIERS_FACADE_HPP
#define PREMIERS_FACADE_HPP

#include "arith/butee.hpp"
#include "base/entiers.hpp"
#include "base/erreur.hpp"
#include "store/croissance/stock.hpp"

#include <NTL/ZZ.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace premiers {

class Refus;

// ---- Reading ----

/// The entry of rank rang (1 to np), read at its offset and checked. Throws erreur_stock
/// when it is not a record of its rank's width.
i64 lireRang(FluxListe& flux, i64 rang);

/// Smallest rank in 1..np whose prime is at least borne, or np + 1 when none.
i64 premierRangAuMoins(FluxListe& flux, i64 borne);

/// Receives primes in increasing order, a block at a time.
using Rendu = std::function<void(const i64* premiers, std::size_t nombre)>;

/// Every prime of [debut, jusqua] to rendre (an empty rendre only counts), after the
/// store's growth to the walks' last trial prime of the odd numbers of the range; the
/// number of primes of the range. np and Npremnp must be the header just read.
i64 listerPremiersEntre(FluxListe& flux, i64 debut, i64 jusqua, const Rendu& rendre);

// ---- Growth within the disk's means ----

/// One question's growths (a screen's command, a factorised number, an analysis or a
/// search of the concatenations, a one-call command): at most one refusal line, said at
/// once or, for a question of many steps (differee), at its end with the list as the
/// question leaves it; at its end, one line when the list grew by more than 64 MiB.
class Question {
 public:
  explicit Question(bool differee = false);
  ~Question();
  Question(const Question&) = delete;
  Question& operator=(const Question&) = delete;

 private:
  friend struct AccesQuestion;
  std::unique_ptr<Refus> refus_;
};

/// Whether the list already holds every prime up to the stop (none counts as held):
/// nothing to grow.
bool stopTenu(const arith::DernierEssai& dernierEssai);

/// A growth on the side of an answer, up to a value: the list grown to every prime up to
/// the stop when the store's side means (free space, limits, the planned size) allow the
/// whole of it, the header rewritten; else the refusal said for q, the store as it is.
/// True when the store holds the stop afterwards.
bool grandirAuPremier(FluxListe& flux, const arith::DernierEssai& dernierEssai, Question& q);

/// The same up to a rank: a list of compte primes.
bool grandirAuRang(FluxListe& flux, i64 compte, Question& q);

/// The same over a range: to the last trial prime of the walks of the odd numbers of
/// [depart, jusqua] (depart odd, at least 5).
bool grandirSurIntervalle(FluxListe& flux, i64 depart, i64 jusqua, Question& q);

/// The same for a composite n above 2^64 whose smallest factor is unknown: the factor is
/// looked for only as far as the list may reach under the side means (a hard composite is
/// not factorised for ever), then the list grown to it; none found there: the refusal.
bool grandirAuPlusPetitFacteur(FluxListe& flux, const NTL::ZZ& n, Question& q);

/// [K] and [-K] judged before anything is computed, under the means of a growth the user
/// asks for: a list of compte primes, or one up to the first prime above borne. False when
/// the growth fits; else its refusal line, which says that nothing was computed, and true.
bool refuserAvantRangs(i64 compte);
bool refuserAvantValeur(i64 borne);

/// [=K] beyond the library's bound (a rank whose prime passes 2^63 - 1): its line, and
/// true; else false.
bool refuserRang(i64 rang);

/// [=K]'s way to a list of compte primes: true when the library answers first and the
/// growth (grandirAuRang) follows, because it does not fit the side means or is long;
/// false when the answer is computed prime by prime, the list growing as it goes.
bool parLaBibliotheque(i64 compte);

/// After an append of a question that failed (e: the disk filled meanwhile): the list kept
/// its whole entries, the line says where the computation stopped, and the store goes on
/// as its files hold it, flux opened again; read only for the rest of the run when the
/// header could not follow either. e again when there is nothing to go on from.
void reprendreApresAjout(const stock_inutilisable& e, std::unique_ptr<FluxListe>& flux);

// ---- Start, errors, end ----

/// The dialogue's start (and the commands' with --grandir): the signal handler, the
/// store's locks, its files checked and repaired, a store that cannot be used said and the
/// end (status 2, 3 or 5), read-only use said.
void verifierDemarrage();

/// The one handler of the dialogue's menu (dialogue) and of the commands: runs travail;
/// after Ctrl-C (the dialogue only), memory that ran out or an erreur, says the line and
/// does what comes next (Menu: the header read again in the dialogue; Renoncer: the
/// dialogue's counts put back; Reparer: the store repaired; Arreter: terminer). Returns 0,
/// or the status of a command that failed.
int reprendre(const std::function<void()>& travail, bool dialogue);

/// Runs programme (the dialogue, a command) and returns what it returns; an erreur that
/// reaches it ends the program through terminer.
int jusquAuBout(const std::function<int()>& programme);

/// The end after an error: its line, then the one way out with its status.
[[noreturn]] void terminer(const erreur& e);

/// After a screen stopped in the middle of a growth (Ctrl-C, or memory that ran out:
/// oublier, the store's memory then forgotten): NN1.txt made to count the list and read
/// again; a header that cannot be written ends the program.
void rattraperEntete(bool oublier);

/// Ends the program with statut, the store consistent and sealed (async-signal-safe).
[[noreturn]] void arreterProgramme(int statut) noexcept;

/// A write to standard output that failed (terminal/standard.hpp): its line, the end.
[[noreturn]] void sortieStandardEchouee(int erreur) noexcept;

/// Descriptor 0, 1 or 2 closed and /dev/null not opened in its place: said; status 3.
int descripteursImpossibles(const char* programme, int erreur);

// ---- The store's state and its check on demand (--etat, --verifier) ----

/// The store of the current directory as its files hold it, read without a lock or a
/// write.
struct BilanStock {
  bool liste = false, entete = false;  // liste1.txt and NN1.txt are there
  bool lisible = false;                // NN1.txt read by the header rules: compte, dernier
  std::string illisible;               // else why (its cause, or that it is no header)
  i64 compte = 0, dernier = 0;
  long long taille = -1;  // liste1.txt's size in bytes (-1: missing)
  bool scelle = false;    // the seal matches the list: the next start checks only its end
  bool tenu = false;      // another program holds the store (its lock, read in /proc/locks)
};
BilanStock bilanStock();

/// After verifierDemarrage: the full check of the list when the start-up's was only that
/// of the seal (scelleAuDepart), with the start-up's repair. True when the store is sound
/// at the end (np and Npremnp its count and last prime); false when it is damaged and
/// cannot be written (raison: why), this run then using its sound beginning.
bool verifierEnEntier(bool scelleAuDepart, std::string& raison);

// ---- premiers-remplir ----

/// premiers-remplir's work once its command line is read: a PREMIERS_TAILLE_MAX that is
/// not a size refused (status 1), the store opened as premiers opens it (its own line and
/// status for a store it cannot take, nothing modified), then the store there checked as
/// at premiers' start and repaired when wrong, a smaller one extended to the first n
/// primes, a larger one replaced only with forcer, the room judged first (the progress and
/// the final line unless progression is false). The exit status.
int remplir(i64 n, bool forcer, bool progression);

}  // namespace premiers

#endif
