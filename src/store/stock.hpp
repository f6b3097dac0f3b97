/// @file  stock.hpp
/// @brief The prime store: liste1.txt ("2 3 5 ", each prime then one space) and NN1.txt
///        ("count last", no newline), with the operations every feature uses.
///
/// No feature touches the two files by itself: how a prime is found, read or located
/// stays inside src/store.
#ifndef PREMIERS_STOCK_HPP
#define PREMIERS_STOCK_HPP

#include "state/etat.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace premiers {

inline constexpr const char* cheminListe = "./liste1.txt";
inline constexpr const char* cheminEntete = "./NN1.txt";

/// A store found damaged while a feature runs. what() is the French message for the user,
/// cure included. The menu dispatch catches it, prints it, repairs the store from the list
/// and shows the menu again.
struct erreur_stock : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Exit status of a program that finds the store locked by another program.
inline constexpr int statutStockOccupe = 2;
/// Exit status of a program that can no longer write (or read) its store.
inline constexpr int statutStockInutilisable = 3;

/// A store this program can no longer use safely: a write that fails (disk full, missing
/// rights), a list that cannot be read, a lock taken by another program. The store is left
/// consistent; the program prints the message and ends with status code. constat is the
/// one-line reason, what() the text for standard output.
struct stock_inutilisable : erreur_stock {
  stock_inutilisable(const std::string& raison, int statut = statutStockInutilisable);
  std::string constat;
  int code;
};

/// Store initialisation: the list becomes "2 3 " and the header "2 3".
void initialiserStock();

/// Header read: np then Npremnp from NN1.txt; a value that cannot be read is left as it was.
void lireEntete();

/// Header rewrite with np and Npremnp. The open list stream is flushed first, and the new
/// header replaces the old one atomically (written beside it, then renamed over it).
/// Throws stock_inutilisable when it cannot be written; the old header then stays whole.
void reecrireEntete();

/// Exact integer square root (largest r with r * r <= n).
i64 racine(i64 n);

/// The list stream on liste1.txt: update (appends at the end) or consultation (reading).
/// Appended bytes are buffered; every read and every header rewrite sees them, and so does
/// the interruption handler, which writes them before the program ends.
class FluxListe {
 public:
  enum class Mode { MiseAJour, Consultation };
  explicit FluxListe(Mode mode = Mode::MiseAJour);
  ~FluxListe();
  FluxListe(const FluxListe&) = delete;
  FluxListe& operator=(const FluxListe&) = delete;

  /// Append: the prime in decimal followed by one space, at the end of the list.
  void ajouter(i64 p);
  /// Writes the appended bytes to the file. When a write fails, only whole entries stay in
  /// the file, the header is made to count them, the stream takes no more appends and
  /// stock_inutilisable is thrown.
  void vider();
  /// The same from the interruption handler: async-signal-safe, never throws.
  void viderSurSignal() noexcept;
  /// Reads up to n bytes at offset; returns the count read (0 at the end).
  std::size_t lire(i64 offset, char* tampon, std::size_t n);
  /// Size of the list in bytes, appended bytes included.
  i64 taille();

  /// The update stream opened before this one and still open, if any.
  FluxListe* precedent() const { return precedent_; }

 private:
  bool ecrireAjouts() noexcept;
  int fd_;
  std::unique_ptr<char[]> ajouts_;         // appended entries not written yet (whole entries)
  std::atomic<std::size_t> enAttente_{0};  // their length, published after their bytes
  bool enPanne_ = false;                   // a write failed: no more appends
  FluxListe* precedent_ = nullptr;
};

/// At most this many primes of the list's beginning are kept in memory (prefixe).
inline constexpr std::size_t prefixeMax = std::size_t{1} << 19;

/// The update stream opened last and still open, if any (the one a header rewrite flushes).
FluxListe* fluxOuvert();

