/// @file  analyse.hpp
/// @brief Parsing records of one width side by side, the fast way through long scans: the
///        plain kernel and the AVX2 and AVX-512 ones, each in its own file, chosen once.
///
/// Every kernel gives for each record the value lireEnregistrement gives (store/format/enregistrement.hpp),
/// and stops before the first record that is not exactly chiffres digits, the first not
/// 0, and one space; the general parse then reads that one and reports the damage.
#ifndef PREMIERS_ANALYSE_HPP
#define PREMIERS_ANALYSE_HPP

#include "base/entiers.hpp"

#include <cstddef>

namespace premiers::detail {

/// The ways the list's records are parsed in blocks: the plain one, with 256-bit or
/// 512-bit vector instructions, or the widest the processor has (the default).
enum class Analyse { Simple, Avx2, Avx512, Meilleure };

/// For tests: parses with this way from now on. False when the processor lacks it (the
/// plain parse is then used).
bool choisirAnalyse(Analyse voulue);

/// Parses up to m records of chiffres digits and one space each, side by side from c
/// (the bytes at hand end at finDonnees, at least 8 bytes after the last record's start),
/// into dest; stops before the first record that is not exactly that. The count parsed.
std::size_t analyserEnregistrements(int chiffres, const char* c, std::size_t m, i64* dest,
                                    const char* finDonnees);

/// The kernels. The plain one takes records of 1 to 19 digits; the vector ones, records of
/// 1 to 15 digits, each loaded as 16 bytes (the last load must end within finDonnees), and
/// they work in groups of 2 or 4 records: the plain kernel finishes what they leave.
std::size_t analyserSimple(int chiffres, const char* c, std::size_t m, i64* dest);
std::size_t analyserAvx2(int chiffres, const char* c, std::size_t m, i64* dest, const char* finDonnees);
std::size_t analyserAvx512(int chiffres, const char* c, std::size_t m, i64* dest, const char* finDonnees);

/// Parsing loops ask for the bytes this far ahead: the processor's own prefetch stops at
/// each 4 KiB page of the mapped list.
inline constexpr std::size_t avanceLecture = 8192;

}  // namespace premiers::detail

#endif
