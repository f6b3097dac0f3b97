// The factorisation and the primality test divide by blocks of stored primes: their
// results, the walk's values and both store files end exactly as with the trial primes
// taken one by one and divided with big integers, as the screens describe it.
#include "concat/prem.hpp"
#include "factor/decomp.hpp"
#include "state/etat.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/memoire.hpp"
#include "support/fixtures.hpp"
#include "support/temp_dir.hpp"
#include "support/voies.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace premiers;
using essai::ecrireFichier;
using essai::lireFichier;
using NTL::ZZ;

namespace {

const std::size_t stocke = 20000;  // primes up to 224737; the walk reads them in blocks

// What a decomposition or a test leaves behind.
struct Trace {
  long nf = 0;
  std::vector<i64> facteurs, exposants;
  ZZ S2;
  i64 k = 0, Npremk = 0, np1 = 0, np = 0, Npremnp = 0;
  long expo = 0, f = 0, stop3 = 0;
  int verdict = -1;
  std::string liste, entete;
  bool operator==(const Trace&) const = default;
};

void PrintTo(const Trace& t, std::ostream* os) {
  *os << "nf " << t.nf << " [";
  for (std::size_t j = 0; j < t.facteurs.size(); ++j) *os << " " << t.facteurs[j] << "^" << t.exposants[j];
  *os << " ] S2 " << t.S2 << ", k " << t.k << ", Npremk " << t.Npremk << ", np1 " << t.np1 << ", np "
      << t.np << ", Npremnp " << t.Npremnp << ", expo " << t.expo << ", f " << t.f << ", stop3 "
      << t.stop3 << ", verdict " << t.verdict << ", list " << t.liste.size() << " bytes, header "
      << t.entete;
}

Trace releve(int verdict) {
  Trace t;
  t.nf = nf;
  for (long j = 1; j <= nf; ++j) {
    t.facteurs.push_back(Nfact[static_cast<std::size_t>(j)]);
    t.exposants.push_back(Nexpo[static_cast<std::size_t>(j)]);
  }
  t.S2 = S2;
  t.k = k;
  t.Npremk = Npremk;
  t.np1 = np1;
  t.np = np;
  t.Npremnp = Npremnp;
  t.expo = expo;
  t.f = f;
  t.stop3 = stop3;
  t.verdict = verdict;
  t.liste = lireFichier("liste1.txt");
  t.entete = lireFichier("NN1.txt");
  return t;
}

class DivisionParBlocs : public essai::ExecutionNeuve {
 protected:
  void SetUp() override {
    essai::ExecutionNeuve::SetUp();
    liste_ = essai::texteListe(stocke);
    entete_ = essai::texteEntete(stocke);
  }
  // A fresh run: the store of `stocke` primes, nothing kept in memory.
  void neuf() {
    essai::nouvelleExecution();
    ecrireFichier("liste1.txt", liste_);
    ecrireFichier("NN1.txt", entete_);
    lireEntete();
  }
  std::string liste_, entete_;
  essai::RepertoireTemp dir_;
};

// The factorisation one trial prime at a time, with a big-integer remainder and root at
// every step. Its entries (factor, exponent; factor -1 for the last one, kept in S2) are
// its own, put in the program's table (entries 1 .. nf of Nfact and Nexpo) at the end.
void decomposerUnParUn(const ZZ& n) {
  S = n;
  k = 0;
  std::vector<std::pair<i64, long>> entrees;
  FluxListe flux;
  Marche marche(flux);
  while (S != 1) {
    const i64 p = marche.suivant();
    expo = 0;
    f = 0;
    reste = S % p;
    rS = NTL::SqrRoot(S);
    if (rS < p) {
      entrees.push_back({-1, 1});
      S2 = S;
      S = 1;
    } else {
      while (reste == 0) {
        S /= p;
        ++f;
        if (f == 1) entrees.push_back({p, 0});
        ++expo;
        entrees.back().second = expo;
        reste = S % p;
      }
    }
  }
  marche.terminer();
  nf = static_cast<long>(entrees.size());
  Nfact.assign(entrees.size() + 1, 0);
  Nexpo.assign(entrees.size() + 1, 0);
  for (std::size_t j = 0; j < entrees.size(); ++j) {
    Nfact[j + 1] = entrees[j].first;
    Nexpo[j + 1] = entrees[j].second;
  }
}

// The primality test one trial prime at a time.
int premUnParUn() {
  if (S == 2) return 1;
  if (S == 1 || S == 0) return 0;
  FluxListe flux;
  stop3 = 0;
  lireEntete();
  Marche marche(flux);
  while (stop3 == 0) {
    const i64 p = marche.suivant();
    reste = S % p;
    if (reste == 0) stop3 = 2;
    rS = NTL::SqrRoot(S);
    if (rS < p) stop3 = 1;
  }
  marche.terminer();
  return stop3 == 1 ? 1 : 0;
}

// Numbers to decompose or test: stored factors from every block, powers, a cofactor
// recognised by its root, factors just beyond the store (the walk extends it), and
// numbers above 64 bits.
std::vector<ZZ> nombres() {
  const std::vector<i64> p = essai::premiersPremiers(stocke + 30);
  std::mt19937_64 alea(17);
  auto stockePris = [&] { return ZZ(p[alea() % stocke]); };
  std::vector<ZZ> res = {ZZ(1), ZZ(2), ZZ(3), ZZ(4), ZZ(12), ZZ(25), ZZ(97), ZZ(65536)};
  for (std::size_t rang : {255u, 256u, 257u, 767u, 768u, 1791u, 3839u, 19999u})
    res.push_back(ZZ(p[rang]) * p[rang]);  // squares of primes at block edges
  for (int j = 0; j < 12; ++j) {
    res.push_back(stockePris() * stockePris());
    res.push_back(NTL::power(stockePris(), 1 + static_cast<long>(alea() % 3)) * stockePris());
    res.push_back(ZZ(p[alea() % 200]) * p[alea() % 200] * (ZZ(p[stocke - 1]) * p[stocke - 1] - 2));
  }
  res.push_back(ZZ(p[stocke - 1]));                                  // a stored prime
  res.push_back(ZZ(p[stocke + 5]) * p[stocke + 20]);                 // extends the store
  res.push_back(ZZ(p[stocke + 2]) * p[stocke + 3] * p[stocke + 8] * p[stocke + 25]);  // above 2^64
  res.push_back(ZZ(p[stocke - 1]) * p[stocke - 1] * p[stocke - 2]);  // above 2^53
  res.push_back(NTL::power(ZZ(p[1000]), 4) * p[14000] * p[19000]);   // above 64 bits
  res.push_back(ZZ(p[stocke - 1]) * p[stocke - 2] * p[5] * p[7] * p[9]);  // near 2^63
  // 65 to 128 bits, then more: products of stored primes, powers near 2^128.
  for (int j = 0; j < 8; ++j) res.push_back(stockePris() * stockePris() * stockePris() * stockePris());
  res.push_back(NTL::power(ZZ(p[stocke - 1]), 7));
  res.push_back(NTL::power(ZZ(3), 80));
  res.push_back(NTL::power(ZZ(2), 127) * 3);
  res.push_back(NTL::power(ZZ(p[17]), 20) * p[stocke - 3]);
  res.push_back(NTL::power(ZZ(3), 100) * p[stocke - 1]);
  return res;
}

TEST_F(DivisionParBlocs, decomposition_comme_un_par_un) {
  for (const ZZ& n : nombres()) {
    SCOPED_TRACE(n);
    neuf();
    decomposerUnParUn(n);
    const Trace attendu = releve(-1);
    for (long bits : {128L, 64L, 0L}) {
      SCOPED_TRACE(bits);
      neuf();
      S = n;
      k = 0;
      nf = 0;
      {
        FluxListe flux;
        Marche marche(flux);
        decomposer(marche, bits);
        marche.terminer();
      }
      ASSERT_EQ(releve(-1), attendu);
    }
  }
}

TEST_F(DivisionParBlocs, test_de_primalite_comme_un_par_un) {
  std::vector<ZZ> tests = nombres();
  const std::vector<i64> p = essai::premiersPremiers(stocke);
  tests.push_back(ZZ(p[stocke - 1]) * p[stocke - 1] - 2);  // passes every stored prime
  tests.push_back(ZZ(0));
  for (const ZZ& n : tests) {
    SCOPED_TRACE(n);
    neuf();
    S = n;
    const int v = premUnParUn();
    const Trace attendu = releve(v);
    neuf();
    S = n;
    // The walk by blocks is the reference way of the test.
    essai::voiesDeReference(true);
    const int obtenu = prem();
    essai::voiesDeReference(false);
    EXPECT_EQ(S, n);
    ASSERT_EQ(releve(obtenu), attendu);
  }
}

}  // namespace
