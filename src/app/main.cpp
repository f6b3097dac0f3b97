/// @file  main.cpp
/// @brief Entry point of premiers: the whole program, which ends through its one way out.
#include "app/menu.hpp"

int main() { premiers::programme(); }
