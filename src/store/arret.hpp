/// @file  arret.hpp
/// @brief The one way out of the program, which leaves the store consistent, and the
///        handler of the signals that end it there.
#ifndef PREMIERS_ARRET_HPP
#define PREMIERS_ARRET_HPP

namespace premiers {

/// Ends the program with statut: the appends still buffered in every open update stream
/// are written, NN1.txt is made to count exactly the entries of liste1.txt, the list is
/// sealed (store/sceau.hpp), then the process ends at once. Async-signal-safe, since the signal handler ends through it:
/// whoever calls it outside a handler flushes standard output first.
[[noreturn]] void arreterProgramme(int statut) noexcept;

/// Installs the handler of SIGINT, SIGTERM, SIGHUP and SIGPIPE (except those the program
/// was started with ignored): it ends the program through arreterProgramme with status
/// 128 + the signal's number. SIGXFSZ is ignored, so that a file-size limit makes a write
/// fail instead of killing.
void installerSignaux();

}  // namespace premiers

#endif
