// The sieve: extension steps in a row (a [K] of 10^7 from a store of 10^6 primes), and
// the range sieve counting the primes up to 10^9. Stores are made with the store's own
// fill in bench/cache/ (or $PREMIERS_BENCH_CACHE).
#include "state/etat.hpp"
#include "store/croissance/intervalle.hpp"
#include "store/remplissage/remplissage.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/memoire.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using premiers::i64;

// Resolved once: the benchmarks move into scratch directories.
fs::path cache() {
  static const fs::path c = [] {
    const char* env = std::getenv("PREMIERS_BENCH_CACHE");
    return fs::absolute(env ? env : "bench/cache");
  }();
  return c;
}

// A copy of the store of the first n primes in a scratch directory, entered.
void stockDe(i64 n, const fs::path& travail) {
  fs::path source = cache() / ("remplir-" + std::to_string(n));
  if (!fs::exists(source / "NN1.txt")) {
    fs::create_directories(source);
    fs::path avant = fs::current_path();
    fs::current_path(source);
    std::ostringstream journal;
    premiers::remiseAZero();
    premiers::oublierStock();
    premiers::remplirStock(n, false, journal);
    fs::current_path(avant);
  }
  fs::create_directories(travail);
  fs::copy_file(source / "liste1.txt", travail / "liste1.txt", fs::copy_options::overwrite_existing);
  fs::copy_file(source / "NN1.txt", travail / "NN1.txt", fs::copy_options::overwrite_existing);
  fs::current_path(travail);
  premiers::remiseAZero();
  premiers::oublierStock();
  premiers::lireEntete();
}

void BM_etendre_1e7_depuis_1e6(benchmark::State& state) {
  fs::path avant = fs::current_path();
  fs::path travail = cache() / "travail-etendre";
  for (auto _ : state) {
    state.PauseTiming();
    stockDe(1000000, travail);
    state.ResumeTiming();
    {
      premiers::FluxListe flux;
      for (int x = 0; x < 10000000; ++x) premiers::etendre(flux, premiers::np);
      premiers::reecrireEntete();
    }
    benchmark::DoNotOptimize(premiers::Npremnp);
  }
  state.SetItemsProcessed(state.iterations() * 10000000);
  fs::current_path(avant);
  fs::remove_all(travail);
}
BENCHMARK(BM_etendre_1e7_depuis_1e6)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_compter_jusqua_1e9(benchmark::State& state) {
  fs::path avant = fs::current_path();
  fs::path travail = cache() / "travail-compter";
  stockDe(3500, travail);  // primes up to 32609: every root below 10^9 is covered
  i64 compte = 0;
  for (auto _ : state) {
    premiers::FluxListe flux;
    compte = premiers::premiersEntre(flux, 1, 1000000000, {}).compte;
  }
  if (compte != 50847534) state.SkipWithError("wrong count");
  fs::current_path(avant);
  fs::remove_all(travail);
}
BENCHMARK(BM_compter_jusqua_1e9)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_lister_jusqua_1e9(benchmark::State& state) {
  fs::path avant = fs::current_path();
  fs::path travail = cache() / "travail-lister";
  stockDe(3500, travail);
  for (auto _ : state) {
    premiers::FluxListe flux;
    i64 somme = 0;
    premiers::premiersEntre(flux, 1, 1000000000, [&](const i64* p, std::size_t n) {
      for (std::size_t x = 0; x < n; ++x) somme += p[x];
    });
    benchmark::DoNotOptimize(somme);
  }
  fs::current_path(avant);
  fs::remove_all(travail);
}
BENCHMARK(BM_lister_jusqua_1e9)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {

// The same count from a fresh store, which the listing grows to the primes up to 31627.
void BM_compter_jusqua_1e9_stock_neuf(benchmark::State& state) {
  fs::path avant = fs::current_path();
  fs::path travail = cache() / "travail-compter-neuf";
  i64 compte = 0;
  for (auto _ : state) {
    state.PauseTiming();
    stockDe(2, travail);
    state.ResumeTiming();
    premiers::FluxListe flux;
    compte = premiers::premiersEntre(flux, 1, 1000000000, {}).compte;
  }
  if (compte != 50847534) state.SkipWithError("wrong count");
  fs::current_path(avant);
  fs::remove_all(travail);
}
BENCHMARK(BM_compter_jusqua_1e9_stock_neuf)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
