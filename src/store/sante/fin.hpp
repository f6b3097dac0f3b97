/// @file  fin.hpp
/// @brief The one way out of the program, which leaves the store consistent, and the
///        handler of the signals that end it there.
#ifndef PREMIERS_FIN_HPP
#define PREMIERS_FIN_HPP

namespace premiers {

/// Ends the program with statut: the appends still buffered in every open update stream
/// are written, NN1.txt is made to count exactly the entries of liste1.txt, the list is
/// sealed (store/fichiers/sceau.hpp), then the process ends at once. Async-signal-safe, since the signal handler ends through it:
/// whoever calls it outside a handler flushes standard output first.
[[noreturn]] void arreterProgramme(int statut) noexcept;

/// A write to standard output failed with erreur (terminal/standard.hpp): a broken pipe
/// ends the program quietly with SIGPIPE's status, 141, as the signal would; any other
/// failure is said once on standard error with its cause, and the program ends with
/// status 3. Both through arreterProgramme, the store consistent.
[[noreturn]] void sortieStandardEchouee(int erreur) noexcept;

/// Descriptor 0, 1 or 2 was closed and /dev/null could not be opened in its place
/// (erreur): said on standard error where it can be; returns status 3.
int descripteursImpossibles(const char* programme, int erreur);

/// Installs the handler of SIGINT, SIGTERM, SIGHUP and SIGPIPE (except those the program
/// was started with ignored): it ends the program through arreterProgramme with status
/// 128 + the signal's number. SIGXFSZ is ignored, so that a file-size limit makes a write
/// fail instead of killing.
void installerSignaux();

}  // namespace premiers

#endif
