/// @file  etat.hpp
/// @brief --etat, the store's state read without touching it, and --verifier, its full
///        check on demand with the start-up's repair.
#ifndef PREMIERS_COMMANDES_ETAT_HPP
#define PREMIERS_COMMANDES_ETAT_HPP

namespace premiers::commandes {

/// The store of the current directory: its count, last prime, list size, seal and
/// directory on standard output, nothing locked or written. 0; 3 when there is no store
/// or its header cannot be read (a line on standard error).
int etat();

/// The full check of the store, as at start-up but whatever its seal says, with its
/// repair (said on standard error). Does not return: 0 when the store is sound at the end,
/// 2 when another program holds it, 3 when there is none or it is damaged and cannot be
/// repaired (read-only), as at start-up otherwise.
[[noreturn]] void verifier();

}  // namespace premiers::commandes

#endif
