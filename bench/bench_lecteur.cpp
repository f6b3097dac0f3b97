// The list scan: parses a list of the first 10 million primes through the store's
// reader, in each way the processor offers; the prime walk over it by blocks; trial
// division of a 64-bit number by all those primes. The list is made once in
// bench/cache/ (or $PREMIERS_BENCH_CACHE).
#include "factor/essai.hpp"
#include "state/etat.hpp"
#include "store/lecture/analyse.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/memoire.hpp"
#include "stock_cache.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using banc::stockDe;
using premiers::detail::Analyse;

// Works in the directory of the 10M list for the benchmark's lifetime.
class DansLeStock {
 public:
  DansLeStock() : avant_(fs::current_path()) { fs::current_path(stockDe(10000000)); }
  ~DansLeStock() { fs::current_path(avant_); }

 private:
  fs::path avant_;
};

void BM_parcours_liste(benchmark::State& state) {
  DansLeStock dir;
  const auto analyse = static_cast<Analyse>(state.range(0));
  if (!premiers::detail::choisirAnalyse(analyse)) {
    state.SkipWithError("this processor lacks it");
    premiers::detail::choisirAnalyse(Analyse::Meilleure);
    return;
  }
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
  premiers::detail::choisirAnalyse(Analyse::Meilleure);
}
BENCHMARK(BM_parcours_liste)
    ->ArgName("analyse")
    ->Arg(static_cast<int>(Analyse::Simple))
    ->Arg(static_cast<int>(Analyse::Avx2))
    ->Arg(static_cast<int>(Analyse::Avx512))
    ->Unit(benchmark::kMillisecond);

// The walk through the 10M stored primes, a block at a time, from an empty memory (the
// walk keeps the list's first 2^19 primes, then reads on).
void BM_marche_par_blocs(benchmark::State& state) {
  DansLeStock dir;
  premiers::i64 pas = 0;
  for (auto _ : state) {
    premiers::remiseAZero();
    premiers::oublierStock();
    premiers::lireEntete();
    premiers::FluxListe flux;
    premiers::Marche marche(flux);
    premiers::i64 somme = 0;
    for (auto d = marche.devant(); !d.empty(); d = marche.devant()) {
      for (premiers::i64 p : d) somme += p;
      marche.avancer(d.size());
    }
    benchmark::DoNotOptimize(somme);
    pas += premiers::k;
    marche.terminer();
  }
  state.SetItemsProcessed(pas);
}
BENCHMARK(BM_marche_par_blocs)->Unit(benchmark::kMillisecond);

// Trial division only: the 10M primes in memory, n = p * q with p and q the last two
// (nothing stops before the end).
void BM_division_par_blocs(benchmark::State& state) {
  DansLeStock dir;
  std::vector<premiers::i64> p;
  {
    premiers::FluxListe flux(premiers::FluxListe::Mode::Consultation);
    premiers::Lecteur lecteur(flux);
    std::vector<premiers::i64> bloc(4096);
    while (std::size_t n = lecteur.suivants(bloc.data(), bloc.size())) p.insert(p.end(), bloc.begin(), bloc.begin() + static_cast<std::ptrdiff_t>(n));
  }
  const auto n = static_cast<std::uint64_t>(p.back()) * static_cast<std::uint64_t>(p[p.size() - 2]);
  for (auto _ : state) {
    std::size_t decisif = 0;
    for (std::size_t j = 0; j < p.size(); j += 8192)
      decisif += premiers::indiceDecisif(p.data() + j, std::min<std::size_t>(8192, p.size() - j), n, 0xFFFFFFFF);
    benchmark::DoNotOptimize(decisif);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * p.size()));
}
BENCHMARK(BM_division_par_blocs)->Unit(benchmark::kMillisecond);

}  // namespace
