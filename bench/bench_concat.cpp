// The concatenation analyses: the search [2] from 1 to 10^5 with the count-only display,
// and concatN on 16-digit numbers. Each iteration starts from the store it names: a
// fresh one ("2 3 ") in a new directory, or a copy of the primes below 10^8 made once by
// a sieve in bench/cache/ (or $PREMIERS_BENCH_CACHE).
#include "concat/Nconcat.hpp"
#include "concat/concatN.hpp"
#include "input/controle.hpp"
#include "state/etat.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/memoire.hpp"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Standard input as a pipe: the reader's seek to the end keeps the pending answers.
class TamponTube : public std::stringbuf {
 public:
  explicit TamponTube(const std::string& s) : std::stringbuf(s, std::ios::in) {}

 protected:
  pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return pos_type(-1); }
  pos_type seekpos(pos_type, std::ios::openmode) override { return pos_type(-1); }
};

// Output that counts its bytes and keeps nothing.
class Compteur : public std::streambuf {
 public:
  std::size_t octets = 0;

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) ++octets;
    return c;
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    octets += static_cast<std::size_t>(n);
    return n;
  }
};

// Runs one analysis with the given answers; returns the bytes it printed.
std::size_t dialogue(int (*analyse)(), const std::string& reponses) {
  TamponTube tube(reponses);
  std::istream entree(&tube);
  Compteur compteur;
  std::ostream sortie(&compteur);
  premiers::fluxEntree = &entree;
  premiers::fluxSortie = &sortie;
  analyse();
  premiers::fluxEntree = &std::cin;
  premiers::fluxSortie = &std::cout;
  return compteur.octets;
}

// A new empty working directory for the duration of one benchmark.
class Repertoire {
 public:
  Repertoire() : avant_(fs::current_path()) {
    std::string modele = (fs::temp_directory_path() / "bench-concat-XXXXXX").string();
    chemin_ = ::mkdtemp(modele.data());
    fs::current_path(chemin_);
  }
  ~Repertoire() {
    fs::current_path(avant_);
    fs::remove_all(chemin_);
  }

 private:
  fs::path avant_, chemin_;
};

void nouveauStock() {
  premiers::remiseAZero();
  premiers::oublierStock();
  premiers::initialiserStock();
  premiers::lireEntete();
}

// liste1.txt and NN1.txt of every prime below 10^8 (5761455 primes), made once.
fs::path cribleCentMillions() {
  const char* env = std::getenv("PREMIERS_BENCH_CACHE");
  fs::path dir = fs::path(env ? env : "bench/cache") / "crible-1e8";
  if (fs::exists(dir / "NN1.txt")) return fs::absolute(dir);
  fs::create_directories(dir);
  const std::size_t borne = 100000000;
  std::vector<bool> compose(borne);
  std::string texte;
  std::size_t compte = 0, dernier = 0;
  for (std::size_t a = 2; a < borne; ++a) {
    if (compose[a]) continue;
    texte += std::to_string(a);
    texte += ' ';
    ++compte;
    dernier = a;
    for (std::size_t m = a * a; m < borne; m += a) compose[m] = true;
  }
  std::ofstream(dir / "liste1.txt", std::ios::binary) << texte;
  std::ofstream(dir / "NN1.txt", std::ios::binary) << compte << ' ' << dernier;
  return fs::absolute(dir);
}

void BM_recherche_1_a_1e5_effectif(benchmark::State& state) {
  Repertoire rep;
  for (auto _ : state) {
    state.PauseTiming();
    nouveauStock();
    premiers::choix0 = static_cast<int>(state.range(0));
    state.ResumeTiming();
    dialogue(premiers::Nconcat, "1\n100000\n1\n");
  }
  state.counters["w2"] = static_cast<double>(premiers::w2);
  state.counters["np"] = static_cast<double>(premiers::np);
}
BENCHMARK(BM_recherche_1_a_1e5_effectif)->Arg(2)->Arg(3)->Unit(benchmark::kSecond)->Iterations(3);

void concatNUnNombre(benchmark::State& state, const std::string& n, bool stockNeuf) {
  std::size_t octets = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (stockNeuf) {
      nouveauStock();
    } else {
      premiers::remiseAZero();
      premiers::oublierStock();
      premiers::lireEntete();
    }
    state.ResumeTiming();
    octets = dialogue(premiers::concatN, n + "\n0\n");
  }
  state.counters["w1"] = static_cast<double>(premiers::w1);
  state.counters["np"] = static_cast<double>(premiers::np);
  state.counters["octets"] = static_cast<double>(octets);
}

// Composite, 139 decompositions; its largest prime piece 23571113171 takes a fresh
// store up to the first prime above 153528.
void BM_concatN_2357111317192329_stock_neuf(benchmark::State& state) {
  Repertoire rep;
  concatNUnNombre(state, "2357111317192329", true);
}
BENCHMARK(BM_concatN_2357111317192329_stock_neuf)->Unit(benchmark::kMillisecond);

// The same once the store holds what it needs: the cost of the tests alone.
void BM_concatN_2357111317192329_stock_pret(benchmark::State& state) {
  Repertoire rep;
  nouveauStock();
  dialogue(premiers::concatN, "2357111317192329\n0\n");
  concatNUnNombre(state, "2357111317192329", false);
}
BENCHMARK(BM_concatN_2357111317192329_stock_pret)->Unit(benchmark::kMillisecond);

// A 16-digit prime with 1955 decompositions: its test walks the primes up to 72344737,
// on a copy of the sieved store of the primes below 10^8, which it does not extend.
void BM_concatN_5233757373237353_crible_1e8(benchmark::State& state) {
  fs::path crible = cribleCentMillions();
  Repertoire rep;
  fs::copy_file(crible / "liste1.txt", "liste1.txt");
  fs::copy_file(crible / "NN1.txt", "NN1.txt");
  concatNUnNombre(state, "5233757373237353", false);
}
BENCHMARK(BM_concatN_5233757373237353_crible_1e8)->Unit(benchmark::kMillisecond);

}  // namespace
