/// @file  comptage.hpp
/// @brief Prime counts by libprimecount: pi(x) and the n-th prime, without a list.
#ifndef PREMIERS_ARITH_COMPTAGE_HPP
#define PREMIERS_ARITH_COMPTAGE_HPP

#include <cstdint>
#include <string>

namespace premiers::arith {

using i64 = std::int64_t;

/// The largest rank whose prime is at most 2^63 - 1 (the library's own bound).
inline constexpr i64 rangMax = 216289611853439384;

/// The number of primes up to x (0 for x < 2). Throws erreur_calcul when the library fails;
/// at a terminal a long call runs in a child process and throws interruption on Ctrl-C.
/// The library's threads fit the address space's limit; where not even one is certain, the
/// call runs in the child process, whose death is an erreur_calcul.
i64 pi(i64 x);

/// pi(x) for x in plain decimal, from 0 to 10^31 (the library's 128-bit interface beyond
/// 2^63 - 1), in plain decimal. The same failures as pi; beyond 2^63 - 1 the call runs in
/// the child process wherever one can be started.
std::string piGrand(const std::string& x);

/// The prime of rank n, 1 <= n <= rangMax. Throws erreur_calcul.
i64 nieme(i64 n);

/// The counting mode of the program's own child process, which long counts run in so that
/// Ctrl-C can stop them: "premiers --primecount-fils pi X PARENT" (2 <= X <= 2^63 - 1), "... pi128 X PARENT"
/// (1 <= X <= 10^31) or
/// "... nieme K PARENT" (1 <= K <= rangMax), the numbers in plain decimal and PARENT the
/// pid of its parent, prints the result (or "E " and the library's error) and ends. -1 when
/// argv is not exactly that command line: the program's usage error follows, no store is
/// touched.
int modeComptage(int argc, const char* const* argv);

/// Bounds of pi(x) from Dusart's inequalities (exact below 10^6, where pi is counted),
/// for decisions that need not wait for an exact count: bas <= pi(x) <= haut.
void encadrerPi(i64 x, i64& bas, i64& haut);

}  // namespace premiers::arith

#endif
