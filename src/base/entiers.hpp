/// @file  entiers.hpp
/// @brief The integer type of stored primes, ranks and counts, shared by every folder.
#ifndef PREMIERS_ENTIERS_HPP
#define PREMIERS_ENTIERS_HPP

#include <cstdint>

namespace premiers {

using i64 = std::int64_t;

}  // namespace premiers

#endif
