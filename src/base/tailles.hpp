/// @file  tailles.hpp
/// @brief Sizes in the lines the program says, written as the manual writes them.
#ifndef PREMIERS_TAILLES_HPP
#define PREMIERS_TAILLES_HPP

#include "base/entiers.hpp"

#include <string>

namespace premiers {

/// A size in binary units with one decimal and a comma, the decimal left out when it is
/// 0 ("1,5 Gio", "100 Mio", "64 Kio"); below 1 Kio in octets ("0 octets", "512 octets").
std::string tailleLisible(i64 octets);

}  // namespace premiers

#endif
