/// @file  flux.hpp
/// @brief The list stream on liste1.txt: buffered appends, positioned reads, mapped windows;
///        a failed open, read or write becomes the store's exceptions.
#ifndef PREMIERS_FLUX_HPP
#define PREMIERS_FLUX_HPP

#include "base/entiers.hpp"
#include "store/fichiers/liste_entete.hpp"
#include "store/format/messages.hpp"

#include <atomic>
#include <cstddef>
#include <memory>

namespace premiers {

/// The list stream on liste1.txt: update (appends at the end) or consultation (reading).
/// Appended bytes are buffered; every read and every header rewrite sees them, and so does
/// the end of the program, which writes them before it ends.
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
  /// once. nullptr when the file cannot be mapped; release with lacherGarde (store/fichiers/carte.hpp):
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
  int erreur_ = 0;                         // the errno of that write
  FluxListe* precedent_ = nullptr;
};

/// The update stream opened last and still open, if any (the one a header rewrite flushes).
FluxListe* fluxOuvert();

namespace detail {
/// For tests: with non, the list is read into buffers instead of mapped into memory.
void permettreProjection(bool oui);
}  // namespace detail

}  // namespace premiers

#endif
