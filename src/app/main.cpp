/// @file  main.cpp
/// @brief Entry point of premiers.
#include "app/menu.hpp"

int main() { return premiers::programme(); }
