/// @file  carte.cpp
/// @brief The guarded windows and the SIGBUS handler that fills the pages a truncated file
///        lost with zeros.
#include "store/fichiers/carte.hpp"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace premiers {

namespace {

constexpr int nbFenetres = 32;
std::atomic<std::uintptr_t> debuts[nbFenetres];
std::atomic<std::uintptr_t> fins[nbFenetres];
std::atomic<bool> amputee{false};

// A fault in one of the windows: the page past the file's end becomes a private page of
// zeros, and the faulting read goes on. Any other SIGBUS keeps its default action.
void surSigbus(int sig, siginfo_t* info, void*) {
  const auto a = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (int place = 0; place < nbFenetres; ++place) {
    const std::uintptr_t d = debuts[place].load(std::memory_order_acquire);
    if (d != 0 && a >= d && a < fins[place].load(std::memory_order_acquire)) {
      static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
      void* p = reinterpret_cast<void*>(a - a % page);
      if (::mmap(p, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
        amputee.store(true);
        return;
      }
      break;
    }
  }
  // The fault comes again and ends the program as it would have; a SIGBUS sent by
  // someone is sent again.
  ::signal(sig, SIG_DFL);
  if (info->si_code <= 0) ::raise(sig);
}

bool installer() {
  struct sigaction action = {};
  action.sa_sigaction = surSigbus;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  return ::sigaction(SIGBUS, &action, nullptr) == 0;
}

}  // namespace

const char* projeterGarde(int fd, i64 offset, std::size_t n, bool remplie) noexcept {
  static const bool garde = installer();
  if (!garde || n == 0) return nullptr;
  int place = 0;
  for (std::uintptr_t libre = 0; place < nbFenetres; ++place, libre = 0)
    if (debuts[place].compare_exchange_strong(libre, 1)) break;  // reserved
  if (place == nbFenetres) return nullptr;
  void* carte = ::mmap(nullptr, n, PROT_READ, MAP_SHARED | (remplie ? MAP_POPULATE : 0), fd,
                       static_cast<off_t>(offset));
  if (carte == MAP_FAILED) {
    debuts[place].store(0);
    return nullptr;
  }
  const auto d = reinterpret_cast<std::uintptr_t>(carte);
  fins[place].store(d + n, std::memory_order_release);
  debuts[place].store(d, std::memory_order_release);
  return static_cast<const char*>(carte);
}

void lacherGarde(const char* carte, std::size_t n) noexcept {
  if (!carte) return;
  const auto d = reinterpret_cast<std::uintptr_t>(carte);
  for (int place = 0; place < nbFenetres; ++place)
    if (debuts[place].load() == d) {
      debuts[place].store(0);
      break;
    }
  ::munmap(const_cast<char*>(carte), n);
}

bool carteAmputee() noexcept { return amputee.exchange(false); }

}  // namespace premiers
