/// @file  siqs_algebre.cpp
/// @brief The sieve's linear algebra mod 2 and its square root: singletons removed and
///        the light columns eliminated (structured elimination), the rest solved densely
///        by M4RI's PLUQ kernel (in a child process for the large ones, so that Ctrl-C
///        need not wait); then X = prod Y and Y' = sqrt(prod values) modulo n,
///        gcd(X - Y', n).
#include "arith/mpz.hpp"
#include "arith/siqs.hpp"

#include "terminal/interruption.hpp"

#include <m4ri/m4ri.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <map>
#include <new>

// M4RI ends the process when an allocation fails (m4ri_die, then abort): the program's
// own takes its place (the link wraps m4ri_die) and goes back to the call below, which
// reports it as memory that ran out. The library's blocks allocated until then are lost, once.
// In the child process of a large matrix, it ends the child with statusManque.
namespace {
thread_local std::jmp_buf* retourM4ri = nullptr;
bool dansLeFils = false;
constexpr int statutManque = 3;
}

extern "C" void __wrap_m4ri_die(const char*, ...) {
  if (dansLeFils) ::_exit(statutManque);
  if (retourM4ri != nullptr) std::longjmp(*retourM4ri, 1);
  std::abort();
}

namespace premiers::arith::siqs {

namespace {

using u32 = std::uint32_t;

// A row: its columns of odd weight (sorted, each once) and the given rows it sums.
struct Ligne {
  std::vector<u32> colonnes;
  std::vector<u32> origines;
  bool vivante = true;
};

std::vector<u32> impairs(std::vector<u32> v) {
  std::sort(v.begin(), v.end());
  std::vector<u32> r;
  for (std::size_t i = 0; i < v.size();) {
    std::size_t j = i;
    while (j < v.size() && v[j] == v[i]) ++j;
    if ((j - i) % 2) r.push_back(v[i]);
    i = j;
  }
  return r;
}

std::vector<u32> difference(const std::vector<u32>& a, const std::vector<u32>& b) {
  std::vector<u32> r;
  r.reserve(a.size() + b.size());
  std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(r));
  return r;
}

// The kernel of A, or nullptr with manque set when M4RI lacked memory. No C++ object
// lives in this frame across the library's return by longjmp.
[[gnu::noinline]] mzd_t* matrice(rci_t lignes, rci_t colonnes, bool* manque) {
  std::jmp_buf retour;
  retourM4ri = &retour;
  if (setjmp(retour) != 0) {
    retourM4ri = nullptr;
    *manque = true;
    return nullptr;
  }
  mzd_t* A = mzd_init(lignes, colonnes);
  retourM4ri = nullptr;
  return A;
}

[[gnu::noinline]] mzd_t* noyau(mzd_t* A, bool* manque) {
  std::jmp_buf retour;
  retourM4ri = &retour;
  if (setjmp(retour) != 0) {
    retourM4ri = nullptr;
    *manque = true;
    return nullptr;
  }
  mzd_t* X = mzd_kernel_left_pluq(A, 0);
  retourM4ri = nullptr;
  return X;
}

// Above this many bits, the matrix is solved in a child process: M4RI cannot be stopped
// and takes seconds there, Ctrl-C must not wait for it.
constexpr double bitsEnFils = 4096.0 * 4096.0;

using Noyau = std::vector<std::vector<std::uint64_t>>;  // columns as bitsets of the rows

void ecrireTout(int fd, const void* donnees, std::size_t n) {
  const char* p = static_cast<const char*>(donnees);
  while (n > 0) {
    const ssize_t e = ::write(fd, p, n);
    if (e < 0 && errno == EINTR) continue;
    if (e <= 0) ::_exit(1);
    p += e;
    n -= static_cast<std::size_t>(e);
  }
}

// The child's work: A from the rows, its kernel, the first `maximum` columns on fd.
[[noreturn]] void noyauDuFils(int fd, const std::vector<Ligne>& lignes, const std::vector<u32>& restantes,
                              const std::vector<u32>& numero, u32 nc, unsigned maximum) {
  dansLeFils = true;
  const u32 nr = static_cast<u32>(restantes.size());
  mzd_t* A = mzd_init(static_cast<rci_t>(std::max<u32>(nc, 1)), static_cast<rci_t>(nr));
  for (u32 j = 0; j < nr; ++j)
    for (u32 c : lignes[restantes[j]].colonnes) mzd_write_bit(A, static_cast<rci_t>(numero[c]), static_cast<rci_t>(j), 1);
  mzd_t* X = mzd_kernel_left_pluq(A, 0);
  const std::uint32_t k = X == nullptr ? 0 : static_cast<std::uint32_t>(std::min<rci_t>(X->ncols, static_cast<rci_t>(maximum)));
  ecrireTout(fd, &k, sizeof k);
  std::vector<std::uint64_t> colonne((nr + 63) / 64);
  for (std::uint32_t c = 0; c < k; ++c) {
    std::fill(colonne.begin(), colonne.end(), 0);
    for (u32 j = 0; j < nr; ++j)
      if (mzd_read_bit(X, static_cast<rci_t>(j), static_cast<rci_t>(c))) colonne[j / 64] |= std::uint64_t{1} << (j % 64);
    ecrireTout(fd, colonne.data(), colonne.size() * sizeof(std::uint64_t));
  }
  ::_exit(0);
}

// The kernel computed by a child process that the program waits for, Ctrl-C ending it.
// std::bad_alloc when the child lacked memory or could not be made.
Noyau noyauDansUnFils(const std::vector<Ligne>& lignes, const std::vector<u32>& restantes,
                      const std::vector<u32>& numero, u32 nc, unsigned maximum) {
  int tube[2];
  if (::pipe2(tube, O_CLOEXEC) != 0) throw std::bad_alloc();
  const pid_t parent = ::getpid();
  // The child starts with the parent's resident pages: the free ones given back first.
  ::malloc_trim(0);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(tube[0]);
    ::close(tube[1]);
    throw std::bad_alloc();
  }
  if (pid == 0) {
    // Never the program's own handlers here: Ctrl-C or the parent's end stop the child.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(sig, SIG_DFL);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
    ::close(tube[0]);
    noyauDuFils(tube[1], lignes, restantes, numero, nc, maximum);
  }
  ::close(tube[1]);
  std::vector<char> recu;
  auto finir = [&](bool tuer) {
    if (tuer) ::kill(pid, SIGKILL);
    ::close(tube[0]);
    int statut = 0;
    while (::waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
    }
    return statut;
  };
  // Left early (Ctrl-C, memory): the child killed and collected on the way out.
  struct Garde {
    decltype(finir)& fin;
    bool enCours = true;
    ~Garde() {
      if (enCours) fin(true);
    }
  } garde{finir};
  char tampon[1 << 16];
  for (;;) {
    verifierInterruption();
    pollfd p{tube[0], POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t lu = ::read(tube[0], tampon, sizeof tampon);
    if (lu < 0 && errno == EINTR) continue;
    if (lu <= 0) break;
    recu.insert(recu.end(), tampon, tampon + lu);
  }
  garde.enCours = false;
  const int statut = finir(false);
  verifierInterruption();  // the child ended by Ctrl-C at the terminal
  const std::size_t mots = (restantes.size() + 63) / 64;
  std::uint32_t k = 0;
  if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0 || recu.size() < sizeof k) throw std::bad_alloc();
  std::memcpy(&k, recu.data(), sizeof k);
  if (recu.size() != sizeof k + static_cast<std::size_t>(k) * mots * sizeof(std::uint64_t)) throw std::bad_alloc();
  Noyau x(k, std::vector<std::uint64_t>(mots));
  for (std::uint32_t c = 0; c < k; ++c)
    std::memcpy(x[c].data(), recu.data() + sizeof k + static_cast<std::size_t>(c) * mots * sizeof(std::uint64_t), mots * sizeof(std::uint64_t));
  return x;
}

