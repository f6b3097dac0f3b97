/// @file  croissance.hpp
/// @brief Growth of the store within the disk's means: the size the list would reach, the
///        room the file system, the file-size limit and PREMIERS_TAILLE_MAX leave it, and
///        the line said on standard error when a growth does not fit.
#ifndef PREMIERS_CROISSANCE_HPP
#define PREMIERS_CROISSANCE_HPP

#include "arith/butee.hpp"
#include "store/croissance/stock.hpp"

#include <optional>
#include <string>

namespace premiers {

/// What sets the largest size a growth may give the list (TaillePrevue: the store's planned
/// size, which bounds a growth on the side of a question; TailleMaxInvalide: a
/// PREMIERS_TAILLE_MAX that is not a size, which allows no growth).
enum class Limite { Place, TailleFichier, TailleMax, TaillePrevue, TailleMaxInvalide };

/// The store the program is planned for: the first 150,000,000 primes (1,592,636,916
/// bytes), past the square root of 2^63. A question grows the list on its own only up to
/// it, unless PREMIERS_TAILLE_MAX says otherwise.
inline constexpr i64 comptePrevu = 150000000;

/// What limits the list's size, in bytes (INT64_MAX for no limit).
struct Moyens {
  i64 libre = INT64_MAX;          // free on the file system of liste1.txt, for this user
  i64 limiteFichier = INT64_MAX;  // the process's file-size limit (RLIMIT_FSIZE)
  i64 tailleMax = INT64_MAX;      // PREMIERS_TAILLE_MAX
  bool tailleMaxInvalide = false; // PREMIERS_TAILLE_MAX is set but not a size: no growth
  bool fige = false;              // read-only use (store/fichiers/inscription.hpp): no growth
  bool prevue = false;            // tailleMax is the store's planned size, not PREMIERS_TAILLE_MAX
};

/// What sets taillePermise(tailleActuelle, moyens).
Limite limiteEnJeu(i64 tailleActuelle, const Moyens& moyens);

/// The means now, from sourceDesMoyens: those of a growth the user asked for ([K], [-K]).
Moyens moyensActuels();

/// The means of a growth on the side of a question (a factorisation, a primality test, the
/// concatenations, the range listing, [=K], [=-K], the commands' --grandir): those of
/// moyensActuels, bounded by the store's planned size when PREMIERS_TAILLE_MAX is unset.
Moyens moyensAnnexes();

/// Size in bytes of the store's planned list (the first comptePrevu primes).
i64 taillePrevue();

/// The system's means: fstatvfs of the open list (store/inscription.hpp), getrlimit, and
/// PREMIERS_TAILLE_MAX (read once).
Moyens moyensDuSysteme();

/// Where moyensActuels takes the means: moyensDuSysteme. A test binary (test/support) may
/// put other means in its place, as the program blind to the disk's means does once in
/// its main; nothing in the program changes it.
extern Moyens (*sourceDesMoyens)();

/// PREMIERS_TAILLE_MAX's syntax: decimal bytes with an optional suffix K, M, G or T
/// (powers of 1024). False when malformed or beyond 2^63 - 1.
bool lireTailleMax(const char* texte, i64& taille);

/// PREMIERS_TAILLE_MAX when it is set but is not a size (empty included), else nullptr.
const char* tailleMaxInvalide();

/// Says once, at start-up, that an invalid PREMIERS_TAILLE_MAX keeps the list from growing
/// in this run; nothing when it is valid or unset.
void avertirTailleMax();

/// The largest size the list may reach from tailleActuelle bytes: the growth takes at most
/// half the free space, and the list stays within both limits; none in read-only use.
i64 taillePermise(i64 tailleActuelle, const Moyens& moyens);

/// Size in bytes of the list of the first compte primes (compte >= 2).
i64 tailleDesRangs(i64 compte);

/// A growth asked for, judged against the means.
struct Projet {
  bool tient = true;      // the growth may run (or nothing is to be added)
  bool auDela = false;    // it would need primes beyond 2^63 - 1
  i64 compte = 0;         // primes the list would hold (a lower bound when !exact)
  i64 tailleVisee = 0;    // size the list would reach (a lower bound when !exact)
  bool exact = true;
  i64 permise = 0;        // the largest size allowed
  Limite limite = Limite::Place;  // what sets it
  bool fige = false;      // the store cannot be written in this run
};

/// Growing the list of np primes to compte primes.
Projet jugerRangs(i64 compte, const Moyens& moyens);

/// Growing it to every prime up to the stop (nothing when the stop is stored already).
Projet jugerDernierEssai(const arith::DernierEssai& dernierEssai, const Moyens& moyens);

/// The largest prime the list may reach under the means (its last prime when it may not
/// grow), or for large counts a bound a few percent above that prime (no count needed); at
/// most 2^63 - 1.
i64 premierAtteignable(const Moyens& moyens);

/// Growing it to a stop known only to lie beyond premierAtteignable(moyens): never fits.
Projet jugerAuDelaDuPossible(const Moyens& moyens);

/// The French line for standard error when a projet does not fit. It names the one limit
/// that binds; with rienCalcule (a command refused before it showed anything), it says that
/// nothing was computed instead of that the list was not extended; when the question
/// already grew the list from depart primes (depart < np), it says how far it went.
std::string ligneRefus(const Projet& projet, bool rienCalcule = false, i64 depart = -1);

/// The line said at the end of a question that grew the list from depart primes to np,
/// when it grew by more than 64 MiB; empty otherwise.
std::string ligneGrandeCroissance(i64 depart);

/// One question's growth: its refusal said at most once (one Refus per factorised number,
/// per analysis or search, per command), with the growth the question made before it;
/// and at its end, when the list grew by more than 64 MiB, one line that says from where
/// to where. A question of many steps (an analysis or a search of the concatenations:
/// differee) says its refusal at its end, when the list is as the question leaves it.
class Refus {
 public:
  explicit Refus(bool differee = false);
  ~Refus();
  Refus(const Refus&) = delete;
  Refus& operator=(const Refus&) = delete;

  /// Says the line of projet unless one was said already (at the question's end when
  /// differee).
  void dire(const Projet& projet);
  bool dit() const { return dit_; }

 private:
  bool differee_;
  bool dit_ = false;
  std::optional<Projet> enAttente_;  // the refusal a question of many steps says at its end
  i64 depart_;                        // primes in the list when the question began
};

/// Whether the list already holds every prime up to the stop (none counts as held).
bool stopTenu(const arith::DernierEssai& dernierEssai);

/// A growth on the side of a question: grows the list up to the stop when the side means
/// (moyensAnnexes) allow the whole of it, then rewrites the header; else says the refusal
/// through refus and leaves the store as it is. True when the store holds the stop
/// afterwards (none counts as held).
bool grandirJusqua(FluxListe& flux, const arith::DernierEssai& dernierEssai, Refus& refus);

/// The same under means already read for this question (they are not read again).
bool grandirJusqua(FluxListe& flux, const arith::DernierEssai& dernierEssai, Refus& refus,
                   const Moyens& moyens);

/// The same up to compte primes (the commands' --nieme with --grandir).
bool grandirJusquauRang(FluxListe& flux, i64 compte, Refus& refus);

/// Appends the primes after Npremnp up to the stop p (nothing when p <= Npremnp), as the
/// walk would. The header is not rewritten here.
void etendreJusqua(FluxListe& flux, i64 p);

/// Appends primes until the list holds compte of them.
void etendreJusquauRang(FluxListe& flux, i64 compte);

}  // namespace premiers

#endif
