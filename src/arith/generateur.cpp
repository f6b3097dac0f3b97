/// @file  generateur.cpp
/// @brief The range over libprimesieve's iterator: its blocks cut at the range's end.
#include "arith/generateur.hpp"

#include <primesieve.hpp>

#include <algorithm>

namespace premiers::arith {

std::uint64_t compterParCrible(std::uint64_t debut, std::uint64_t fin, unsigned fils) {
  if (fin < debut) return 0;
  primesieve::set_num_threads(static_cast<int>(std::max(1u, fils)));
  return primesieve::count_primes(debut, std::min(fin, entierMax));
}

void Generateur::partir(std::uint64_t debut, std::uint64_t fin, std::uint64_t indication) {
  fin_ = std::min(fin, entierMax);
  i_ = n_ = 0;
  // No prime lies between the last one below 2^63 and 2^63 - 1: the library is not asked.
  fini_ = debut > fin_ || debut > premierMax;
  parti_ = true;
  if (!fini_) it_.jump_to(debut, indication);
}

bool Generateur::recharger() {
  if (fini_) return false;
  it_.generate_next_primes();
  i_ = 0;
  n_ = it_.size_;
  const std::uint64_t* p = it_.primes_;
  if (n_ == 0) {  // cannot happen below 2^64: every segment holds a prime
    fini_ = true;
    return false;
  }
  if (p[n_ - 1] >= fin_ || p[n_ - 1] >= premierMax) {
    fini_ = true;
    n_ = static_cast<std::size_t>(std::upper_bound(p, p + n_, fin_) - p);
  }
  return n_ > 0;
}

}  // namespace premiers::arith
