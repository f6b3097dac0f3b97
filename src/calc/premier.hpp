/// @file  premier.hpp
#ifndef PREMIERS_PREMIER_HPP
#define PREMIERS_PREMIER_HPP

namespace premiers {

int premier();

}  // namespace premiers

#endif
