/// @file  fenetre.hpp
/// @brief The extension window: the primes after the last stored one, from a window of odd
///        numbers kept between calls and crossed off with the stored primes by the sieve
///        kernel (store/noyau.hpp). Whatever way a prime is found, the store's bytes are
///        those trial division would write.
#ifndef PREMIERS_FENETRE_HPP
#define PREMIERS_FENETRE_HPP

#include "state/entiers.hpp"
#include "store/flux.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace premiers {

/// The prime after P (odd, at least 3, every prime up to P stored), from the window kept
/// in memory; the window is rebuilt when P is not one of its primes or the number just
/// below it. Appends nothing. Throws erreur_stock when the list ends before the sieving
/// primes the window needs, or when the next prime would pass 2^63 - 1.
i64 premierApres(FluxListe& flux, i64 P);

/// Crosses off the window mots (nbBits odd numbers from base, store/noyau.hpp) with every
/// stored prime up to limite, which is at most the last stored prime: those kept in memory
/// first, then those read from the list. decalages is work space.
void criblerParStockes(FluxListe& flux, std::uint64_t* mots, std::size_t nbBits,
                       std::uint64_t base, std::uint64_t limite, std::vector<std::uint32_t>& decalages);

/// The largest window, in odd numbers (1 MiB of bits unless a test set it).
std::size_t bitsFenetreMax();

/// For tests: windows of at most bits odd numbers (0: the normal 1 MiB).
void reglerFenetres(std::size_t bits);

}  // namespace premiers

#endif
