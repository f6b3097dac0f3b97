/// @file  liste.hpp
#ifndef PREMIERS_LISTE_HPP
#define PREMIERS_LISTE_HPP

namespace premiers {

int liste();

}  // namespace premiers

#endif