namespace detail {

inline constexpr std::uint64_t puissances[9] = {1,      10,      100,      1000,     10000,
                                                100000, 1000000, 10000000, 100000000};

// Number of leading decimal digits in the 8 bytes w (first byte lowest), 8 when all are.
inline int chiffresEnTete(std::uint64_t w) {
  // A byte's high bit ends up set exactly when it is not a digit; carries and borrows only
  // move upward, past the first non-digit, so the lowest flagged byte is exact.
  std::uint64_t nonChiffre =
      ((w - 0x3030303030303030ULL) | (w + 0x4646464646464646ULL)) & 0x8080808080808080ULL;
  return nonChiffre ? __builtin_ctzll(nonChiffre) / 8 : 8;
}

// Value of the first n digits (0 to 8) of the 8 bytes w, the first byte the leading digit.
inline std::uint64_t valeurChiffres(std::uint64_t w, int n) {
  // Two half shifts, so that n = 0 shifts everything out instead of shifting by 64.
  const int demi = 4 * (8 - n);
  std::uint64_t x = ((w - 0x3030303030303030ULL) << demi) << demi;
  x = (x * 10 + (x >> 8)) & 0x00FF00FF00FF00FFULL;
  x = (x * 100 + (x >> 16)) & 0x0000FFFF0000FFFFULL;
  return (x * 10000 + (x >> 32)) & 0xFFFFFFFFULL;
}

}  // namespace detail

/// Reads entries one after the other from a byte offset of the list, through large
/// buffered reads and hand-written parsing. An entry is digits followed by one space.
class Lecteur {
 public:
  explicit Lecteur(FluxListe& flux, i64 position = 0);
  /// The next entry starts at this byte offset.
  void positionner(i64 position);
  /// The next entry; false when the list ends before a complete entry. Throws
  /// erreur_stock on a byte that is neither a digit nor a space.
  bool suivant(i64& p);
  /// Up to n next entries into dest, fewer only at the end of the list; the count read.
  /// The fast way through long scans.
  std::size_t suivants(i64* dest, std::size_t n);
  /// The stream it reads.
  FluxListe& flux() { return flux_; }
  /// Offset of the first byte not consumed yet.
  i64 position() const { return debutTampon_ + static_cast<i64>(lu_); }

 private:
  bool remplir();
  FluxListe& flux_;
  std::string tampon_;
  i64 debutTampon_ = 0;
  std::size_t lu_ = 0, fin_ = 0;
};

/// List scan by rank from the first entry: the stored primes of ranks 1, 2, 3, ...,
/// served from what was kept of the list's beginning and read from the file beyond it.
class Parcours {
 public:
  explicit Parcours(FluxListe& flux);
  /// The next call to suivant yields the stored prime of this rank (at least 1).
  void depart(i64 rang);
  /// The next stored prime; false when the list ends.
  bool suivant(i64& p);

 private:
  FluxListe& flux_;
  Lecteur lecteur_;
  i64 rang_ = 1;         // rank of the prime the next call yields
  i64 rangLecteur_ = 1;  // rank of the entry the file reader yields next
  bool lecteurPret_ = false;
};

/// Extension step: finds the prime after Npremnp, appends it, adds 1 to compte, sets
/// Npremnp to it and i back to 1. The prime comes from the sieve window (store/crible.hpp).
/// Throws erreur_stock when the list cannot decide (damaged store).
void etendre(FluxListe& flux, i64& compte);

/// The same step by trial division of each candidate by the stored primes, from the
/// list's beginning: the reference the sieve is checked against.
void etendreParDivision(FluxListe& flux, i64& compte);

/// For tests: with oui, etendre (and so every walk) runs the trial division instead, and
/// the range listing runs one prime walk per number: the reference ways.
void extensionParDivision(bool oui);
bool extensionParDivision();

/// Prime walk: yields 2, 3, then the stored primes by rank, then new primes appended by
/// the extension step once the list is exhausted. terminer rewrites the header when the
/// walk appended primes and otherwise puts Npremnp back.
class Marche {
 public:
  explicit Marche(FluxListe& flux);
  /// The next trial prime, also left in Npremk (rank in k).
  i64 suivant();
  /// End of the walk, once.
  void terminer();

 private:
  FluxListe& flux_;
  Parcours parcours_;
};

/// Checks the store header against the end of the list: np at least 2, Npremnp at least
/// 3 and the last entry of the list equal to Npremnp. Throws erreur_stock otherwise, as
/// after a calculation interrupted between its appends and its header rewrite.
void verifierFinListe(FluxListe& flux);

/// The French message for a store found damaged while a feature runs, naming the cure.
std::string messageStockEndommage(const std::string& constat);

}  // namespace premiers

#endif
