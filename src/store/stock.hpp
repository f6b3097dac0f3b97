/// @file  stock.hpp
/// @brief The prime store: liste1.txt ("2 3 5 ", each prime then one space) and NN1.txt
///        ("count last", no newline), with the operations every feature uses.
///
/// No feature touches the two files by itself: how a prime is found, read or located
/// stays inside src/store.
#ifndef PREMIERS_STOCK_HPP
#define PREMIERS_STOCK_HPP

#include "state/etat.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace premiers {

inline constexpr const char* cheminListe = "./liste1.txt";
inline constexpr const char* cheminEntete = "./NN1.txt";

/// A store found damaged, or a store file that cannot be written, while a feature runs.
/// what() is the French message for the user, cure included. The menu dispatch catches
/// it, prints it and shows the menu again.
struct erreur_stock : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Store initialisation: the list becomes "2 3 " and the header "2 3".
void initialiserStock();

/// Header read: np then Npremnp from NN1.txt; a value that cannot be read is left as it was.
void lireEntete();

/// Header rewrite with np and Npremnp. The open list stream is flushed first, and the new
/// header replaces the old one atomically (written beside it, then renamed over it).
void reecrireEntete();

/// Exact integer square root (largest r with r * r <= n).
i64 racine(i64 n);

/// The list stream on liste1.txt: update (appends at the end) or consultation (reading).
/// Appended bytes are buffered; every read and every header rewrite sees them.
class FluxListe {
 public:
  enum class Mode { MiseAJour, Consultation };
  explicit FluxListe(Mode mode = Mode::MiseAJour);
  ~FluxListe();
  FluxListe(const FluxListe&) = delete;
  FluxListe& operator=(const FluxListe&) = delete;

  /// Append: the prime in decimal followed by one space, at the end of the list.
  void ajouter(i64 p);
  /// Writes the appended bytes to the file.
  void vider();
  /// Reads up to n bytes at offset; returns the count read (0 at the end).
  std::size_t lire(i64 offset, char* tampon, std::size_t n);
  /// Size of the list in bytes, appended bytes included.
  i64 taille();

 private:
  int fd_;
  std::string ajouts_;
};

/// At most this many primes of the list's beginning are kept in memory (prefixe).
inline constexpr std::size_t prefixeMax = std::size_t{1} << 19;

/// The update stream currently open, if any (the one a header rewrite flushes).
FluxListe* fluxOuvert();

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

/// For tests: with oui, etendre (and so every walk) runs the trial division instead.
void extensionParDivision(bool oui);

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

/// The French message that names the cure for a damaged store.
std::string messageStockEndommage(const std::string& constat);

}  // namespace premiers

#endif