// Structured elimination before the dense one: singletons out, and each column of
// weight w <= wMax eliminated by its lightest row, added to the w - 1 others and dropped
// with the column (rows and columns go in pairs: the excess stays), w rising from 1 once
// no column of weight w is left. The weights are kept exact; the lists of a column's
// rows may hold rows that left it, checked when the column is taken.
void reduire(std::vector<Ligne>& lignes, u32 nbColonnes) {
  constexpr u32 wMax = 16;
  constexpr std::size_t poidsMax = 256;  // no pivot heavier: the rows' growth stays bounded
  std::vector<u32> poids(nbColonnes, 0);
  std::vector<std::vector<u32>> lignesDe(nbColonnes);
  for (u32 l = 0; l < lignes.size(); ++l)
    for (u32 c : lignes[l].colonnes) {
      ++poids[c];
      lignesDe[c].push_back(l);
    }
  const auto rangees = [&](u32 c) -> std::vector<u32>& {
    std::vector<u32>& v = lignesDe[c];
    std::erase_if(v, [&](u32 l) {
      const std::vector<u32>& cs = lignes[l].colonnes;
      return !lignes[l].vivante || !std::binary_search(cs.begin(), cs.end(), c);
    });
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
  };
  std::vector<u32> communes;
  for (u32 w = 1; w <= wMax; ++w) {
    for (bool change = true; change;) {
      change = false;
      for (u32 c = 0; c < nbColonnes; ++c) {
        if ((c & 4095) == 0) verifierInterruption();
        if (poids[c] == 0 || poids[c] > w) continue;
        const std::vector<u32> ls = rangees(c);
        const u32 pivot = *std::min_element(ls.begin(), ls.end(), [&](u32 a, u32 b) {
          return lignes[a].colonnes.size() < lignes[b].colonnes.size();
        });
        const std::vector<u32>& p = lignes[pivot].colonnes;
        if (ls.size() > 1 && p.size() > poidsMax) continue;
        for (u32 l : ls) {
          if (l == pivot) continue;
          std::vector<u32>& a = lignes[l].colonnes;
          communes.clear();
          std::set_intersection(a.begin(), a.end(), p.begin(), p.end(), std::back_inserter(communes));
          for (u32 x : communes) --poids[x];
          for (u32 x : p)
            if (!std::binary_search(communes.begin(), communes.end(), x)) {
              ++poids[x];
              lignesDe[x].push_back(l);
            }
          a = difference(a, p);
          lignes[l].origines = difference(lignes[l].origines, lignes[pivot].origines);
        }
        for (u32 x : p) --poids[x];
        lignes[pivot].vivante = false;
        change = true;
      }
    }
  }
}

