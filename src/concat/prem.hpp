/// @file  prem.hpp
#ifndef PREMIERS_PREM_HPP
#define PREMIERS_PREM_HPP

namespace premiers {

int prem();

}  // namespace premiers

#endif
