// The calculation screen and the consultation, driven in-process through their questions,
// output dropped: [*] [1] at the last rank of a store of the first 10 million primes, the
// same for [3] and [4] over its last thousand primes, and [K] from the fresh store.
#include "calc/premier.hpp"
#include "consult/affiche.hpp"
#include "input/controle.hpp"
#include "state/etat.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/memoire.hpp"
#include "stock_cache.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs fonction with answers on standard input and the output dropped.
void repondre(const std::string& reponses, int (*fonction)()) {
  banc::TamponTube tube(reponses);
  std::istream entree(&tube);
  banc::TamponNul nul;
  std::ostream sortie(&nul);
  premiers::fluxEntree = &entree;
  premiers::fluxSortie = &sortie;
  premiers::A = fonction();
  premiers::fluxEntree = &std::cin;
  premiers::fluxSortie = &std::cout;
}

// The consultation of the 10-million store; the selection's answers come from reponses.
void consulter(benchmark::State& state, const std::string& reponses) {
  fs::path dir = banc::stockDe(10000000);
  fs::path avant = fs::current_path();
  fs::current_path(dir);
  premiers::remiseAZero();
  premiers::oublierStock();
  premiers::lireEntete();
  for (auto _ : state) repondre(reponses + "0\n", premiers::affiche);
  fs::current_path(avant);
}

void BM_consultation_rang_10M(benchmark::State& state) { consulter(state, "1\n10000000\n"); }
BENCHMARK(BM_consultation_rang_10M)->Unit(benchmark::kMillisecond);

void BM_consultation_rangs_fin(benchmark::State& state) { consulter(state, "3\n9999001\n10000000\n"); }
BENCHMARK(BM_consultation_rangs_fin)->Unit(benchmark::kMillisecond);

void BM_consultation_valeurs_fin(benchmark::State& state) {
  consulter(state, "4\n179400000\n179424673\n");
}
BENCHMARK(BM_consultation_valeurs_fin)->Unit(benchmark::kMillisecond);

// [K] then [0] from the fresh store "2 3 ", K given by the argument.
void BM_calcul_K(benchmark::State& state) {
  fs::path dir = banc::cache() / "calcul-K";
  fs::create_directories(dir);
  fs::path avant = fs::current_path();
  fs::current_path(dir);
  const std::string reponses = std::to_string(state.range(0)) + "\n0\n";
  for (auto _ : state) {
    state.PauseTiming();
    premiers::remiseAZero();
    premiers::oublierStock();
    premiers::initialiserStock();
    premiers::lireEntete();
    state.ResumeTiming();
    repondre(reponses, premiers::premier);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  fs::current_path(avant);
}
BENCHMARK(BM_calcul_K)->Arg(100000)->Arg(1000000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
