/// @file  scenario.hpp
/// @brief The one runner of the end-to-end scenarios: both store files seeded in a fresh
///        directory, the real program run on a scripted input, then its standard output,
///        its status and both files' bytes compared with what the scenario expects.
#ifndef PREMIERS_TEST_SCENARIO_HPP
#define PREMIERS_TEST_SCENARIO_HPP

#include "support/comparer.hpp"
#include "support/lancer.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace essai {

/// A store before the run: each file's bytes, or nullopt when it is not there.
struct Stock {
  std::optional<std::string> liste;
  std::optional<std::string> entete;
};

/// The store of the first n primes.
inline Stock stockDe(std::size_t n) { return {texteListe(n), texteEntete(n)}; }

/// What a run must leave: its standard output, its status and both files.
struct Attendu {
  std::string sortie;
  int statut = 1;
  std::string liste;
  std::string entete;
};

/// The scenario run: avant seeded, entree given, every expectation checked (the list and
/// standard output byte by byte, showing where they first differ). The result, for what a
/// test checks beyond.
inline Resultat jouer(const Stock& avant, const std::string& entree, const Attendu& attendu,
                      const Options& options = {}) {
  RepertoireTemp dir(false);
  if (avant.liste) ecrireFichier(dir.fichier("liste1.txt"), *avant.liste);
  if (avant.entete) ecrireFichier(dir.fichier("NN1.txt"), *avant.entete);
  Resultat r = lancer(dir.chemin(), entree, options);
  EXPECT_FALSE(r.delaiDepasse);
  EXPECT_TRUE(memesOctets(r.sortie, attendu.sortie));
  EXPECT_EQ(r.statut, attendu.statut);
  EXPECT_TRUE(memesOctets(lireFichier(dir.fichier("liste1.txt")), attendu.liste));
  EXPECT_EQ(lireFichier(dir.fichier("NN1.txt")), attendu.entete);
  return r;
}

/// The name of a case of a table (a struct with a field nom), for INSTANTIATE_TEST_SUITE_P.
struct NomDuCas {
  template <class Cas>
  std::string operator()(const ::testing::TestParamInfo<Cas>& p) const {
    return std::string(p.param.nom);
  }
};

}  // namespace essai

#endif
