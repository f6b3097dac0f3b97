/// @file  pari.cpp
/// @brief PARI's factorisation and proven primality test, under its error handler.
#include "arith/pari.hpp"

#include <pari/pari.h>
#include <sys/resource.h>

#include <algorithm>

namespace premiers::arith::pari {

namespace {

bool lancee = false;

// The stack's reserve: pileMax, or a quarter of the address space the process may use
// when it is limited (PARI would otherwise halve its try, with a warning each time, and
// leave the rest of the program short).
std::size_t pileReservable() {
  struct rlimit lim;
  if (::getrlimit(RLIMIT_AS, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return pileMax;
  const auto quart = static_cast<std::size_t>(lim.rlim_cur / 4);
  return std::clamp(quart, pileDepart, pileMax);
}

void demarrer() {
  if (lancee) return;
  // INIT_DFTm: PARI's defaults must exist once. Not INIT_JMPm (an error would end the
  // program), not INIT_SIGm (PARI's handlers would replace ours), not the GMP memory
  // functions (NTL shares GMP), not the thread engine (one thread here).
  pari_init_opts(pileDepart, 0, INIT_DFTm | INIT_noIMTm | INIT_noINTGMPm);
  paristack_setsize(pileDepart, pileReservable());
  // The factors come back proven prime, not only pseudoprimes.
  factor_proven = 1;
  // No warning about the stack growing: standard error stays for the program's lines.
  DEBUGMEM = 0;
  lancee = true;
}

GEN versPari(const Mots& n) {
  if (n.empty()) return gen_0;
  const long l = static_cast<long>(n.size()) + 2;
  GEN z = cgetipos(l);
  for (std::size_t j = 0; j < n.size(); ++j) *int_W(z, static_cast<long>(j)) = n[j];
  return z;
}

Mots depuisPari(GEN x) {
  Mots n(static_cast<std::size_t>(lgefint(x) - 2));
  for (std::size_t j = 0; j < n.size(); ++j) n[j] = static_cast<std::uint64_t>(*int_W(x, static_cast<long>(j)));
  while (!n.empty() && n.back() == 0) n.pop_back();
  return n;
}

// The text of the error being handled, freed from PARI's allocation.
std::string texteErreur() {
  char* t = pari_err2str(pari_err_last());
  std::string s = t ? t : "erreur de PARI";
  pari_free(t);
  return s;
}

// The work of each call, outside the functions that hold PARI's handler (a setjmp): no
// C++ object of theirs may live across it.
[[gnu::noinline]] void noterErreur(std::string* erreur) { *erreur = texteErreur(); }

[[gnu::noinline]] void facteursDe(const Mots* n, std::vector<std::pair<Mots, long>>* facteurs) {
  GEN f = Z_factor(versPari(*n));
  GEN p = gel(f, 1), e = gel(f, 2);
  const long m = lg(p) - 1;
  for (long j = 1; j <= m; ++j) facteurs->emplace_back(depuisPari(gel(p, j)), itos(gel(e, j)));
}

[[gnu::noinline]] int premierOuNon(const Mots* n) { return isprime(versPari(*n)) ? 1 : 0; }

}  // namespace

bool demarree() { return lancee; }

bool factoriser(const Mots& n, std::vector<std::pair<Mots, long>>& facteurs, std::string& erreur) {
  demarrer();
  facteurs.clear();
  volatile bool reussi = true;
  const pari_sp av = avma;
  // No C++ exception and no return may leave the two branches: the handler is a longjmp.
  pari_CATCH(CATCH_ALL) {
    noterErreur(&erreur);
    reussi = false;
  }
  pari_TRY { facteursDe(&n, &facteurs); }
  pari_ENDCATCH;
  set_avma(av);
  if (!reussi) facteurs.clear();
  return reussi;
}

int estPremier(const Mots& n, std::string& erreur) {
  demarrer();
  volatile int verdict = -1;
  const pari_sp av = avma;
  pari_CATCH(CATCH_ALL) {
    noterErreur(&erreur);
    verdict = -1;
  }
  pari_TRY { verdict = premierOuNon(&n); }
  pari_ENDCATCH;
  set_avma(av);
  return verdict;
}

}  // namespace premiers::arith::pari