// The rows still alive, and their columns numbered densely in numero (nc of them).
std::vector<u32> restantes(const std::vector<Ligne>& lignes, std::vector<u32>& numero, u32& nc) {
  std::vector<u32> vivantes;
  nc = 0;
  for (u32 l = 0; l < lignes.size(); ++l) {
    if (!lignes[l].vivante) continue;
    if (lignes[l].colonnes.empty()) {
      // A row already zero is a dependency by itself.
      vivantes.push_back(l);
      continue;
    }
    vivantes.push_back(l);
    for (u32 c : lignes[l].colonnes)
      if (numero[c] == ~0u) numero[c] = nc++;
  }
  return vivantes;
}

// The kernel of the small dense matrix here: a column a row of A, a row a column
// (A X = 0); each vector of the kernel a dependency of the original rows, at most maximum.
std::vector<std::vector<std::uint32_t>> noyauIci(const std::vector<Ligne>& lignes, const std::vector<u32>& vivantes,
                                                 const std::vector<u32>& numero, u32 nc, unsigned maximum) {
  std::vector<std::vector<std::uint32_t>> resultat;
  const u32 nr = static_cast<u32>(vivantes.size());
  bool manque = false;
  mzd_t* A = matrice(static_cast<rci_t>(std::max<u32>(nc, 1)), static_cast<rci_t>(nr), &manque);
  if (manque) throw std::bad_alloc();
  for (u32 j = 0; j < nr; ++j)
    for (u32 c : lignes[vivantes[j]].colonnes) mzd_write_bit(A, static_cast<rci_t>(numero[c]), static_cast<rci_t>(j), 1);
  verifierInterruption();
  mzd_t* X = noyau(A, &manque);
  if (manque) throw std::bad_alloc();
  mzd_free(A);
  if (X == nullptr) return resultat;
  for (rci_t k = 0; k < X->ncols && resultat.size() < maximum; ++k) {
    std::vector<std::uint32_t> d;
    for (rci_t j = 0; j < X->nrows; ++j)
      if (mzd_read_bit(X, j, k)) {
        const Ligne& l = lignes[vivantes[static_cast<u32>(j)]];
        d.insert(d.end(), l.origines.begin(), l.origines.end());
      }
    // Rows eliminated into several others meet again here: only the odd ones count.
    d = impairs(std::move(d));
    if (!d.empty()) resultat.push_back(std::move(d));
  }
  mzd_free(X);
  return resultat;
}

}  // namespace

