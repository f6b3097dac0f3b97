/*
 * Makes and removes scratch directories, reads and writes whole files as raw bytes, and sieves the
 * first n primes. Both text helpers rest on that sieve: one joins all its primes, the other keeps
 * the count and the last prime.
 */
#include "support/temp_dir.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace essai {

RepertoireTemp::RepertoireTemp(bool entrer) {
  std::string modele = (std::filesystem::temp_directory_path() / "premiers-essai-XXXXXX").string();
  if (!::mkdtemp(modele.data())) throw std::runtime_error("mkdtemp");
  chemin_ = modele;
  if (entrer) {
    ancien_ = std::filesystem::current_path().string();
    std::filesystem::current_path(chemin_);
  }
}

RepertoireTemp::~RepertoireTemp() {
  std::error_code ec;
  // The process leaves the directory before it is removed; ancien_ is empty when it was never
  // entered. Error codes are used because a destructor must not throw.
  if (!ancien_.empty()) std::filesystem::current_path(ancien_, ec);
  std::filesystem::permissions(chemin_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(chemin_, ec);
}

std::string lireFichier(const std::string& chemin) {
  std::ifstream in(chemin, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool existe(const std::string& chemin) { return std::filesystem::exists(chemin); }

void ecrireFichier(const std::string& chemin, const std::string& contenu) {
  std::ofstream out(chemin, std::ios::binary | std::ios::trunc);
  out << contenu;
}

std::vector<std::int64_t> premiersPremiers(std::size_t n) {
  std::vector<std::int64_t> res;
  // The bound doubles before each sieve, so the first pass covers 200. For n = 50 that yields only
  // 46 primes, and a second pass starts afresh up to 400.
  std::size_t borne = 100;
  while (res.size() < n) {
    borne *= 2;
    std::vector<bool> compose(borne + 1, false);
    res.clear();
    for (std::size_t a = 2; a <= borne && res.size() < n; ++a) {
      if (compose[a]) continue;
      res.push_back(static_cast<std::int64_t>(a));
      for (std::size_t m = a * a; m <= borne; m += a) compose[m] = true;
    }
  }
  return res;
}

std::string texteListe(std::size_t n) {
  std::string s;
  for (auto p : premiersPremiers(n)) s += std::to_string(p) + " ";
  return s;
}

// n must be at least 1, because back() needs a non-empty list.
std::string texteEntete(std::size_t n) {
  return std::to_string(n) + " " + std::to_string(premiersPremiers(n).back());
}

}  // namespace essai
