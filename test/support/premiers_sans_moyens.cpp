/// @file  premiers_sans_moyens.cpp
/// @brief The program blind to the disk's means: it judges every growth as fitting, so
///        that a file-size limit makes its appends fail during the work, as when someone
///        else fills the disk meanwhile.
#include "app/menu.hpp"
#include "store/croissance/croissance.hpp"

int main() {
  premiers::reglerMoyens([] { return premiers::Moyens{}; });
  premiers::programme();
}
