/// @file  lecteur.cpp
/// @brief The list stream (buffered appends, positioned reads) and the buffered reader
///        that parses entries at memory speed.
#include "store/stock.hpp"

#include "store/adresse.hpp"
#include "store/carte.hpp"
#include "store/examen.hpp"
#include "store/inscription.hpp"
#include "store/ouverture.hpp"
#include "store/protection.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace premiers {

namespace {

// The update streams still open, the last opened first (the one a header rewrite flushes).
std::atomic<FluxListe*> ouvert{nullptr};

constexpr std::size_t seuilAjouts = 1 << 16;     // appended bytes kept before a write
constexpr std::size_t entreeMax = 20;            // 19 digits and the space
constexpr std::size_t premiereLecture = 1 << 12;  // small first read: short scans stay cheap
constexpr std::size_t grandeLecture = 1 << 20;    // then reads grow to 1 MiB
constexpr std::size_t marge = 32;                // slack after a read buffer's data
constexpr std::size_t fenetre = std::size_t{1} << 21;  // a mapped window: 2 MiB
// Parsing loops ask for the bytes this far ahead: the processor's own prefetch stops at
// each 4 KiB page of the mapped list.
constexpr std::size_t avance = 8192;

inline std::uint64_t mot(const char* c) {
  std::uint64_t w;
  std::memcpy(&w, c, 8);
  return w;
}

// The high bit of each byte of w that is not a digit (exact up to the first such byte).
inline std::uint64_t nonChiffres(std::uint64_t w) {
  return ((w - 0x3030303030303030ULL) | (w + 0x4646464646464646ULL)) & 0x8080808080808080ULL;
}

inline std::uint64_t huitChiffres(std::uint64_t w) {
  std::uint64_t x = w - 0x3030303030303030ULL;
  x = (x * 10 + (x >> 8)) & 0x00FF00FF00FF00FFULL;
  x = (x * 100 + (x >> 16)) & 0x0000FFFF0000FFFFULL;
  return (x * 10000 + (x >> 32)) & 0xFFFFFFFFULL;
}

// The low n bytes of a word (n from 1 to 8).
constexpr std::uint64_t octetsBas(int n) { return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1; }

// The value of the n leading digits of w (n from 1 to 8), the first byte the leading one.
template <int N>
inline std::uint64_t tete(std::uint64_t w) {
  if constexpr (N == 1) return (w & 0xFF) - '0';
  else if constexpr (N == 2) return ((w & 0xFF) - '0') * 10 + ((w >> 8) & 0xFF) - '0';
  else if constexpr (N == 8) return huitChiffres(w);
  else return detail::valeurChiffres(w, N);
}

// Parses up to m records of exactly D digits and one space, stored side by side from c,
// and stops before the first record that is not: the count parsed. Each value is the
// one the entry-by-entry parse gives for the same bytes. Neighbouring primes share
// their leading digits: beyond the last 8 (or 16) digits, the value is reused while
// those bytes do not change.
template <int D>
std::size_t analyserFixes(const char* c, std::size_t m, i64* dest) {
  constexpr std::size_t largeur = D + 1;
  if constexpr (D <= 8) {
    for (std::size_t j = 0; j < m; ++j, c += largeur) {
      __builtin_prefetch(c + avance);
      const std::uint64_t w = mot(c);
      if ((nonChiffres(w) & octetsBas(D)) != 0 || static_cast<unsigned char>(c[D]) != ' ') return j;
      dest[j] = static_cast<i64>(tete<D>(w));
    }
  } else {
    // The digits before the last 8 (D <= 16) or before the last 16 (D > 16).
    constexpr int avant = D > 16 ? D - 16 : D - 8;
    std::uint64_t teteBrute = ~std::uint64_t{0}, teteValeur = 0;
    for (std::size_t j = 0; j < m; ++j, c += largeur) {
      __builtin_prefetch(c + avance);
      const std::uint64_t t = mot(c) & octetsBas(avant);
      if (t != teteBrute) {
        if ((nonChiffres(t) & octetsBas(avant)) != 0) return j;
        teteBrute = t;
        teteValeur = tete<avant>(t);
      }
      const std::uint64_t bas = mot(c + D - 8);
      if ((nonChiffres(bas) | (static_cast<unsigned char>(c[D]) ^ std::uint64_t{' '})) != 0) return j;
      std::uint64_t val;
      if constexpr (D > 16) {
        // At most 19 digits: below 10^19, which fits in 64 unsigned bits.
        const std::uint64_t milieu = mot(c + D - 16);
        if (nonChiffres(milieu) != 0) return j;
        val = teteValeur * 10000000000000000ULL + huitChiffres(milieu) * 100000000 + huitChiffres(bas);
        if (val > static_cast<std::uint64_t>(INT64_MAX)) return j;
      } else {
        val = teteValeur * 100000000 + huitChiffres(bas);
      }
      dest[j] = static_cast<i64>(val);
    }
  }
  return m;
}

template <std::size_t... D>
std::size_t analyserFixes(int chiffres, const char* c, std::size_t m, i64* dest,
                          std::index_sequence<D...>) {
  std::size_t faits = 0;
  ((chiffres == static_cast<int>(D) + 1 ? (faits = analyserFixes<D + 1>(c, m, dest), true) : false) || ...);
  return faits;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PREMIERS_VECTORIEL 1

// The same parse with vector instructions, for records of 1 to 15 digits: each record is
// loaded as 16 bytes (so the last load must end within finDonnees), checked (digits, then the
// space), its digits moved to the end of the 16 bytes and combined by multiply-adds.
// Stops before a group that holds a record which is not exactly that; the count parsed.

// Shuffle that moves bytes 0 .. D-1 of a 16-byte lane to positions 16-D .. 15 and clears
// the others.
inline void alignement(int chiffres, signed char (&sh)[16]) {
  for (int b = 0; b < 16; ++b) sh[b] = static_cast<signed char>(b < 16 - chiffres ? -128 : b - (16 - chiffres));
}

__attribute__((target("avx2"))) std::size_t analyserAvx2(int chiffres, const char* c, std::size_t m,
                                                         i64* dest, const char* finDonnees) {
  const auto largeur = static_cast<std::size_t>(chiffres + 1);
  signed char sh[16];
  alignement(chiffres, sh);
  const __m256i melange = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sh)));
  const __m256i zero = _mm256_set1_epi8('0'), neuf = _mm256_set1_epi8(9), espace = _mm256_set1_epi8(' ');
  const __m256i p10 = _mm256_set1_epi16(0x010A), p100 = _mm256_set1_epi32(0x00010064);
  const __m256i p10000 = _mm256_set1_epi32(0x00012710), p1e8 = _mm256_set1_epi64x(100000000);
  const std::uint32_t unChiffre = (std::uint32_t{1} << chiffres) - 1;
  const std::uint32_t attendus = unChiffre | (unChiffre << 16);
  const std::uint32_t espaces = (std::uint32_t{1} << chiffres) | (std::uint32_t{1} << (chiffres + 16));
  std::size_t j = 0;
  for (; j + 2 <= m && c + largeur + 16 <= finDonnees; j += 2, c += 2 * largeur) {
    _mm_prefetch(c + avance, _MM_HINT_T0);
    const __m256i v = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + largeur)), 1);
    const __m256i t = _mm256_sub_epi8(v, zero);
    const auto sontChiffres = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(t, neuf), neuf)));
    const auto sontEspaces = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, espace)));
    if ((sontChiffres & attendus) != attendus || (sontEspaces & espaces) != espaces) break;
    __m256i x = _mm256_maddubs_epi16(_mm256_shuffle_epi8(t, melange), p10);  // pairs of digits
    x = _mm256_madd_epi16(x, p100);                                         // groups of 4
    x = _mm256_madd_epi16(_mm256_packus_epi32(x, x), p10000);               // groups of 8
    const __m256i val = _mm256_add_epi64(_mm256_mul_epu32(x, p1e8), _mm256_srli_epi64(x, 32));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + j),
                     _mm256_castsi256_si128(_mm256_permute4x64_epi64(val, 0x08)));
  }
  return j;
}

