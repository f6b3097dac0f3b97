/// @file  causes.hpp
/// @brief Why a system call failed, in French: the one table of errno causes that every
///        diagnostic naming one goes through.
#ifndef PREMIERS_CAUSES_HPP
#define PREMIERS_CAUSES_HPP

#include <string>

namespace premiers {

/// The cause of a failure from its errno, in the program's French ("fichier introuvable",
/// "trop de fichiers ouverts", "disque plein", ...), for an errno that a file, a pipe, a
/// terminal or a process can give; the system's own words for any other.
std::string causeErreur(int erreur);

}  // namespace premiers

#endif
