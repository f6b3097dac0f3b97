/// @file  aide.hpp
/// @brief The help texts of premiers and premiers-remplir, and their licence lines.
#ifndef PREMIERS_OPTIONS_AIDE_HPP
#define PREMIERS_OPTIONS_AIDE_HPP

namespace premiers::options::aide {

extern const char* const premiers;    // usage, description, options, environment
extern const char* const commandes;   // the one-call commands and their statuses
extern const char* const codes;       // the dialogue's statuses
extern const char* const remplir;     // premiers-remplir's whole help
extern const char* const licence;

}  // namespace premiers::options::aide

#endif
