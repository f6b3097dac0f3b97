/// @file  premiers_reference.cpp
/// @brief The program with its reference ways of finding primes: trial division for the
///        extension step and one prime walk per number for the range listing. The
///        differential tests check that both programs print and store the same bytes.
#include "app/menu.hpp"
#include "store/croissance/stock.hpp"

int main() {
  premiers::extensionParDivision(true);
  premiers::programme();
}
