/// @file  robustesse.hpp
/// @brief What the robustness tests share: checks of the store's exact bytes, the exit
///        statuses they expect, and the two ways of driving a long computation.
#ifndef PREMIERS_TEST_ROBUSTESSE_HPP
#define PREMIERS_TEST_ROBUSTESSE_HPP

#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <ostream>
#include <string>

namespace essai {

constexpr int statutOccupe = 2;         // another program holds the store
constexpr int statutInutilisable = 3;   // the store cannot be written or read

/// A store its program cannot write, for o: as root (who ignores permissions) the program
/// runs as the user nobody, the directory open to it and both files read-only; otherwise
/// the directory is read-only. The caller makes the directory writable again after the run.
inline void sansEcriture(const RepertoireTemp& dir, Options& o) {
  constexpr long nobody = 65534;
  if (::geteuid() == 0) {
    o.utilisateur = nobody;
    ::chmod(dir.chemin().c_str(), 0755);
    ::chmod(dir.fichier("liste1.txt").c_str(), 0444);
    ::chmod(dir.fichier("NN1.txt").c_str(), 0444);
  } else {
    ::chmod(dir.chemin().c_str(), 0555);
  }
}

/// Whether a run as nobody could not take place (the user refused, or the binary out of
/// its reach: 127, a build under a private directory).
inline bool sansUtilisateur(const Resultat& r) {
  return r.statut == statutLimiteRefusee || r.statut == 127 || r.erreurs.find("Permission") != std::string::npos;
}

/// The header's count, or -1 when it does not hold "count last".
inline long long compteEntete(const RepertoireTemp& dir) {
  std::string h = lireFichier(dir.fichier("NN1.txt"));
  std::size_t espace = h.find(' ');
  if (espace == std::string::npos || espace == 0) return -1;
  for (std::size_t j = 0; j < espace; ++j)
    if (h[j] < '0' || h[j] > '9') return -1;
  return std::stoll(h.substr(0, espace));
}

/// The store holds exactly the first n primes, with the matching header.
inline ::testing::AssertionResult stockExact(const RepertoireTemp& dir, long long n) {
  if (n < 2) return ::testing::AssertionFailure() << "count " << n;
  auto un = static_cast<std::size_t>(n);
  std::string entete = lireFichier(dir.fichier("NN1.txt"));
  if (entete != texteEntete(un))
    return ::testing::AssertionFailure() << "NN1.txt is \"" << entete << "\", expected \""
                                         << texteEntete(un) << "\"";
  auto r = memesOctets(lireFichier(dir.fichier("liste1.txt")), texteListe(un));
  if (!r) return ::testing::AssertionFailure() << "liste1.txt: " << r.message();
  return ::testing::AssertionSuccess();
}

/// The store is exactly the first n primes for the n its header counts; returns n.
inline long long stockCoherent(const RepertoireTemp& dir) {
  long long n = compteEntete(dir);
  EXPECT_TRUE(stockExact(dir, n));
  return n;
}

/// Writes the sound store of the first n primes in dir.
inline void stockDe(const RepertoireTemp& dir, std::size_t n) {
  ecrireFichier(dir.fichier("liste1.txt"), texteListe(n));
  ecrireFichier(dir.fichier("NN1.txt"), texteEntete(n));
}

/// s with the byte at position replaced by c.
inline std::string avecOctet(std::string s, std::size_t position, char c) {
  s[position] = c;
  return s;
}

/// One line, ended, on standard error.
inline ::testing::AssertionResult uneLigne(const std::string& erreurs) {
  if (!erreurs.empty() && erreurs.find('\n') == erreurs.size() - 1)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "standard error: \"" << visible(erreurs) << "\"";
}

/// How a test drives a long computation: through the program's calculation screen (main
/// menu [2], then [K]), or through the store driver essai_stock, which runs the same
/// start-up check and menu dispatch and reads K at its own prompt.
enum class Pilote { Programme, Pilote };

struct Conduite {
  Pilote pilote;
  Options options() const {
    Options o;
    if (pilote == Pilote::Pilote) o.programme = ESSAI_STOCK_BIN;
    return o;
  }
  /// Asks K primes more, and stays there.
  std::string commande(long long kk) const {
    return (pilote == Pilote::Programme ? "2\n" : "") + std::to_string(kk) + "\n";
  }
  /// Asks K primes more, then ends the program.
  std::string suite(long long kk) const {
    return pilote == Pilote::Programme ? "2\n" + std::to_string(kk) + "\n0\n0\n"
                                       : std::to_string(kk) + "\n0\n";
  }
  /// Ends the program at once.
  std::string fin() const { return "0\n"; }
};

inline std::string nomPilote(Pilote p) { return p == Pilote::Programme ? "programme" : "pilote"; }
inline void PrintTo(Pilote p, std::ostream* os) { *os << nomPilote(p); }

}  // namespace essai

#endif
