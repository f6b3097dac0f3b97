/// @file  reecriture.hpp
/// @brief What the check and the repair of the list write with: the signals left free
///        during a long check, its progress line, the entries written again in place, the
///        list of a fresh store.
#ifndef PREMIERS_REECRITURE_HPP
#define PREMIERS_REECRITURE_HPP

#include "base/entiers.hpp"
#include "terminal/avancement.hpp"

#include <pthread.h>
#include <signal.h>

#include <cstddef>
#include <mutex>
#include <optional>

namespace premiers {

// Leaves the signals that end the program free for its lifetime: nothing is written
// meanwhile, so the handler ends the program with the store as it was.
class SignauxLibres {
 public:
  SignauxLibres() {
    sigset_t s;
    sigemptyset(&s);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&s, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &s, &ancien_);
  }
  ~SignauxLibres() { ::pthread_sigmask(SIG_SETMASK, &ancien_, nullptr); }
  SignauxLibres(const SignauxLibres&) = delete;
  SignauxLibres& operator=(const SignauxLibres&) = delete;

 private:
  sigset_t ancien_;
};

// The progress of a long check, on standard error when it is a terminal, erased at the
// end. The check's threads report in turn; one that finds the line busy passes.
class Progression {
 public:
  void operator()(i64 fait, i64 total) {
    std::unique_lock<std::mutex> verrou(mx_, std::try_to_lock);
    if (!verrou.owns_lock()) return;
    if (!ligne_) ligne_.emplace("verification de liste1.txt", static_cast<double>(total), "octets");
    ligne_->fait(static_cast<double>(fait));
    ligne_->montrer();
  }

 private:
  std::mutex mx_;
  std::optional<Avancement> ligne_;
};

/// Writes the whole entries of d[0 .. n) at offset fin of the list open on fd; on a failed
/// write only the whole entries that reached the file stay, and the bytes the list held
/// before (up to tailleAvant) are not cut. Updates the store's count (etatStock) and fin.
/// False when a write failed (errno says why).
bool ajouterEntrees(int fd, i64& fin, const char* d, std::size_t n, i64 rang, i64 dernier,
                    i64 tailleAvant = 0);

/// The list of a fresh store, written in place over fd: "2 3 ", then the cut after it.
bool ecrireDeuxTrois(int fd);

}  // namespace premiers

#endif
