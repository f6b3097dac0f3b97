/// @file  petit_disque.hpp
/// @brief A small file system of a test's own (tmpfs) mounted on a directory for as long as
///        the test runs; mounting needs the right to, which the tests skip without.
#ifndef PREMIERS_TEST_PETIT_DISQUE_HPP
#define PREMIERS_TEST_PETIT_DISQUE_HPP

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace essai {

class PetitDisque {
 public:
  explicit PetitDisque(const std::string& chemin, const std::string& taille = "2m") : chemin_(chemin) {
    monte_ = ::geteuid() == 0 &&
             std::system(("mount -t tmpfs -o size=" + taille + " tmpfs '" + chemin + "' 2>/dev/null").c_str()) == 0;
  }
  ~PetitDisque() {
    // A destructor cannot fail the test; a mount left behind goes with the machine.
    if (monte_ && std::system(("umount '" + chemin_ + "'").c_str()) != 0) {
    }
  }
  PetitDisque(const PetitDisque&) = delete;
  PetitDisque& operator=(const PetitDisque&) = delete;
  bool monte() const { return monte_; }
  /// Makes it read-only from now on; true when done.
  bool figer() const {
    return std::system(("mount -o remount,ro '" + chemin_ + "' 2>/dev/null").c_str()) == 0;
  }
  /// Fills what is left of it with a file of its own; true once writes fail.
  bool remplir() const {
    std::FILE* f = std::fopen((chemin_ + "/bouche").c_str(), "wb");
    if (f == nullptr) return false;
    static const std::string bloc(4096, 'x');
    while (std::fwrite(bloc.data(), 1, bloc.size(), f) == bloc.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
    return true;
  }
  void vider() const { ::unlink((chemin_ + "/bouche").c_str()); }

 private:
  std::string chemin_;
  bool monte_ = false;
};

}  // namespace essai

#endif
