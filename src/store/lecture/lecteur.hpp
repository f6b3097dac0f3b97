/// @file  lecteur.hpp
/// @brief The list reader: entries one after the other from a byte offset, through mapped
///        windows of the file (or large reads), entry by entry or whole blocks at once.
#ifndef PREMIERS_LECTEUR_HPP
#define PREMIERS_LECTEUR_HPP

#include "base/entiers.hpp"
#include "store/fichiers/flux.hpp"

#include <cstddef>
#include <span>
#include <string>

namespace premiers {

/// Reads entries one after the other from a byte offset of the list, through windows of
/// the file mapped into memory (or large reads where it cannot be mapped). An entry is a
/// record of store/format/enregistrement.hpp.
class Lecteur {
 public:
  /// How the bytes come: mapped windows where the list can be mapped, or reads always
  /// (for threads that read the list side by side: mappings made and dropped by several
  /// threads of one process wait on each other, reads do not; up to 256 KiB each, so
  /// that many readers stay small).
  enum class Acces { Fenetres, Lectures };
  explicit Lecteur(FluxListe& flux, i64 position = 0, Acces acces = Acces::Fenetres);
  ~Lecteur();
  Lecteur(const Lecteur&) = delete;
  Lecteur& operator=(const Lecteur&) = delete;
  /// The next entry starts at this byte offset.
  void positionner(i64 position);
  /// The next entry is that of rank rang (1 to np + 1), at the offset the record widths
  /// give.
  void positionnerAuRang(i64 rang);
  /// The next entry; false when the list ends before a complete entry. Throws
  /// erreur_stock on bytes that are not a record.
  bool suivant(i64& p);
  /// Up to n next entries into dest, fewer only at the end of the list or before a
  /// damaged entry (which the next call reports); the count read. The fast way through
  /// long scans: records of one width are parsed side by side (store/lecture/analyse.hpp).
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
  Acces acces_;
  const char* donnees_ = nullptr;  // the bytes at hand, from file offset debutTampon_
  i64 debutTampon_ = 0;
  std::size_t lu_ = 0, fin_ = 0;     // consumed and available bytes of donnees_
  const char* carte_ = nullptr;      // the mapped window donnees_ points into, if any
  std::size_t tailleCarte_ = 0;
  std::string tampon_;               // the bytes read, where the list cannot be mapped
};

/// The entries from a reader's position on, parsed in blocks: small ones first, so that a
/// short scan reads little, then up to 4096 at a time. A list that ends before an entry
/// that is needed holds fewer entries than its header counts: erreur_stock.
class Curseur {
 public:
  explicit Curseur(Lecteur& lecteur) : lecteur_(lecteur) {}
  /// From the entry of rank rang on.
  Curseur(Lecteur& lecteur, i64 rang) : lecteur_(lecteur) { lecteur_.positionnerAuRang(rang); }
  Curseur(const Curseur&) = delete;
  Curseur& operator=(const Curseur&) = delete;

  /// The next entry.
  i64 suivante() {
    if (pos_ == n_) recharger();
    return bloc_[pos_++];
  }
  /// The entries at hand from the next one on (at least one), without moving on.
  std::span<const i64> devant() {
    if (pos_ == n_) recharger();
    return {bloc_ + pos_, n_ - pos_};
  }
  /// Moves on by n entries of those at hand.
  void passer(std::size_t n) { pos_ += n; }

 private:
  void recharger();

  static constexpr std::size_t capacite = 4096;
  Lecteur& lecteur_;
  i64 bloc_[capacite];
  std::size_t pos_ = 0, n_ = 0, taille_ = 16;
};

}  // namespace premiers

#endif