// GCC 12 flags the undefined upper parts that its own AVX-512 intrinsics start from.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
__attribute__((target("avx512f,avx512bw"))) std::size_t analyserAvx512(int chiffres, const char* c,
                                                                      std::size_t m, i64* dest,
                                                                      const char* finDonnees) {
  const auto largeur = static_cast<std::size_t>(chiffres + 1);
  signed char sh[16];
  alignement(chiffres, sh);
  const __m512i melange = _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sh)));
  const __m512i zero = _mm512_set1_epi8('0'), neuf = _mm512_set1_epi8(9), espace = _mm512_set1_epi8(' ');
  const __m512i p10 = _mm512_set1_epi16(0x010A), p100 = _mm512_set1_epi32(0x00010064);
  const __m512i p10000 = _mm512_set1_epi32(0x00012710), p1e8 = _mm512_set1_epi64(100000000);
  const __m512i pairs = _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0);
  std::uint64_t unChiffre = (std::uint64_t{1} << chiffres) - 1, unEspace = std::uint64_t{1} << chiffres;
  std::uint64_t attendus = 0, espaces = 0;
  for (int q = 0; q < 4; ++q) {
    attendus |= unChiffre << (16 * q);
    espaces |= unEspace << (16 * q);
  }
  std::size_t j = 0;
  for (; j + 4 <= m && c + 3 * largeur + 16 <= finDonnees; j += 4, c += 4 * largeur) {
    _mm_prefetch(c + avance, _MM_HINT_T0);
    __m512i v = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)));
    v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + largeur)), 1);
    v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 2 * largeur)), 2);
    v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 3 * largeur)), 3);
    const __m512i t = _mm512_sub_epi8(v, zero);
    const std::uint64_t sontChiffres = _mm512_cmple_epu8_mask(t, neuf);
    const std::uint64_t sontEspaces = _mm512_cmpeq_epi8_mask(v, espace);
    if ((sontChiffres & attendus) != attendus || (sontEspaces & espaces) != espaces) break;
    __m512i x = _mm512_maddubs_epi16(_mm512_shuffle_epi8(t, melange), p10);
    x = _mm512_madd_epi16(x, p100);
    x = _mm512_madd_epi16(_mm512_packus_epi32(x, x), p10000);
    const __m512i val = _mm512_add_epi64(_mm512_mul_epu32(x, p1e8), _mm512_srli_epi64(x, 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + j),
                        _mm512_castsi512_si256(_mm512_permutexvar_epi64(pairs, val)));
  }
  return j;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

