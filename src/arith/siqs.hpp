/// @file  siqs.hpp
/// @brief The self-initialising quadratic sieve for composites of about 20 to 100 digits,
///        on every worker of a team: polynomials handed out to the workers, relations
///        gathered in memory, the matrix mod 2 reduced then solved densely, the square root
///        step giving the factor.
#ifndef PREMIERS_ARITH_SIQS_HPP
#define PREMIERS_ARITH_SIQS_HPP

#include <gmp.h>

#include <cstdint>
#include <vector>

namespace premiers {
class Equipe;
}

namespace premiers::arith::siqs {

/// A proper factor of n in facteur: n odd, composite, not a perfect power, without prime
/// factors below 2^16. False when the sieve could not find one (then n goes elsewhere).
/// Throws interruption on Ctrl-C (check points between sieve blocks and in the matrix
/// step), std::bad_alloc when memory runs out.
bool factoriser(mpz_t facteur, mpz_srcptr n, Equipe& equipe);

/// The sieve's expected time for a number of `chiffres` digits on `fils` threads, in
/// seconds (measured on a 15-core machine; an estimate for the share of ECM before it).
double tempsPrevu(int chiffres, unsigned fils);

/// One relation as the algebra sees it: Y with Y^2 = (-1)^e0 p1^e1 ... L1 L2 modulo n, its
/// factor base indices with multiplicity (index 0 stands for -1), its large primes (1 when
/// none).
struct Releve {
  std::vector<std::uint32_t> facteurs;
  std::uint64_t grands[2] = {1, 1};
  std::vector<mp_limb_t> y;  // |Y|, least significant limb first
  bool negatif = false;
};

/// The matrix step: rows given by their columns of odd weight (a column may be listed
/// more than once: only the parity counts), in `colonnes` columns. Returns sets of rows
/// (indices, each once) whose sum is zero, at most `maximum` of them, after the singletons
/// are removed and the columns of weight up to 16 eliminated. Throws interruption on Ctrl-C.
std::vector<std::vector<std::uint32_t>> dependances(const std::vector<std::vector<std::uint32_t>>& lignes,
                                                    std::uint32_t colonnes, unsigned maximum);

/// The square root step for one dependency: the relations `choisis` (with multiplicity,
/// their large primes each an even number of times), the factor base's primes (index 0:
/// -1), n. gcd(X - Y, n) into facteur; true when it is a proper factor.
bool racine(mpz_t facteur, mpz_srcptr n, const std::vector<Releve>& releves,
            const std::vector<std::uint32_t>& choisis, const std::vector<std::uint32_t>& base);

}  // namespace premiers::arith::siqs

#endif
