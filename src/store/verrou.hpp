/// @file  verrou.hpp
/// @brief One program per store: the exclusive lock of the store's directory, and what
///        stands in the place of liste1.txt.
#ifndef PREMIERS_VERROU_HPP
#define PREMIERS_VERROU_HPP

namespace premiers {

enum class Verrou { Pris, Occupe, Impossible, NonRegulier };

/// Takes the store's lock for the rest of the program: an exclusive flock of the current
/// directory (store/ouverture.hpp), which cannot be removed or replaced from under a
/// running program, so that a second program is refused also after liste1.txt is
/// deleted. Then absente tells whether liste1.txt is missing (nothing is created here).
/// Occupe: another program holds the lock; Impossible: the directory cannot be opened;
/// NonRegulier: liste1.txt is a FIFO, a device or a directory.
Verrou verrouillerStock(bool& absente);

}  // namespace premiers

#endif