using Analyseur = std::size_t (*)(int, const char*, std::size_t, i64*, const char*);

// The widest parse this processor runs, or the one a test asked for.
Analyseur analyseur(detail::Analyse voulue) {
  __builtin_cpu_init();
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  const bool avx2 = __builtin_cpu_supports("avx2");
  switch (voulue) {
    case detail::Analyse::Simple: return nullptr;
    case detail::Analyse::Avx2: return avx2 ? analyserAvx2 : nullptr;
    case detail::Analyse::Avx512: return avx512 ? analyserAvx512 : nullptr;
    case detail::Analyse::Meilleure: break;
  }
  return avx512 ? analyserAvx512 : avx2 ? analyserAvx2 : nullptr;
}

Analyseur vectoriel = analyseur(detail::Analyse::Meilleure);
#endif

bool projection = true;  // the list is mapped into memory where it can be

}  // namespace

std::size_t detail::analyserEnregistrements(int chiffres, const char* c, std::size_t m, i64* dest,
                                            const char* finDonnees) {
  std::size_t faits = 0;
#ifdef PREMIERS_VECTORIEL
  if (vectoriel && chiffres <= 15) faits = vectoriel(chiffres, c, m, dest, finDonnees);
#else
  (void)finDonnees;
#endif
  const auto largeur = static_cast<std::size_t>(chiffres + 1);
  return faits + analyserFixes(chiffres, c + faits * largeur, m - faits, dest + faits,
                               std::make_index_sequence<19>{});
}

void detail::permettreProjection(bool oui) { projection = oui; }

bool detail::choisirAnalyse(Analyse voulue) {
#ifdef PREMIERS_VECTORIEL
  vectoriel = analyseur(voulue);
  return voulue == Analyse::Simple || voulue == Analyse::Meilleure || vectoriel != nullptr;
#else
  return voulue == Analyse::Simple || voulue == Analyse::Meilleure;
#endif
}

