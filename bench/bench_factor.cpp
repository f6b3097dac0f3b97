// The factorisation and the range listing on small stores built in a temporary
// directory: p * q with p, q near 10^6, and the count of the primes from 1 to 10^7; the
// factorisation of 10,000 random 62-bit numbers alone (no dialogue, no store), to set
// beside coreutils factor reading them on stdin.
#include "arith/facteurs.hpp"
#include "factor/decomp.hpp"
#include "input/controle.hpp"
#include "range/liste.hpp"
#include "state/etat.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/memoire.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using premiers::i64;

// The store texts of every prime up to borne, from a plain sieve.
struct Textes {
  std::string liste, entete;
};

Textes stockJusqua(std::size_t borne) {
  std::vector<bool> compose(borne + 1);
  Textes t;
  std::size_t compte = 0, dernier = 0;
  for (std::size_t a = 2; a <= borne; ++a) {
    if (compose[a]) continue;
    t.liste += std::to_string(a) + ' ';
    ++compte;
    dernier = a;
    for (std::size_t m = a * a; m <= borne; m += a) compose[m] = true;
  }
  t.entete = std::to_string(compte) + ' ' + std::to_string(dernier);
  return t;
}

void ecrire(const Textes& t) {
  std::ofstream("liste1.txt", std::ios::binary | std::ios::trunc) << t.liste;
  std::ofstream("NN1.txt", std::ios::binary | std::ios::trunc) << t.entete;
}

// Works in a fresh directory for the benchmark's lifetime.
class Repertoire {
 public:
  Repertoire() {
    std::string modele = (fs::temp_directory_path() / "premiers-bench-XXXXXX").string();
    if (!::mkdtemp(modele.data())) std::abort();
    chemin_ = modele;
    avant_ = fs::current_path();
    fs::current_path(chemin_);
  }
  ~Repertoire() {
    fs::current_path(avant_);
    fs::remove_all(chemin_);
  }

 private:
  fs::path chemin_, avant_;
};

// A console input that cannot seek, as a pipe: the reader keeps the pending answers.
class TamponTube : public std::stringbuf {
 public:
  explicit TamponTube(const std::string& s) : std::stringbuf(s, std::ios::in) {}

 protected:
  pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return pos_type(-1); }
  pos_type seekpos(pos_type, std::ios::openmode) override { return pos_type(-1); }
};

const NTL::ZZ pq = NTL::ZZ(999983) * 1000003;

// One number as the factorisation screen handles it: header read, walk, decomposition, end.
void factoriser(const NTL::ZZ& n) {
  premiers::S = n;
  premiers::k = 0;
  premiers::nf = 0;
  premiers::lireEntete();
  premiers::FluxListe flux;
  premiers::Marche marche(flux);
  premiers::decomposer(marche);
  marche.terminer();
}

// The store holds the primes up to 10^4: the walk extends it to 1000003 on the way, and
// each run starts again from the small store (and an empty in-memory cache).
void BM_decomp_pq_stock_1e4(benchmark::State& state) {
  Repertoire dir;
  Textes petit = stockJusqua(10000);
  for (auto _ : state) {
    state.PauseTiming();
    premiers::remiseAZero();
    premiers::oublierStock();
    ecrire(petit);
    state.ResumeTiming();
    factoriser(pq);
  }
  if (premiers::Npremnp != 1000003) state.SkipWithError("wrong store after the walk");
}
BENCHMARK(BM_decomp_pq_stock_1e4)->Unit(benchmark::kMillisecond);

// The store already reaches 1000003: trial division only, as on the second number of a
// session (the list's beginning is then in memory).
void BM_decomp_pq_stock_suffisant(benchmark::State& state) {
  Repertoire dir;
  premiers::remiseAZero();
  premiers::oublierStock();
  ecrire(stockJusqua(1100000));
  factoriser(pq);
  for (auto _ : state) factoriser(pq);
  if (premiers::nf != 2 || premiers::Nfact[1] != 999983) state.SkipWithError("wrong factors");
}
BENCHMARK(BM_decomp_pq_stock_suffisant)->Unit(benchmark::kMillisecond);

// Count only, 1 to 10^7, on a store holding the primes up to 10^4 (which covers every
// root): one prime walk per odd number.
void BM_liste_effectif_1e7_stock_1e4(benchmark::State& state) {
  Repertoire dir;
  premiers::remiseAZero();
  premiers::oublierStock();
  ecrire(stockJusqua(10000));
  premiers::lireEntete();
  for (auto _ : state) {
    TamponTube tampon("1 10000000 1 ");
    std::istream entree(&tampon);
    std::ostringstream sortie;
    premiers::fluxEntree = &entree;
    premiers::fluxSortie = &sortie;
    premiers::liste();
    premiers::fluxEntree = &std::cin;
    premiers::fluxSortie = &std::cout;
    if (premiers::w1 != 664579) state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_liste_effectif_1e7_stock_1e4)->Unit(benchmark::kMillisecond);

void BM_factoriser64_dix_mille_62_bits(benchmark::State& state) {
  std::mt19937_64 alea(62);
  std::vector<std::uint64_t> nombres(10000);
  for (auto& n : nombres) n = (alea() >> 3) | (std::uint64_t{1} << 61);
  for (auto _ : state)
    for (std::uint64_t n : nombres) benchmark::DoNotOptimize(premiers::arith::factoriser64(n));
}
BENCHMARK(BM_factoriser64_dix_mille_62_bits)->Unit(benchmark::kMillisecond);

}  // namespace
