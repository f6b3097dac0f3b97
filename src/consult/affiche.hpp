/// @file  affiche.hpp
#ifndef PREMIERS_AFFICHE_HPP
#define PREMIERS_AFFICHE_HPP

namespace premiers {

int affiche();

}  // namespace premiers

#endif
