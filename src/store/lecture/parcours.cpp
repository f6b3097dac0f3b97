/// @file  parcours.cpp
/// @brief The list scan by rank: the kept beginning first, then blocks of entries that
///        grow from 256 to 8192, the kept beginning growing with each block read after it.
#include "store/lecture/parcours.hpp"

#include "store/lecture/memoire.hpp"

#include <algorithm>

namespace premiers {

namespace {

// Entries parsed together from the file: few for the first block, so that a short walk
// reads little, then more, up to 64 KiB of primes.
constexpr std::size_t premierBloc = 256;
constexpr std::size_t dernierBloc = 8192;

}  // namespace

Parcours::Parcours(FluxListe& flux) : lecteur_(flux, 0), tailleBloc_(premierBloc) {}

void Parcours::depart(i64 rang) { rang_ = rang; }

std::span<const i64> Parcours::devant() {
  for (;;) {
    const auto garde = static_cast<i64>(memoire.prefixe.size());
    if (rang_ <= garde)
      return {memoire.prefixe.data() + (rang_ - 1), static_cast<std::size_t>(garde - rang_ + 1)};
    const i64 dans = rang_ - rangBloc_;
    if (dans >= 0 && dans < static_cast<i64>(lus_))
      return {bloc_.get() + dans, lus_ - static_cast<std::size_t>(dans)};
    if (!charger()) return {};
  }
}

bool Parcours::suivant(i64& p) {
  std::span<const i64> d = devant();
  if (d.empty()) return false;
  p = d[0];
  ++rang_;
  return true;
}

i64 Parcours::avancer(std::size_t n) {
  const i64 p = devant()[n - 1];
  rang_ += static_cast<i64>(n);
  return p;
}

// Reads blocks of entries from the file until one holds rank rang_; false when the list
// ends first. The reader goes on from where it stopped, or starts again at the end of
// the kept beginning, which grows with every block read right after it.
bool Parcours::charger() {
  if (!lecteurPret_ || rangLecteur_ > rang_ || rangLecteur_ <= static_cast<i64>(memoire.prefixe.size())) {
    lecteur_.positionner(memoire.finPrefixe);
    rangLecteur_ = static_cast<i64>(memoire.prefixe.size()) + 1;
    lecteurPret_ = true;
  }
  for (;;) {
    const bool prolonge =
        rangLecteur_ == static_cast<i64>(memoire.prefixe.size()) + 1 && memoire.prefixe.size() < prefixeMax;
    std::size_t voulu = tailleBloc_;
    if (prolonge) {
      memoire.prefixe.reserve(prefixeMax);
      voulu = std::min(voulu, prefixeMax - memoire.prefixe.size());
    }
    if (!bloc_) bloc_ = std::make_unique_for_overwrite<i64[]>(dernierBloc);
    lus_ = lecteur_.suivants(bloc_.get(), voulu);
    if (lus_ == 0) return false;
    rangBloc_ = rangLecteur_;
    rangLecteur_ += static_cast<i64>(lus_);
    if (prolonge) {
      memoire.prefixe.insert(memoire.prefixe.end(), bloc_.get(), bloc_.get() + lus_);
      memoire.finPrefixe = lecteur_.position();
    }
    tailleBloc_ = std::min(2 * tailleBloc_, dernierBloc);
    if (rang_ < rangLecteur_) return true;
  }
}

}  // namespace premiers
