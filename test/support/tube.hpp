/// @file  tube.hpp
/// @brief In-memory standard input and output for the reader: a buffer that cannot seek
///        behaves like a pipe (pending words survive the reader's seek to the end).
#ifndef PREMIERS_TEST_TUBE_HPP
#define PREMIERS_TEST_TUBE_HPP

#include "input/controle.hpp"

#include <istream>
#include <sstream>
#include <string>

namespace essai {

class TamponTube : public std::stringbuf {
 public:
  explicit TamponTube(const std::string& s) : std::stringbuf(s, std::ios::in) {}

 protected:
  pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return pos_type(-1); }
  pos_type seekpos(pos_type, std::ios::openmode) override { return pos_type(-1); }
};

/// Points the reader at a pipe-like input holding texte and at a captured output, for the
/// scope's lifetime.
class Console {
 public:
  explicit Console(const std::string& texte) : tampon_(texte), entree_(&tampon_) {
    premiers::fluxEntree = &entree_;
    premiers::fluxSortie = &sortie_;
  }
  ~Console() {
    premiers::fluxEntree = &std::cin;
    premiers::fluxSortie = &std::cout;
  }
  std::string sortie() const { return sortie_.str(); }

 private:
  TamponTube tampon_;
  std::istream entree_;
  std::ostringstream sortie_;
};

}  // namespace essai

#endif
