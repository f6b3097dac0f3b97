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
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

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
  /// Maps n bytes of the list from offset (a multiple of the page size, the range within
  /// the file) for reading, appended bytes written first, and with remplie all of them at
  /// once. nullptr when the file cannot be mapped; release with lacherGarde (store/carte.hpp):
  /// a page that the file loses meanwhile reads as zeros instead of raising SIGBUS.
  const char* projeter(i64 offset, std::size_t n, bool remplie);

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

/// The ways the list's records are parsed in blocks: the plain one, with 256-bit or
/// 512-bit vector instructions, or the widest the processor has (the default).
enum class Analyse { Simple, Avx2, Avx512, Meilleure };
/// For tests: parses with this way from now on. False when the processor lacks it (the
/// plain parse is then used).
bool choisirAnalyse(Analyse voulue);

/// Parses up to m records of chiffres digits and one space each, side by side from c
/// (the bytes at hand end at finDonnees), into dest; stops before the first record that
/// is not exactly that. The count parsed.
std::size_t analyserEnregistrements(int chiffres, const char* c, std::size_t m, i64* dest,
                                    const char* finDonnees);

/// For tests: with non, the list is read into buffers instead of mapped into memory.
void permettreProjection(bool oui);

}  // namespace detail

/// Reads entries one after the other from a byte offset of the list, through windows of
/// the file mapped into memory (or large reads where it cannot be mapped) and hand-written
/// parsing. An entry is digits followed by one space.
class Lecteur {
 public:
  explicit Lecteur(FluxListe& flux, i64 position = 0);
  ~Lecteur();
  Lecteur(const Lecteur&) = delete;
  Lecteur& operator=(const Lecteur&) = delete;
  /// The next entry starts at this byte offset.
  void positionner(i64 position);
  /// The next entry; false when the list ends before a complete entry. Throws
  /// erreur_stock on a byte that is neither a digit nor a space.
  bool suivant(i64& p);
  /// Up to n next entries into dest, fewer only at the end of the list or before a
  /// damaged entry (which the next call reports); the count read. The fast way through
  /// long scans: records of one width are parsed side by side.
  std::size_t suivants(i64* dest, std::size_t n);
  /// The stream it reads.
  FluxListe& flux() { return flux_; }
  /// Offset of the first byte not consumed yet.
  i64 position() const { return debutTampon_ + static_cast<i64>(lu_); }

 private:
  bool remplir();
  bool projeter();
  void lacher();
  FluxListe& flux_;
  const char* donnees_ = nullptr;  // the bytes at hand, from file offset debutTampon_
  i64 debutTampon_ = 0;
  std::size_t lu_ = 0, fin_ = 0;     // consumed and available bytes of donnees_
  const char* carte_ = nullptr;      // the mapped window donnees_ points into, if any
  std::size_t tailleCarte_ = 0;
  std::string tampon_;               // the bytes read, where the list cannot be mapped
};

/// List scan by rank from the first entry: the stored primes of ranks 1, 2, 3, ...,
/// served from what was kept of the list's beginning (prefixe) and, beyond it, from
/// blocks of entries parsed together from the file.
class Parcours {
 public:
  explicit Parcours(FluxListe& flux);
  /// The next prime served is the stored prime of this rank (at least 1).
  void depart(i64 rang);
  /// The next stored prime; false when the list ends.
  bool suivant(i64& p);
  /// The stored primes from the next rank on, as many as are at hand (at least one
  /// unless the list ends), without moving on. Valid until the next call on the store.
  std::span<const i64> devant();
  /// Moves n ranks on (n at most devant().size()); the prime of the last rank passed.
  i64 avancer(std::size_t n);

 private:
  bool charger();
  FluxListe& flux_;
  Lecteur lecteur_;
  std::unique_ptr<i64[]> bloc_;  // stored primes of ranks rangBloc_ onward, from the file
  std::size_t lus_ = 0;          // how many bloc_ holds
  i64 rangBloc_ = 1;
  std::size_t tailleBloc_;   // entries of the next block read; grows up to a maximum
  i64 rang_ = 1;             // rank of the prime served next
  i64 rangLecteur_ = 1;      // rank of the entry the file reader yields next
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
  /// The next trial primes that need no extension step, as many as are at hand (2 and 3
  /// come on their own), without moving on; empty when the next one must be computed.
  /// Valid until the next call on the walk or the store.
  std::span<const i64> devant();
  /// Moves the walk n trial primes on (n at most devant().size()): k, Npremk, np1 and
  /// Npremnp end as n calls of suivant leave them.
  void avancer(std::size_t n);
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
