/// @file  menu.hpp
/// @brief Start-up check, main menu loop and explanations screen.
#ifndef PREMIERS_MENU_HPP
#define PREMIERS_MENU_HPP

namespace premiers {

/// Re-initialises both store files when either cannot be opened, then reads the header.
void verifierDemarrage();

/// The main menu loop; returns when the user chose [0] or the input ended.
void menuPrincipal();

/// The explanations screen (main-menu choice [5]).
void explications();

}  // namespace premiers

#endif
