/// @file  reparation.hpp
/// @brief The store checked at start-up (store/verification.hpp) and repaired from the list
///        when it is not sound, or when a feature found it damaged.
///
/// The list is the source of truth: a repair keeps the longest beginning of liste1.txt made
/// of whole, increasing entries, cuts what follows, and makes NN1.txt count it.
#ifndef PREMIERS_REPARATION_HPP
#define PREMIERS_REPARATION_HPP

#include "state/etat.hpp"

namespace premiers {

/// The start-up consistency check, once the header is read: a sound store is left as it
/// is; otherwise it is repaired from the list, or re-initialised when the list does not
/// begin with "2 3 ", and one French line on standard error says what was done. np and
/// Npremnp then hold the header. Throws stock_inutilisable when the repair cannot write.
void verifierStock();

/// The repair without the soundness shortcut, for a store found damaged while a feature
/// ran: the whole list is counted. A missing list re-initialises the store.
void reparerStock();

}  // namespace premiers

#endif
