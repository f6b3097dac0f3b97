/// @file  pari.cpp
/// @brief PARI's factorisation and proven primality test, under its error handler.
#include "arith/pari.hpp"

#include "base/espace.hpp"
#include "terminal/equipe.hpp"
#include "terminal/interruption.hpp"

#include <pari/pari.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cassert>
#include <new>

#include <pthread.h>
#include <signal.h>

#include <atomic>

namespace premiers::arith::pari {

namespace {

bool lancee = false;
pthread_t lanceur;             // the thread that started PARI, the only one that calls it
std::size_t reserve = 0;       // the main stack's reserve (parisizemax)
std::atomic<int> enCours{0};   // inside a PARI computation, where its interruption may act
std::atomic<int> relance{0};   // PARI held a Ctrl-C back and will raise it again

// PARI's interruption (cb_pari_sigint): an error, caught by the handler of the call.
void surInterruption() { pari_err(e_MISC, "calcul interrompu"); }

// From the signal handler, after Ctrl-C at a terminal: PARI's own handler stops the
// computation by its error, or holds the signal back until it leaves a section it must
// finish and then raises it again, which comes back here.
bool interrompre(bool premier) noexcept {
  if (enCours.load() == 0 || (!premier && relance.load() == 0)) return false;
  relance.store(PARI_SIGINT_block == 1 ? 1 : 0);
  pari_sighandler(SIGINT);
  return true;
}

// Where PARI's own texts go: nowhere.
void rien(char) {}
void rienTexte(const char*) {}
void rienVider() {}
PariOUT silence = {rien, rienTexte, rienVider};

// The stack's reserve: pileMax, or a quarter of the address space the process may use
// when it is limited (PARI would otherwise halve its try, with a warning each time, and
// leave the rest of the program short). A computation that needs more fails with PARI's
// error, soon, instead of taking the machine's memory.
std::size_t pileReservable() {
  struct rlimit lim;
  if (::getrlimit(RLIMIT_AS, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return pileMax;
  const auto quart = static_cast<std::size_t>(lim.rlim_cur / 4);
  return std::clamp(quart, pileDepart, pileMax);
}

// PARI's own threads (its proofs of large primes, ECPP, run their steps in parallel):
// the pool's size rule (within -t and the address space's rule), each with a stack that grows from pileDepart
// up to its share of the main stack's reserve, so that together they reserve no more than
// the main stack. One thread: PARI works in the calling thread alone. PARI does not check
// that its threads start (one that cannot would leave it waiting for ever), so each is
// counted with a whole malloc arena as well (64 MiB of address space), which its first
// allocation may take before the next thread is started.
void choisirFils() {
  constexpr long double arene = 64.0L * 1024 * 1024;
  constexpr unsigned filsMax = 64;
  const unsigned voulus = std::min(coeurs(), filsMax);
  const std::size_t pileFil = std::max(pileDepart, reserve / voulus);
  const unsigned fils = filsPourUsage(filsMax, static_cast<long double>(pileFil) + arene);
  pari_mt_nbthreads = fils;
  GP_DATA->threadsize = pileDepart;
  GP_DATA->threadsizemax = pileFil;
}

void demarrer() {
  if (lancee) {
    assert(::pthread_equal(lanceur, ::pthread_self()));
    return;
  }
  // INIT_DFTm: PARI's defaults must exist once. Not INIT_JMPm (an error would end the
  // program), not INIT_SIGm (PARI's handlers would replace ours), not the GMP memory
  // functions (NTL shares GMP). The thread engine is started below, once the stack is
  // sized: without it PARI's proofs of primes above 2^768 (ECPP) overflow any stack.
  // PARI cannot report a stack it fails to map at its start (its error has nowhere to go
  // yet, and the process falls): the room for both stacks and its own blocks is tried
  // first, and its lack is memory that ran out.
  {
    const std::size_t essai = pileReservable() + pileDepart + (std::size_t{8} << 20);
    void* z = ::mmap(nullptr, essai, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (z == MAP_FAILED) throw std::bad_alloc();
    ::munmap(z, essai);
  }
  pari_init_opts(pileDepart, 0, INIT_DFTm | INIT_noIMTm | INIT_noINTGMPm);
  // No text of PARI's own on standard error (its warnings while it sizes its stack, the
  // hints of its errors): the program's lines only, PARI's errors coming back through
  // pari_CATCH.
  pariErr = &silence;
  reserve = pileReservable();
  paristack_setsize(pileDepart, reserve);
  pari_mt_init();
  choisirFils();
  // The factors come back proven prime, not only pseudoprimes.
  factor_proven = 1;
  // No warning about the stack growing.
  DEBUGMEM = 0;
  cb_pari_sigint = surInterruption;
  interrompreBibliotheque = interrompre;
  lanceur = ::pthread_self();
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
// Its first line only (PARI adds lines of hints), for a line of the program's own.
std::string texteErreur() {
  char* t = pari_err2str(pari_err_last());
  std::string s = t ? t : "erreur de PARI";
  pari_free(t);
  s = s.substr(0, s.find('\n'));
  const auto debut = s.find_first_not_of(" *");
  s = debut == std::string::npos ? std::string("erreur de PARI") : s.substr(debut);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The work of each call, outside the functions that hold PARI's handler (a setjmp): no
// C++ object of theirs may live across it.

// After a PARI error or an interruption, which leave PARI's work by a longjmp: nothing is
// at work any more, the signals held back at that moment are let through again, and the
// error's text is kept for the caller.
[[gnu::noinline]] void apresErreur(const sigset_t* masque, std::string* erreur) {
  enCours.store(0);
  relance.store(0);
  ::pthread_sigmask(SIG_SETMASK, masque, nullptr);
  *erreur = texteErreur();
}

// Above 2^768 PARI proves its primes by ECPP, which may run threads: as many as the
// address space allows now (the store's mappings change what is left).
void avantCalcul(const Mots& n) {
  if (n.size() > 12) choisirFils();
}

[[gnu::noinline]] void facteursDe(const Mots* n, std::vector<std::pair<Mots, long>>* facteurs) {
  // Ctrl-C may stop PARI's own work only: the vector below must not be left half built.
  GEN x = versPari(*n);
  enCours.store(1);
  GEN f = Z_factor(x);
  enCours.store(0);
  GEN p = gel(f, 1), e = gel(f, 2);
  const long m = lg(p) - 1;
  for (long j = 1; j <= m; ++j) facteurs->emplace_back(depuisPari(gel(p, j)), itos(gel(e, j)));
}

[[gnu::noinline]] int premierOuNon(const Mots* n) {
  GEN x = versPari(*n);
  enCours.store(1);
  const int p = isprime(x) ? 1 : 0;
  enCours.store(0);
  return p;
}

}  // namespace

bool demarree() { return lancee; }

bool factoriser(const Mots& n, std::vector<std::pair<Mots, long>>& facteurs, std::string& erreur) {
  demarrer();
  avantCalcul(n);
  facteurs.clear();
  volatile bool reussi = true;
  const pari_sp av = avma;
  sigset_t masque;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &masque);
  // No C++ exception and no return may leave the two branches: the handler is a longjmp.
  pari_CATCH(CATCH_ALL) {
    apresErreur(&masque, &erreur);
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
  avantCalcul(n);
  volatile int verdict = -1;
  const pari_sp av = avma;
  sigset_t masque;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &masque);
  pari_CATCH(CATCH_ALL) {
    apresErreur(&masque, &erreur);
    verdict = -1;
  }
  pari_TRY { verdict = premierOuNon(&n); }
  pari_ENDCATCH;
  set_avma(av);
  return verdict;
}

}  // namespace premiers::arith::pari
