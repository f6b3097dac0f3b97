/// @file  facade.hpp
/// @brief The store as the features and the main program see it, beside the stream
///        (store/fichiers/flux.hpp), the walk (store/croissance/stock.hpp), the reader
///        (store/lecture/lecteur.hpp) and direct access (store/lecture/adresse.hpp): those
///        and this header are the only store headers that src/calc, consult, range, factor,
///        concat and app include (scripts/modules.py checks it).
#ifndef PREMIERS_FACADE_HPP
#define PREMIERS_FACADE_HPP

// The store's exceptions (erreur_stock, stock_inutilisable) and its texts.
#include "store/format/messages.hpp"
// What the files hold (etatStock), the header made to count the list (accorderEntete).
#include "store/fichiers/fichiers.hpp"
// The seal (sceauIntact), for the store's state.
#include "store/fichiers/sceau.hpp"
// Read-only use (stockFige, figerStock).
#include "store/fichiers/inscription.hpp"
// The store's memory reset (oublierStock).
#include "store/lecture/memoire.hpp"
// Growth within the disk's means (Moyens, Refus, grandirJusqua) and the range listing.
#include "store/croissance/croissance.hpp"
#include "store/croissance/intervalle.hpp"
// The start-up check, the repair and the one way out.
#include "store/sante/demarrage.hpp"
#include "store/sante/fin.hpp"
#include "store/sante/reparation.hpp"

#endif
