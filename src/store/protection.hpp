/// @file  protection.hpp
/// @brief What keeps the store consistent around the features: the count of what the
///        files hold, the interruption handler, the lock of one program per store and the
///        check that the store can be written.
#ifndef PREMIERS_PROTECTION_HPP
#define PREMIERS_PROTECTION_HPP

#include "state/etat.hpp"

#include <signal.h>

namespace premiers {

/// Reasons of a failed write, for stock_inutilisable.
inline constexpr const char* ecritureListeImpossible =
    "ecriture impossible dans liste1.txt (disque plein ou droits insuffisants)";
inline constexpr const char* ecritureEnteteImpossible =
    "ecriture impossible dans NN1.txt (disque plein ou droits insuffisants)";

/// What this program knows the store files hold, kept up to date by every write of the
/// store so that an interruption or a failed write leaves NN1.txt counting exactly the
/// entries of liste1.txt. The list is the source of truth: the header follows it.
struct EtatStock {
  bool connu = false;     // set once the start-up check has verified or repaired the store
  i64 compteListe = 0;    // whole entries written in liste1.txt
  i64 dernierListe = 0;   // the last of them
  i64 compteEntete = -1;  // the count NN1.txt holds, -1 when unknown
};
extern EtatStock etatStock;

/// From now on the list holds compte entries ending with dernier, and the header says so.
void stockConnu(i64 compte, i64 dernier);

/// Writes "compte dernier" into NN1.txt atomically (a fresh hidden file renamed over it),
/// then seals the list. Async-signal-safe; false when it cannot be written (the old header
/// then stays whole).
bool ecrireEnteteAtomique(i64 compte, i64 dernier) noexcept;

/// Makes NN1.txt count the entries of liste1.txt when this program knows they differ.
/// False when the header had to be written and could not be.
bool accorderEntete() noexcept;

/// Installs the handler of SIGINT, SIGTERM, SIGHUP and SIGPIPE (except those the program
/// was started with ignored): it writes the pending appends, makes the header count the
/// entries of the list and ends the program with status 128 + the signal's number.
/// SIGXFSZ is ignored, so that a file-size limit makes a write fail instead of killing.
void installerSignaux();

/// Holds those signals back for its lifetime: around the writes of the store, so that the
/// handler never meets a half-done write.
class BlocageSignaux {
 public:
  BlocageSignaux();
  ~BlocageSignaux();
  BlocageSignaux(const BlocageSignaux&) = delete;
  BlocageSignaux& operator=(const BlocageSignaux&) = delete;

 private:
  sigset_t ancien_;
};

enum class Verrou { Pris, Occupe, Impossible, NonRegulier };

/// Takes the store's lock for the rest of the program (an exclusive flock of its
/// directory, store/ouverture.hpp); absente tells whether liste1.txt is missing. Occupe:
/// another program holds it; Impossible: the directory cannot be opened; NonRegulier:
/// liste1.txt is not a regular file.
Verrou verrouillerStock(bool& absente);

/// Whether the store can be written: the directory (the header is replaced through a file
/// beside it) and liste1.txt (appends).
bool stockInscriptible();

}  // namespace premiers

#endif
