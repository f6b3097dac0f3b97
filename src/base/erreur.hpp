/// @file  erreur.hpp
/// @brief The one base of the program's errors: the line it says on standard error and
///        what happens next. The dispatchers (the dialogue's menu, the one-call commands)
///        and both programs' main catch it; Ctrl-C (terminal/interruption.hpp) is not one.
#ifndef PREMIERS_ERREUR_HPP
#define PREMIERS_ERREUR_HPP

#include <stdexcept>
#include <string>

namespace premiers {

/// An error and what comes after it. what() is the line for standard error, without the
/// program's name (empty: nothing is said).
struct erreur : std::runtime_error {
  enum class Suite {
    Menu,      // the screen stops, the store as its files hold it, back to the menu (a
               // command: the next answer, statutSortie the status it ends with)
    Renoncer,  // a growth given up (read-only use): the store in memory as before the screen
    Reparer,   // the store repaired from the list, then the menu
    Arreter,   // the program ends with statutSortie
  };
  erreur(const std::string& ligne, Suite suite, int statut)
      : std::runtime_error(ligne), apres(suite), statutSortie(statut) {}
  Suite apres;
  int statutSortie;
};

/// Runs travail where nothing may be thrown (a destructor, the way out of the program): what it
/// throws is lost. Only around code without a check point, which Ctrl-C never stops.
template <class F>
void sansLever(F&& travail) noexcept {
  try {
    travail();
  } catch (...) {
  }
}

}  // namespace premiers

#endif
