/// @file  concat.hpp
#ifndef PREMIERS_CONCAT_HPP
#define PREMIERS_CONCAT_HPP

namespace premiers {

int concat();

}  // namespace premiers

#endif
