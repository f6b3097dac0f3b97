// The list scan: parses a list of the first 10 million primes through the store's
// reader. The list is made once in bench/cache/ (or $PREMIERS_BENCH_CACHE).
#include "cache.hpp"
#include "state/etat.hpp"
#include "store/stock.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using banc::stockDe;

void BM_parcours_liste(benchmark::State& state) {
  fs::path dir = stockDe(10000000);
  fs::path avant = fs::current_path();
  fs::current_path(dir);
  premiers::i64 octets = 0;
  for (auto _ : state) {
    premiers::FluxListe flux(premiers::FluxListe::Mode::Consultation);
    premiers::Lecteur lecteur(flux);
    premiers::i64 p = 0, somme = 0;
    while (lecteur.suivant(p)) somme += p;
    benchmark::DoNotOptimize(somme);
    octets += flux.taille();
  }
  state.SetBytesProcessed(octets);
  fs::current_path(avant);
}
BENCHMARK(BM_parcours_liste)->Unit(benchmark::kMillisecond);

}  // namespace
