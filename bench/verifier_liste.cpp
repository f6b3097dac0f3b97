// Times the full check of ./liste1.txt against the sieve: verifier_liste [THREADS]
#include "store/sante/preuve.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

// Hands an open descriptor of the list to prouverListe and turns its result into one printed line
// and an exit status: 1 when the list cannot be opened, 2 when the entries held and the sound ones
// differ in number.
int main(int argc, char** argv) {
  // Without an argument, or with one that is not a number, prouverListe receives 0.
  const unsigned fils = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 0;
  const int fd = ::open("liste1.txt", O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror("liste1.txt");
    return 1;
  }
  // Started after the open, so the time covers the check alone.
  const auto t0 = std::chrono::steady_clock::now();
  const premiers::Preuve v = premiers::prouverListe(fd, {}, fils);
  const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
  std::printf("%.3f s  entries %lld sound %lld last %lld fault %d\n", d.count(),
              static_cast<long long>(v.tenues), static_cast<long long>(v.saines),
              static_cast<long long>(v.derniere), static_cast<int>(v.defaut));
  ::close(fd);
  return v.saines == v.tenues ? 0 : 2;
}
