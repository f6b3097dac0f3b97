/// @file  stock_cache.hpp
/// @brief Large stores for the benchmarks, made once in bench/cache/ (or
///        $PREMIERS_BENCH_CACHE) from a plain sieve, and an in-memory console.
#ifndef PREMIERS_BENCH_STOCK_CACHE_HPP
#define PREMIERS_BENCH_STOCK_CACHE_HPP

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace banc {

namespace fs = std::filesystem;

/// The benchmarks' cache directory.
inline fs::path cache() {
  const char* env = std::getenv("PREMIERS_BENCH_CACHE");
  return fs::absolute(fs::path(env ? env : "bench/cache"));
}

/// A directory holding liste1.txt and NN1.txt of the first n primes (n up to about 11
/// million).
inline fs::path stockDe(std::size_t n) {
  fs::path dir = cache() / ("crible-" + std::to_string(n));
  if (fs::exists(dir / "NN1.txt")) return dir;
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
  return dir;
}

/// Input that cannot seek, like a pipe: the reader's seek to the end keeps what it holds.
class TamponTube : public std::stringbuf {
 public:
  explicit TamponTube(const std::string& s) : std::stringbuf(s, std::ios::in) {}

 protected:
  pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return pos_type(-1); }
  pos_type seekpos(pos_type, std::ios::openmode) override { return pos_type(-1); }
};

/// Output that drops everything, as /dev/null would.
class TamponNul : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace banc

#endif
