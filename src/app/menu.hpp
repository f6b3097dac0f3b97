/// @file  menu.hpp
/// @brief The main menu loop and its dispatch to the features, the explanations screen,
///        and the whole program from the start-up check to its one way out.
#ifndef PREMIERS_MENU_HPP
#define PREMIERS_MENU_HPP

namespace premiers {

/// Runs one feature of the main menu. A store found damaged stops it with its message and
/// is repaired from the list before the menu comes back; a store that can no longer be
/// written ends the program with its message (status 3).
void executer(int (*fonction)());

/// The main menu loop; returns when the user chose [0] or the input ended.
void menuPrincipal();

/// The whole program: start-up check, then the main menu until [0] or the end of input,
/// which both end it with status 1 through arreterProgramme (store/sante/fin.hpp).
[[noreturn]] void programme();

/// The explanations screen (main-menu choice [5]).
void explications();

}  // namespace premiers

#endif
