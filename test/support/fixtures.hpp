/// @file  fixtures.hpp
/// @brief The unit tests' shared fixtures: a new run of the program within the test
///        process, and the same over a store in a fresh temporary directory.
#ifndef PREMIERS_TEST_FIXTURES_HPP
#define PREMIERS_TEST_FIXTURES_HPP

#include "state/etat.hpp"
#include "store/lecture/memoire.hpp"
#include "store/croissance/stock.hpp"
#include "support/temp_dir.hpp"
#include "support/voies.hpp"

#include <gtest/gtest.h>

#include <cstddef>

namespace essai {

/// A new run of the program within the test process: the program-wide values reset and
/// what the store kept in memory forgotten.
inline void nouvelleExecution() {
  premiers::remiseAZero();
  premiers::oublierStock();
}

/// A test that starts as a new run and ends as one, with the program's own ways and the
/// system's means back.
class ExecutionNeuve : public ::testing::Test {
 protected:
  void SetUp() override { nouvelleExecution(); }
  void TearDown() override {
    voiesDeReference(false);
    imposerMoyens(nullptr);
    nouvelleExecution();
  }
};

/// The same in a fresh temporary directory, the current one during the test.
class StockTemporaire : public ExecutionNeuve {
 protected:
  /// A store of the first n primes, its header loaded.
  void stockDe(std::size_t n) {
    ecrireFichier("liste1.txt", texteListe(n));
    ecrireFichier("NN1.txt", texteEntete(n));
    premiers::lireEntete();
  }
  RepertoireTemp dir_;
};

}  // namespace essai

#endif
