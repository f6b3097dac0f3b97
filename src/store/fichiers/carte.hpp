/// @file  carte.hpp
/// @brief Mapped windows of the list that survive its truncation from outside: a page the
///        file no longer holds reads as zero bytes (which no parse takes for a record)
///        instead of killing the program with SIGBUS.
#ifndef PREMIERS_CARTE_HPP
#define PREMIERS_CARTE_HPP

#include "base/entiers.hpp"

#include <cstddef>

namespace premiers {

/// Maps n bytes of the file open on fd from offset (a multiple of the page size) for
/// reading, all at once with remplie, under the guard. nullptr when it cannot be mapped
/// (or too many windows are mapped at once): the caller then reads instead.
const char* projeterGarde(int fd, i64 offset, std::size_t n, bool remplie) noexcept;

/// Releases a window of projeterGarde.
void lacherGarde(const char* carte, std::size_t n) noexcept;

/// Whether a guarded window met a page beyond the end of its file since the last call;
/// resets it.
bool carteAmputee() noexcept;

}  // namespace premiers

#endif
