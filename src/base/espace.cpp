/// @file  espace.cpp
/// @brief The threads that the address space's limit allows.
#include "base/espace.hpp"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <thread>

namespace premiers {

long double partParFil(long double pile) { return pile + 16.0L * 1024 * 1024; }

unsigned filsDansLimite(long double limite, long double utilise, long double pile, unsigned maximum) {
  const long double possibles = (limite - utilise) / partParFil(pile) - 1;
  return possibles < 1 ? 0 : static_cast<unsigned>(std::min<long double>(maximum, possibles));
}

namespace {
unsigned plafond = 0;  // 0: no cap
}  // namespace

void plafonnerFils(unsigned n) { plafond = std::max(1u, n); }

unsigned coeurs() {
  const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
  return plafond != 0 ? std::min(machine, plafond) : machine;
}

unsigned filsPermis(unsigned maximum, long double enPlus) {
  if (plafond != 0) maximum = std::min(maximum, plafond);
  struct rlimit espace;
  if (::getrlimit(RLIMIT_AS, &espace) != 0 || espace.rlim_cur == RLIM_INFINITY) return maximum;
  long pages = 0;
  {
    std::ifstream statm("/proc/self/statm");
    statm >> pages;
  }
  // A new thread's stack, as the C library gives it (from RLIMIT_STACK): libgomp's threads
  // and std::thread both take it.
  std::size_t pile = std::size_t{8} << 20;
  pthread_attr_t attributs;
  if (::pthread_getattr_default_np(&attributs) == 0) {
    (void)::pthread_attr_getstacksize(&attributs, &pile);
    ::pthread_attr_destroy(&attributs);
  }
  return filsDansLimite(static_cast<long double>(espace.rlim_cur),
                        static_cast<long double>(pages) * static_cast<long double>(::sysconf(_SC_PAGESIZE)),
                        static_cast<long double>(pile) + enPlus, maximum);
}

}  // namespace premiers
