/// @file  temp_dir.hpp
/// @brief Fresh temporary directories for tests, and small file helpers.
#ifndef PREMIERS_TEST_TEMP_DIR_HPP
#define PREMIERS_TEST_TEMP_DIR_HPP

#include "support/oracle.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace essai {

/// A new empty directory, removed with its content at the end of the scope. With
/// entrer set, the process works inside it until then (the store is ./liste1.txt).
class RepertoireTemp {
 public:
  explicit RepertoireTemp(bool entrer = true);
  ~RepertoireTemp();
  RepertoireTemp(const RepertoireTemp&) = delete;
  RepertoireTemp& operator=(const RepertoireTemp&) = delete;
  const std::string& chemin() const { return chemin_; }
  std::string fichier(const std::string& nom) const { return chemin_ + "/" + nom; }

 private:
  std::string chemin_;
  std::string ancien_;
};

std::string lireFichier(const std::string& chemin);  // "" when absent
bool existe(const std::string& chemin);
void ecrireFichier(const std::string& chemin, const std::string& contenu);

/// The list bytes of the first n primes ("2 3 5 ").
std::string texteListe(std::size_t n);
/// The header bytes of the first n primes ("5 11").
std::string texteEntete(std::size_t n);

}  // namespace essai

#endif
