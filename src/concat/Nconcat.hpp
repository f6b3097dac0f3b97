/// @file  Nconcat.hpp
#ifndef PREMIERS_NCONCAT_HPP
#define PREMIERS_NCONCAT_HPP

namespace premiers {

int Nconcat();

}  // namespace premiers

#endif
