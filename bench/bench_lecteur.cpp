// The list scan: parses a list of the first 10 million primes through the store's
// reader. The list is made once in bench/cache/ (or $PREMIERS_BENCH_CACHE).
#include "state/etat.hpp"
#include "store/stock.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A directory holding liste1.txt and NN1.txt of the first n primes, from a plain sieve.
fs::path stockDe(std::size_t n) {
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

void BM_parcours_liste(benchmark::State& state) {
  fs::path dir = stockDe(10000000);
  fs::path avant = fs::current_path();
  fs::current_path(dir);
  premiers::i64 octets = 0;
  for (auto _ : state) {
    premiers::FluxListe flux(premiers::FluxListe::Mode::Consultation);
    premiers::Lecteur lecteur(flux);
    premiers::i64 bloc[4096], somme = 0;
    while (std::size_t n = lecteur.suivants(bloc, 4096))
      for (std::size_t j = 0; j < n; ++j) somme += bloc[j];
    benchmark::DoNotOptimize(somme);
    octets += flux.taille();
  }
  state.SetBytesProcessed(octets);
  fs::current_path(avant);
}
BENCHMARK(BM_parcours_liste)->Unit(benchmark::kMillisecond);

}  // namespace