FluxListe* fluxOuvert() { return ouvert.load(); }

FluxListe::FluxListe(Mode mode) {
  // Appends always land at the end of the file, as a stream opened with "ate" would. In
  // read-only use the update stream only reads. Only a regular file is opened.
  const bool ecrit = mode == Mode::MiseAJour && !stockFige();
  switch (ouvrirRegulier(cheminListe, ecrit ? O_RDWR | O_APPEND : O_RDONLY, fd_)) {
    case Ouverture::Ouvert: break;
    case Ouverture::NonRegulier:
      throw stock_inutilisable(
          "liste1.txt n'est pas un fichier ordinaire (tube, peripherique ou repertoire a sa place)",
          statutNonRegulier);
    default: throw erreur_stock(messageStockEndommage("le fichier liste1.txt ne peut pas etre ouvert"));
  }
  if (mode == Mode::MiseAJour) {
    ajouts_.reset(new char[seuilAjouts + entreeMax]);
    precedent_ = ouvert.load();
    ouvert.store(this);
  }
}

FluxListe::~FluxListe() {
  try {
    vider();
  } catch (const erreur_stock&) {
    // The caller already reported the failed write, or is unwinding from another error.
  }
  if (ouvert.load() == this) {
    ouvert.store(precedent_);
  } else {
    for (FluxListe* autre = ouvert.load(); autre != nullptr; autre = autre->precedent_)
      if (autre->precedent_ == this) autre->precedent_ = precedent_;
  }
  ::close(fd_);
}

void FluxListe::ajouter(i64 p) {
  if (stockFige()) throw croissance_impossible(ligneCroissanceImpossible());
  assert(ajouts_ && "appends go through a stream opened for update");
  if (enPanne_)
    throw stock_inutilisable(ecritureListeImpossible);
  std::size_t n = enAttente_.load(std::memory_order_relaxed);
  char* debut = ajouts_.get() + n;
  auto res = std::to_chars(debut, debut + entreeMax, p);
  *res.ptr++ = ' ';
  // The handler sees the entry only once it is whole.
  n += static_cast<std::size_t>(res.ptr - debut);
  enAttente_.store(n, std::memory_order_release);
  if (n >= seuilAjouts) vider();
}

// Writes the pending entries. On a failed write, the part of an entry that reached the
// file is cut off again, so that the list ends with a whole entry; the count of the store
// advances by the entries written. Async-signal-safe; false when a write failed.
bool FluxListe::ecrireAjouts() noexcept {
  const std::size_t n = enAttente_.load(std::memory_order_acquire);
  const char* d = ajouts_.get();
  std::size_t fait = 0;
  bool ok = true;
  while (fait < n) {
    ssize_t e = ::write(fd_, d + fait, n - fait);
    if (e < 0 && errno == EINTR) continue;
    if (e <= 0) {
      ok = false;
      break;
    }
    fait += static_cast<std::size_t>(e);
  }
  std::size_t garde = fait;
  while (garde > 0 && d[garde - 1] != ' ') --garde;
  if (garde < fait) {
    struct stat st;
    if (::fstat(fd_, &st) == 0)
      (void)::ftruncate(fd_, st.st_size - static_cast<off_t>(fait - garde));
  }
  if (garde > 0) {
    i64 entrees = 0;
    for (std::size_t j = 0; j < garde; ++j) entrees += d[j] == ' ';
    std::size_t debut = garde - 1;
    while (debut > 0 && d[debut - 1] != ' ') --debut;
    i64 dernier = 0;
    for (std::size_t j = debut; j < garde - 1; ++j) dernier = dernier * 10 + (d[j] - '0');
    etatStock.compteListe += entrees;
    etatStock.dernierListe = dernier;
  }
  enAttente_.store(0, std::memory_order_release);
  return ok;
}

void FluxListe::vider() {
  if (enAttente_.load(std::memory_order_relaxed) == 0) return;
  {
    BlocageSignaux blocage;
    if (ecrireAjouts()) return;
    enPanne_ = true;
    // Whole entries only are in the list: the header may count them all.
    accorderEntete();
  }
  throw stock_inutilisable(ecritureListeImpossible);
}

