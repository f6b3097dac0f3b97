/// @file  main.cpp
/// @brief Entry point of premiers: the command line, then the program.
#include "app/menu.hpp"
#include "options/options.hpp"

#include <iostream>

int main(int argc, char** argv) {
  int statut = premiers::options::analyserPremiers(argc, argv, std::cout, std::cerr);
  if (statut >= 0) return statut;
  return premiers::programme();
}
