/// @file  demarrage.hpp
/// @brief The start-up check of the store: handler, lock, rights, missing files, header,
///        soundness and repair, before the main menu.
#ifndef PREMIERS_DEMARRAGE_HPP
#define PREMIERS_DEMARRAGE_HPP

namespace premiers {

/// Start-up check: installs the interruption handler, takes the store's lock (status 2
/// when another program holds it), ends with status 3 when the store cannot be written,
/// re-initialises both store files when either is missing, reads the header, then checks
/// the store's consistency and repairs it from the list when needed.
void verifierDemarrage();

}  // namespace premiers

#endif
