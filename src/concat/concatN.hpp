/// @file  concatN.hpp
#ifndef PREMIERS_CONCATN_HPP
#define PREMIERS_CONCATN_HPP

namespace premiers {

int concatN();

}  // namespace premiers

#endif
