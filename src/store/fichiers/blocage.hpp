/// @file  blocage.hpp
/// @brief The signals that end the program, and holding them back around the writes of
///        the store, so that the interruption handler never meets a half-done write.
#ifndef PREMIERS_BLOCAGE_HPP
#define PREMIERS_BLOCAGE_HPP

#include <signal.h>

namespace premiers {

/// SIGINT, SIGTERM, SIGHUP and SIGPIPE: the signals the program ends on, store consistent.
inline constexpr int signauxArret[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

/// The set of signauxArret.
sigset_t ensembleArret();

/// Holds signauxArret back for its lifetime.
class BlocageSignaux {
 public:
  BlocageSignaux();
  ~BlocageSignaux();
  BlocageSignaux(const BlocageSignaux&) = delete;
  BlocageSignaux& operator=(const BlocageSignaux&) = delete;

 private:
  sigset_t ancien_;
};

}  // namespace premiers

#endif
