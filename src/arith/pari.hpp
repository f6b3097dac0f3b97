/// @file  pari.hpp
/// @brief The PARI library behind a plain interface: numbers as little-endian 64-bit words,
///        so that PARI's headers (and macros) stay inside pari.cpp.
///
/// PARI is started once, at first need, with a small stack that grows on demand up to
/// pileMax (a quarter of the address space's limit when that is smaller), without its
/// signal handlers (the program's own stay in force) and without its GMP memory functions
/// (NTL's GMP keeps the standard ones), its threads as many as -t and the address space
/// allow. Every call runs under a PARI error handler: an error comes back as false with
/// its text, never ends the program. Only the thread that started PARI calls it.
#ifndef PREMIERS_ARITH_PARI_HPP
#define PREMIERS_ARITH_PARI_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace premiers::arith::pari {

/// A non-negative integer: its 64-bit words, least significant first, no leading zero word
/// (0 is the empty vector).
using Mots = std::vector<std::uint64_t>;

/// Stack sizes: PARI starts with pileDepart bytes and doubles them when a computation needs
/// more, up to pileMax (address space reserved, memory used only as it grows): a
/// computation that needs more fails at once with PARI's error.
inline constexpr std::size_t pileDepart = std::size_t{1} << 20;
inline constexpr std::size_t pileMax = std::size_t{1} << 30;

/// The prime factors of n (n >= 1) with their exponents, in increasing order, each factor
/// proven prime. False with the error's text in erreur when PARI fails. Both calls throw
/// std::bad_alloc when PARI, not yet started, finds no room for its stacks.
bool factoriser(const Mots& n, std::vector<std::pair<Mots, long>>& facteurs, std::string& erreur);

/// Proven primality of n: 1 prime, 0 not prime, -1 PARI failed (text in erreur).
int estPremier(const Mots& n, std::string& erreur);

/// Whether PARI has been started in this process (for tests: it starts at first need).
bool demarree();

}  // namespace premiers::arith::pari

#endif