void FluxListe::viderSurSignal() noexcept {
  if (ajouts_ && enAttente_.load(std::memory_order_acquire) != 0) ecrireAjouts();
}

std::size_t FluxListe::lire(i64 offset, char* tampon, std::size_t n) {
  if (enAttente_.load(std::memory_order_relaxed) != 0) vider();
  for (;;) {
    ssize_t lu = ::pread(fd_, tampon, n, offset);
    if (lu < 0 && errno == EINTR) continue;
    if (lu < 0)
      throw erreur_stock(messageStockEndommage("le fichier liste1.txt ne peut pas etre lu"));
    return static_cast<std::size_t>(lu);
  }
}

const char* FluxListe::projeter(i64 offset, std::size_t n, bool remplie) {
  if (enAttente_.load(std::memory_order_relaxed) != 0) vider();
  if (!projection) return nullptr;
  return projeterGarde(fd_, offset, n, remplie);
}

i64 FluxListe::taille() {
  auto attente = static_cast<i64>(enAttente_.load(std::memory_order_relaxed));
  struct stat st;
  if (::fstat(fd_, &st) != 0) return attente;
  return static_cast<i64>(st.st_size) + attente;
}

Lecteur::Lecteur(FluxListe& flux, i64 position) : flux_(flux) { positionner(position); }

Lecteur::~Lecteur() { lacher(); }

void Lecteur::lacher() {
  lacherGarde(carte_, tailleCarte_);
  carte_ = nullptr;
  tailleCarte_ = 0;
}

void Lecteur::positionner(i64 position) {
  // A position inside the bytes at hand costs nothing.
  if (donnees_ && position >= debutTampon_ && position <= debutTampon_ + static_cast<i64>(fin_)) {
    lu_ = static_cast<std::size_t>(position - debutTampon_);
    return;
  }
  debutTampon_ = position;
  lu_ = fin_ = 0;
}

// Makes bytes after the unconsumed ones available: false when the list has none. The
// unconsumed bytes (the beginning of an entry) stay in front.
bool Lecteur::remplir() {
  const std::size_t restant = fin_ - lu_;
  if (projeter()) return fin_ > restant;
  // The list cannot be mapped: reads into a buffer that starts small, so that a short
  // scan costs one small read, and doubles up to 1 MiB. The buffer keeps a margin after
  // its data, so that word loads near the end of the data stay inside it.
  if (restant && donnees_ != tampon_.data()) {
    std::string copie(donnees_ + lu_, restant);
    tampon_.swap(copie);
    tampon_.resize(restant + marge);
  } else if (restant && lu_) {
    std::memmove(tampon_.data(), tampon_.data() + lu_, restant);
  }
  lacher();
  debutTampon_ += static_cast<i64>(lu_);
  lu_ = 0;
  fin_ = restant;
  std::size_t capacite = tampon_.size() > marge ? tampon_.size() - marge : 0;
  std::size_t voulu = capacite == 0 ? premiereLecture : std::min(capacite * 2, grandeLecture);
  if (voulu < restant + premiereLecture) voulu = restant + premiereLecture;
  if (voulu > capacite) {
    tampon_.resize(voulu + marge);
    capacite = voulu;
  }
  donnees_ = tampon_.data();
  std::size_t n = flux_.lire(debutTampon_ + static_cast<i64>(restant), tampon_.data() + restant,
                             capacite - restant);
  fin_ = restant + n;
  return n > 0;
}

