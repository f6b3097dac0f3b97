/// @file  sceau.hpp
/// @brief The seal: what liste1.txt looked like after this program's last own write (its
///        device, inode, size, modification and change times), kept in the hidden file
///        .premiers-sceau beside the store. A list that still matches it was changed by
///        no one else; any other list is checked in full before it is used.
///
/// Not an extended attribute: writing one changes the change time it would record. Never
/// inside the two store files, whose formats stay exact.
#ifndef PREMIERS_SCEAU_HPP
#define PREMIERS_SCEAU_HPP

namespace premiers {

/// Name of the seal's file in the store's directory.
extern const char* const cheminSceau;

/// Records the present state of the list open on fdListe (-1: liste1.txt by its path).
/// Replaces the seal's file atomically through a fresh hidden file. Async-signal-safe;
/// false when it cannot be written (the next start then checks the list in full).
bool sceller(int fdListe = -1) noexcept;

/// Whether the list open on fdListe (-1: by its path) is exactly as the seal recorded it.
/// False when there is no seal, or it cannot be read.
bool sceauIntact(int fdListe = -1) noexcept;

/// Removes the seal: the list is being changed in a way that will be sealed again later.
void briserSceau() noexcept;

}  // namespace premiers

#endif
