/// @file  main.cpp
/// @brief Entry point of premiers: the command line, then the whole program, which ends
///        through its one way out.
#include "app/menu.hpp"
#include "options/options.hpp"

#include <iostream>

int main(int argc, char** argv) {
  // --help, --version and a usage error end here, before any store is touched.
  int statut = premiers::options::analyserPremiers(argc, argv, std::cout, std::cerr);
  if (statut >= 0) return statut;
  premiers::programme();
}
