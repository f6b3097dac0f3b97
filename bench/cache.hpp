/// @file  cache.hpp
/// @brief Large stores for the benchmarks, made once from a plain sieve in bench/cache/
///        (or $PREMIERS_BENCH_CACHE) and reused from run to run.
#ifndef PREMIERS_BENCH_CACHE_HPP
#define PREMIERS_BENCH_CACHE_HPP

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace banc {

/// A directory holding liste1.txt and NN1.txt of the first n primes (n up to about 11
/// million).
inline std::filesystem::path stockDe(std::size_t n) {
  namespace fs = std::filesystem;
  const char* env = std::getenv("PREMIERS_BENCH_CACHE");
  fs::path dir = fs::path(env ? env : "bench/cache") / ("crible-" + std::to_string(n));
  if (fs::exists(dir / "NN1.txt")) return fs::absolute(dir);
  fs::create_directories(dir);
  std::size_t borne = 200000000;
  std::vector<bool> compose(borne + 1);
  std::string texte;
  std::size_t compte = 0;
  std::int64_t dernier = 0;
  for (std::size_t a = 2; a <= borne && compte < n; ++a) {
    if (compose[a]) continue;
    texte += std::to_string(a);
    texte += ' ';
    ++compte;
    dernier = static_cast<std::int64_t>(a);
    for (std::size_t m = a * a; m <= borne; m += a) compose[m] = true;
  }
  std::ofstream(dir / "liste1.txt", std::ios::binary) << texte;
  std::ofstream(dir / "NN1.txt", std::ios::binary) << compte << ' ' << dernier;
  return fs::absolute(dir);
}

}  // namespace banc

#endif