// Maps the window of the list that starts at the first unconsumed byte (from the page
// that holds it); false when the list holds nothing after the bytes at hand, or cannot be
// mapped.
bool Lecteur::projeter() {
  static const auto page = static_cast<i64>(::sysconf(_SC_PAGESIZE));
  const i64 debut = debutTampon_ + static_cast<i64>(lu_);
  const i64 taille = flux_.taille();
  if (taille <= debutTampon_ + static_cast<i64>(fin_) || page <= 0) return false;
  const i64 base = debut - debut % page;
  const auto longueur = static_cast<std::size_t>(std::min<i64>(static_cast<i64>(fenetre), taille - base));
  // A window that follows another one belongs to a long scan: it is mapped whole at once
  // rather than page by page as it is read.
  const char* carte = flux_.projeter(base, longueur, carte_ != nullptr);
  if (!carte) return false;
  lacher();
  carte_ = carte;
  tailleCarte_ = longueur;
  donnees_ = carte + (debut - base);
  debutTampon_ = debut;
  lu_ = 0;
  fin_ = static_cast<std::size_t>(base + static_cast<i64>(longueur) - debut);
  return true;
}

bool Lecteur::suivant(i64& p) {
  for (;;) {
    const char* d = donnees_;
    const char* c = d + lu_;
    const char* limite = d + fin_;
    while (c < limite && *c == ' ') ++c;
    const char* debut = c;
    std::uint64_t val = 0;
    if (limite - c >= 24) {
      // 8 bytes at a time, for entries of up to 19 digits.
      std::uint64_t w;
      int n = 8;
      while (n == 8 && c - debut < 16) {
        std::memcpy(&w, c, 8);
        n = detail::chiffresEnTete(w);
        if (n) val = val * detail::puissances[n] + detail::valeurChiffres(w, n);
        c += n;
      }
      while (n == 8 && c < limite && static_cast<unsigned>(*c - '0') <= 9) {
        val = val * 10 + static_cast<unsigned>(*c - '0');  // 17 digits and more
        ++c;
      }
    } else {
      while (c < limite && static_cast<unsigned>(*c - '0') <= 9) {
        val = val * 10 + static_cast<unsigned>(*c - '0');
        ++c;
      }
      if (c == limite) {  // the entry may run past the buffer: read on, or the list ends here
        lu_ = static_cast<std::size_t>(debut - d);
        if (!remplir()) return false;
        continue;
      }
    }
    if (c == limite || *c != ' ' || c == debut || c - debut > 19 || val > static_cast<std::uint64_t>(INT64_MAX)) {
      // Zero bytes stand for the pages of a list cut from outside while it was mapped.
      if (carteAmputee())
        throw erreur_stock(messageStockEndommage("liste1.txt a ete raccourci pendant sa lecture"));
      throw erreur_stock(messageStockEndommage("une entree de liste1.txt est illisible"));
    }
    p = static_cast<i64>(val);
    lu_ = static_cast<std::size_t>(c + 1 - d);
    return true;
  }
}

std::size_t Lecteur::suivants(i64* dest, std::size_t n) {
  // On a sound list every entry sits where the record widths put it: from such an offset,
  // the records of one digit count are parsed side by side at their fixed width. An
  // offset off that grid, a record that is not digits and a space, the end of the bytes
  // at hand or of the list: that one entry is read the general way, which also reports
  // damage.
  std::size_t lus = 0;
  while (lus < n) {
    const i64 pos = position();
    const i64 rang = rangDeDecalage(pos);
    if (decalageDeRang(rang) == pos) {
      const int chiffres = chiffresDeRang(rang);
      const auto largeur = static_cast<std::size_t>(chiffres + 1);
      const i64 finClasse = decalageDeRang(dernierRangAChiffres(chiffres) + 1);
      // Whole records whose word loads stay within the bytes at hand.
      const std::size_t dispo = fin_ - lu_;
      std::size_t m = dispo < 8 ? 0 : std::min(dispo / largeur, (dispo - 8) / largeur + 1);
      m = std::min({m, n - lus, static_cast<std::size_t>((finClasse - pos) / static_cast<i64>(largeur))});
      if (m > 0) {
        std::size_t faits =
            detail::analyserEnregistrements(chiffres, donnees_ + lu_, m, dest + lus, donnees_ + fin_);
        lu_ += faits * largeur;
        lus += faits;
        if (faits == m) continue;
      }
    }
    try {
      if (!suivant(dest[lus])) break;
    } catch (const erreur_stock&) {
      // The entries before a damaged one are delivered first, as one by one; the next
      // call meets the damage at once.
      if (lus > 0) break;
      throw;
    }
    ++lus;
  }
  return lus;
}

}  // namespace premiers
