/// @file  ecm.cpp
/// @brief GMP-ECM's curves on the team: one curve a task, its sigma from the program's own
///        generator, base-2 stage 2 off (the library's scratch there is shared by its
///        threads), stage 2's memory bounded per thread, the library's stop hook raised
///        by the team's stop.
#include "arith/ecm.hpp"

#include "arith/mpz.hpp"
#include "terminal/avancement.hpp"
#include "terminal/equipe.hpp"

#include <ecm.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

namespace premiers::arith::ecm {

namespace {

// The team whose stop the library's hook reads: one search at a time.
std::atomic<const Equipe*> equipeEnCours{nullptr};

int arreterAuPlusTot() {
  const Equipe* e = equipeEnCours.load(std::memory_order_relaxed);
  return e != nullptr && e->arrete() ? 1 : 0;
}

// splitmix64: the sigmas of every curve of the process, drawn from one seed.
std::uint64_t melanger(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

std::atomic<std::uint64_t> compteurSigma{0};
std::uint64_t graine() {
  static const std::uint64_t g = [] {
    std::random_device r;
    return (static_cast<std::uint64_t>(r()) << 32) ^ r() ^
           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }();
  return g;
}

// Stage 1 in batch mode (param 1) does not look at the stop hook: it is used only where
// a stage 1 lasts well under the Ctrl-C bound (1.5 s at B1 = 3e6 on 332 bits, about
// quadratic in the size below).
bool stage1Court(double B1, std::size_t bits) {
  const double r = static_cast<double>(bits) / 332.0;
  return 1.5 * (B1 / 3e6) * r * r < 0.2;
}

double secondes() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The stream of the library's error messages, in memory.
class Texte {
 public:
  Texte() : f_(::open_memstream(&texte_, &taille_)) {}
  ~Texte() {
    if (f_) std::fclose(f_);
    std::free(texte_);
  }
  Texte(const Texte&) = delete;
  Texte& operator=(const Texte&) = delete;
  std::FILE* flux() const { return f_; }
  std::string lire() {
    if (!f_) return {};
    std::fflush(f_);
    std::string s(texte_ ? texte_ : "", taille_);
    s = s.substr(0, s.find('\n'));
    return s.empty() ? std::string("erreur de la bibliotheque") : s;
  }

 private:
  char* texte_ = nullptr;
  std::size_t taille_ = 0;
  std::FILE* f_;
};

}  // namespace

const std::vector<Niveau>& niveaux() {
  static const std::vector<Niveau> n = {
      {20, 11e3, 74},     {25, 5e4, 214},     {30, 25e4, 430},    {35, 1e6, 904},
      {40, 3e6, 2350},    {45, 11e6, 4480},   {50, 43e6, 7553},   {55, 11e7, 17769},
      {60, 26e7, 42017},
  };
  return n;
}

double memoireParFil(unsigned fils) {
  double libre = 0;
  struct rlimit lim;
  if (::getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) {
    long pages = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages;
    libre = static_cast<double>(lim.rlim_cur) - static_cast<double>(pages) * static_cast<double>(::sysconf(_SC_PAGESIZE));
  } else {
    libre = static_cast<double>(::sysconf(_SC_PHYS_PAGES)) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 2;
  }
  // Half a share: the library's own blocks besides stage 2's come on top, and an
  // allocation that fails there ends the process (an assertion of the library's).
  const double part = libre / (static_cast<double>(fils) + 1) / 2;
  return std::clamp(part, 2.0 * (1 << 20), 1024.0 * (1 << 20));
}

Issue chercher(mpz_t facteur, mpz_srcptr n, double B1, unsigned courbes, Equipe& equipe,
               double echeance, unsigned& faites, std::string& erreur) {
  const unsigned fils = equipe.taille();
  const double memoire = memoireParFil(fils);
  const int param = stage1Court(B1, mpz_sizeinbase(n, 2)) ? ECM_PARAM_BATCH_SQUARE : ECM_PARAM_SUYAMA;
  std::mutex m;
  bool trouve = false;
  bool echec = false;
  std::atomic<unsigned> lancees{0};
  char titre[64];
  std::snprintf(titre, sizeof titre, "ECM B1=%.0f", B1);
  Avancement avancement(titre, courbes, "courbes");
  const std::thread::id appelant = std::this_thread::get_id();
  // Per worker, the batch product of the primes up to B1, computed by its first curve.
  std::vector<Mpz> produits(fils);
  equipeEnCours.store(&equipe);
  struct Fin {
    ~Fin() { equipeEnCours.store(nullptr); }
  } fin;
  equipe.pour(courbes, [&](unsigned travailleur, std::int64_t) {
    if (equipe.arrete()) return;
    if (echeance > 0 && secondes() > echeance) {
      equipe.arreter();
      return;
    }
    ecm_params p;
    ecm_init(p);
    Texte texte;
    p->verbose = 0;
    p->os = texte.flux();
    p->es = texte.flux();
    p->nobase2step2 = fils > 1 ? 1 : 0;
    p->maxmem = memoire;
    p->stop_asap = arreterAuPlusTot;
    p->param = param;
    const std::uint64_t s = melanger(graine() + compteurSigma.fetch_add(1));
    // Sigma: below 2^32 for the batch parametrisation, at least 6 for Suyama's.
    mpz_set_ui(p->sigma, param == ECM_PARAM_SUYAMA ? 6 + (s >> 2) : 2 + (s >> 33));
    if (param != ECM_PARAM_SUYAMA && mpz_sgn(produits[travailleur]) != 0) {
      mpz_set(p->batch_s, produits[travailleur]);
      p->batch_last_B1_used = B1;
    }
    Mpz f;
    const int r = ecm_factor(f, const_cast<mpz_ptr>(n), B1, p);
    if (param != ECM_PARAM_SUYAMA && mpz_sgn(produits[travailleur]) == 0 && mpz_sgn(p->batch_s) != 0)
      mpz_set(produits[travailleur], p->batch_s);
    {
      std::lock_guard<std::mutex> verrou(m);
      if (ECM_ERROR_P(r) && !equipe.arrete()) {
        if (!echec && !trouve) erreur = texte.lire();
        echec = true;
        equipe.arreter();
      } else if (ECM_FACTOR_FOUND_P(r) && !trouve && !echec) {
        trouve = true;
        mpz_set(facteur, f);
        equipe.arreter();
      }
    }
    ecm_clear(p);
    const unsigned c = lancees.fetch_add(1) + 1;
    if (std::this_thread::get_id() == appelant) {
      avancement.fait(c);
      avancement.montrer();
    }
  });
  faites = lancees.load();
  if (trouve) return Issue::trouve;
  if (echec) return Issue::erreur;
  return Issue::rien;
}

}  // namespace premiers::arith::ecm

#if defined(__SANITIZE_ADDRESS__)
// GMP-ECM 7.0.5 leaves the curve of each call allocated (ell_curve_init in ecm()): a
// leak of the library's, not ours, that the leak checker is not to report. Its stacks
// often stop at GMP's allocator (no frame pointers in libgmp), hence the second line: the
// program's own integers all live in classes that free them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:ell_curve_init\nleak:__gmp_default_allocate\n";
}
// Without the count of the suppressions used on standard error at the end.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
