// The count of the list that the repair runs (and the soundness test of every start):
// a list of the first 10 million primes (about 95 MB), from bench/cache/.
#include "stock_cache.hpp"
#include "state/etat.hpp"
#include "store/sante/verification.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

void BM_compte_liste(benchmark::State& state) {
  fs::path dir = banc::stockDe(10000000);
  fs::path avant = fs::current_path();
  fs::current_path(dir);
  int fd = ::open("liste1.txt", O_RDONLY);
  premiers::i64 octets = 0;
  for (auto _ : state) {
    premiers::CompteListe b = premiers::compterListe(fd);
    benchmark::DoNotOptimize(b.compte);
    octets += b.taille;
  }
  ::close(fd);
  state.SetBytesProcessed(octets);
  fs::current_path(avant);
}
BENCHMARK(BM_compte_liste)->Unit(benchmark::kMillisecond);

void BM_stock_sain(benchmark::State& state) {
  fs::path dir = banc::stockDe(10000000);
  fs::path avant = fs::current_path();
  fs::current_path(dir);
  for (auto _ : state) benchmark::DoNotOptimize(premiers::stockSain());
  fs::current_path(avant);
}
BENCHMARK(BM_stock_sain)->Unit(benchmark::kMicrosecond);

}  // namespace
