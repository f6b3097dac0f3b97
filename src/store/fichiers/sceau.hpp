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

/// Records the present state of the list open on fdListe (-1: liste1.txt by its path),
/// when it is the list as this program last left it (below); otherwise removes the seal.
/// Replaces the seal's file atomically through a fresh hidden file, unless it already
/// records that state (as this run found or wrote it). Async-signal-safe;
/// false when it is not written (the next start then checks the list in full).
bool sceller(int fdListe = -1) noexcept;

/// Whether the list open on fdListe (-1: by its path) is exactly as the seal recorded it.
/// False when there is no seal, or it cannot be read.
bool sceauIntact(int fdListe = -1) noexcept;

/// Removes the seal: the next start checks the list in full.
void briserSceau() noexcept;

/// This run's own record of the list: how it looked when this program last wrote it, or
/// when the start-up check trusted it. A list that differs from that record before one of
/// this program's writes, or when it is sealed, was changed by someone else meanwhile: it
/// is sealed no more in this run, and the next start checks it in full. All three are
/// async-signal-safe and read liste1.txt by its path (a list replaced under the program's
/// open descriptor shows there).
///
/// The list as it stands is trusted (start-up check passed, or a list this program has
/// just written whole).
void faireConfiance() noexcept;
/// Compares the list with the record (after a long read of it, for instance).
void confronterListe() noexcept;
/// Before a write of this program to the list.
void avantEcriture() noexcept;
/// After it.
void apresEcriture() noexcept;

}  // namespace premiers

#endif
