/// @file  menu.hpp
/// @brief Start-up check, main menu loop and explanations screen.
#ifndef PREMIERS_MENU_HPP
#define PREMIERS_MENU_HPP

namespace premiers {

/// Start-up check: installs the interruption handler, takes the store's lock (status 2
/// when another program holds it), ends with status 3 when the store cannot be written,
/// re-initialises both store files when either is missing, reads the header, then checks
/// the store's consistency and repairs it from the list when needed.
void verifierDemarrage();

/// Runs one feature of the main menu. A store found damaged stops it with its message and
/// is repaired from the list before the menu comes back; a store that can no longer be
/// written ends the program with its message (status 3).
void executer(int (*fonction)());

/// The main menu loop; returns when the user chose [0] or the input ended.
void menuPrincipal();

/// The whole program: start-up check, then the main menu until [0] or the end of input,
/// which both end it with status 1.
int programme();

/// The explanations screen (main-menu choice [5]).
void explications();

}  // namespace premiers

#endif