std::vector<std::vector<std::uint32_t>> dependances(const std::vector<std::vector<std::uint32_t>>& entree,
                                                    std::uint32_t nbColonnes, unsigned maximum) {
  std::vector<Ligne> lignes(entree.size());
  for (std::size_t l = 0; l < entree.size(); ++l) {
    lignes[l].colonnes = impairs(entree[l]);
    lignes[l].origines = {static_cast<u32>(l)};
  }
  reduire(lignes, nbColonnes);
  // What is left, densely: a column a row of A, a row a column (A X = 0).
  std::vector<u32> numero(nbColonnes, ~0u);
  u32 nc = 0;
  const std::vector<u32> vivantes = restantes(lignes, numero, nc);
  std::vector<std::vector<std::uint32_t>> resultat;
  const u32 nr = static_cast<u32>(vivantes.size());
  if (nr == 0) return resultat;
  const double bits = (static_cast<double>(nc) + 64) * (static_cast<double>(nr) + 64);
  if (bits / 8 > 1.0 * (1u << 30)) throw std::bad_alloc();
  if (bits <= bitsEnFils) return noyauIci(lignes, vivantes, numero, nc, maximum);
  for (const auto& colonne : noyauDansUnFils(lignes, vivantes, numero, nc, maximum)) {
    std::vector<std::uint32_t> d;
    for (u32 j = 0; j < nr; ++j)
      if ((colonne[j / 64] >> (j % 64)) & 1) {
        const Ligne& l = lignes[vivantes[j]];
        d.insert(d.end(), l.origines.begin(), l.origines.end());
      }
    // Rows eliminated into several others meet again here: only the odd ones count.
    d = impairs(std::move(d));
    if (!d.empty()) resultat.push_back(std::move(d));
  }
  return resultat;
}

bool racine(mpz_t facteur, mpz_srcptr n, const std::vector<Releve>& releves,
            const std::vector<std::uint32_t>& choisis, const std::vector<std::uint32_t>& base) {
  Mpz x, y, t;
  std::vector<std::uint64_t> exposants(base.size(), 0);
  std::map<std::uint64_t, std::uint64_t> grands;
  mpz_set_ui(x, 1);
  for (std::uint32_t i : choisis) {
    const Releve& r = releves[i];
    mpz_import(t, r.y.size(), -1, sizeof(mp_limb_t), 0, 0, r.y.data());
    mpz_mul(x, x, t);
    mpz_mod(x, x, n);
    for (std::uint32_t f : r.facteurs) ++exposants[f];
    for (std::uint64_t g : r.grands)
      if (g != 1) ++grands[g];
  }
  for (std::uint64_t e : exposants)
    if (e % 2) return false;
  for (const auto& [g, e] : grands)
    if (e % 2) return false;
  mpz_set_ui(y, 1);
  for (std::size_t i = 1; i < base.size(); ++i) {
    if (exposants[i] == 0) continue;
    mpz_set_ui(t, base[i]);
    mpz_powm_ui(t, t, exposants[i] / 2, n);
    mpz_mul(y, y, t);
    mpz_mod(y, y, n);
  }
  for (const auto& [g, e] : grands) {
    mpz_set_ui(t, g);
    mpz_powm_ui(t, t, e / 2, n);
    mpz_mul(y, y, t);
    mpz_mod(y, y, n);
  }
  mpz_sub(t, x, y);
  mpz_gcd(facteur, t, n);
  return mpz_cmp_ui(facteur, 1) > 0 && mpz_cmp(facteur, n) < 0;
}

}  // namespace premiers::arith::siqs
