/// @file  main.cpp
/// @brief Entry point: start-up check, main menu, exit status 1 on [0] and at the end
///        of input.
#include "app/menu.hpp"
#include "input/controle.hpp"

#include <iostream>

int main() {
  std::ios::sync_with_stdio(false);
  premiers::verifierDemarrage();
  try {
    premiers::menuPrincipal();
  } catch (const premiers::fin_entree&) {
    // End of input at a question: end as after [0], printing nothing more.
  }
  std::cout.flush();
  return 1;
}
