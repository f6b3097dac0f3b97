/// @file  demarrage.hpp
/// @brief The start-up check of the store: handler, lock, rights, missing files, header,
///        soundness and repair, before the main menu.
#ifndef PREMIERS_DEMARRAGE_HPP
#define PREMIERS_DEMARRAGE_HPP

namespace premiers {

/// Start-up check: installs the interruption handler, takes the store's lock (status 2
/// when another program holds it), refuses a store file that is not a regular file
/// (status 5), turns to read-only use when the store cannot be written, re-initialises
/// both store files when either is missing (status 3 when that cannot be written), reads
/// the header, then checks the store (store/sante/reparation.hpp) and repairs it when needed.
void verifierDemarrage();

}  // namespace premiers

#endif
