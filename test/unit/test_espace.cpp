// The threads that the address space's limit allows: the rule at its edges, and the rule
// read from this process's own limit.
#include "base/espace.hpp"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

using namespace premiers;

namespace {

constexpr long double Mio = 1024.0L * 1024;

struct Cas {
  long double limite, utilise, pile;
  unsigned maximum, fils;
};

// Shares of 24 MiB with the usual 8 MiB stacks; one share is kept besides the threads.
const Cas cas[] = {
    {100000.0L * 1024, 31 * Mio, 8 * Mio, 8, 1},   // ulimit -v 100000 beside 31 MiB
    {(31 + 48) * Mio, 31 * Mio, 8 * Mio, 8, 1},    // exactly two shares left
    {(31 + 48) * Mio - 1, 31 * Mio, 8 * Mio, 8, 0},  // a byte less: not even one thread
    {64 * Mio, 31 * Mio, 8 * Mio, 8, 0},
    {20 * Mio, 31 * Mio, 8 * Mio, 8, 0},           // already beyond the limit
    {(31 + 24 * 5) * Mio, 31 * Mio, 8 * Mio, 8, 4},
    {(31 + 24 * 5) * Mio, 31 * Mio, 8 * Mio, 3, 3},  // never more than asked
    {4096 * Mio, 31 * Mio, 8 * Mio, 8, 8},
    {4096 * Mio, 31 * Mio, 8 * Mio, 0, 0},
    // Larger stacks take larger shares: 116 MiB each with 100 MiB stacks.
    {(31 + 116 * 3) * Mio, 31 * Mio, 100 * Mio, 8, 2},
    {(31 + 116 * 2) * Mio - 1, 31 * Mio, 100 * Mio, 8, 0},
    // Small stacks, more threads: 17 MiB each with 1 MiB stacks.
    {(31 + 17 * 5) * Mio, 31 * Mio, 1 * Mio, 8, 4},
};

TEST(Espace, regle_aux_bords) {
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "limite " << static_cast<double>(c.limite / Mio) << " Mio, pile "
                                    << static_cast<double>(c.pile / Mio) << " Mio, maximum " << c.maximum);
    EXPECT_EQ(filsDansLimite(c.limite, c.utilise, c.pile, c.maximum), c.fils);
  }
}

// The process's own limit, lowered for a moment: the threads follow what is left.
TEST(Espace, limite_du_processus) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitiser maps memory of its own at any time";
#endif
  struct rlimit avant;
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &avant), 0);
  if (avant.rlim_cur == RLIM_INFINITY) {
    EXPECT_EQ(filsPermis(8), 8u);
  }
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  ASSERT_GT(pages, 0);
  const long double utilise = static_cast<long double>(pages) * static_cast<long double>(::sysconf(_SC_PAGESIZE));
  // A new thread's stack, whatever the stack limit of the runner.
  pthread_attr_t attributs;
  std::size_t pile = 0;
  ASSERT_EQ(::pthread_getattr_default_np(&attributs), 0);
  ::pthread_attr_getstacksize(&attributs, &pile);
  ::pthread_attr_destroy(&attributs);
  const long double part = partParFil(static_cast<long double>(pile));
  struct Essai {
    long double parts;
    unsigned fils;
  };
  for (const Essai e : {Essai{1.5L, 0}, Essai{6.5L, 5}, Essai{40.5L, 8}}) {
    SCOPED_TRACE(static_cast<double>(e.parts));
    const auto limite = static_cast<rlim_t>(utilise + e.parts * part);
    if (limite > avant.rlim_max) GTEST_SKIP() << "the hard limit is lower";
    struct rlimit essai = {limite, avant.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &essai), 0);
    const unsigned fils = filsPermis(8);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &avant), 0);
    EXPECT_EQ(fils, e.fils);
  }
}

}  // namespace
