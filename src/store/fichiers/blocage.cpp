/// @file  blocage.cpp
/// @brief The set of the signals that end the program, held back by BlocageSignaux.
#include "store/fichiers/blocage.hpp"

#include <pthread.h>

namespace premiers {

sigset_t ensembleArret() {
  sigset_t s;
  sigemptyset(&s);
  for (int sig : signauxArret) sigaddset(&s, sig);
  return s;
}

BlocageSignaux::BlocageSignaux() {
  sigset_t s = ensembleArret();
  ::pthread_sigmask(SIG_BLOCK, &s, &ancien_);
}

BlocageSignaux::~BlocageSignaux() { ::pthread_sigmask(SIG_SETMASK, &ancien_, nullptr); }

}  // namespace premiers
