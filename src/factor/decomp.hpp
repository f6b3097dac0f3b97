/// @file  decomp.hpp
#ifndef PREMIERS_DECOMP_HPP
#define PREMIERS_DECOMP_HPP

namespace premiers {

int decomp();

}  // namespace premiers

#endif
