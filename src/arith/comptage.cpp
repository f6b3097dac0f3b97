/// @file  comptage.cpp
/// @brief libprimecount behind the program's error type.
#include "arith/comptage.hpp"

#include "arith/facteurs.hpp"
#include "base/echecs.hpp"
#include "base/espace.hpp"
#include "terminal/avancement.hpp"
#include "terminal/interruption.hpp"

#include <primecount.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <string>

extern char** environ;

namespace premiers::arith {

namespace {

[[noreturn]] void echec(const std::string& texte) {
  throw erreur_calcul(calculEchoue("primecount", texte));
}

// The threads the library may start here: its own number (the cores, or OMP_NUM_THREADS)
// within what the address space's limit allows; 0 when not even one is certain. libgomp
// ends the whole process when it cannot start a thread, which nothing can catch.
unsigned filsComptage() {
  static const unsigned parDefaut = static_cast<unsigned>(std::max(1, primecount::get_num_threads()));
  return filsPermis(parDefaut);
}

// The library's work, with at most fils threads (at least one); its failures in its own
// words (the reason, without the program's line around it).
i64 calculerBrut(bool rang, i64 x, unsigned fils, std::string& erreur) {
  primecount::set_num_threads(static_cast<int>(std::max(1u, fils)));
  i64 r = -1;
  appelerBibliotheque([&] { r = rang ? primecount::nth_prime(x) : primecount::pi(x); }, &erreur);
  return r;
}

// The same, its failures as the program's error.
i64 calculer(bool rang, i64 x, unsigned fils) {
  std::string erreur;
  const i64 r = calculerBrut(rang, x, fils, erreur);
  if (!erreur.empty()) echec(erreur);
  return r;
}

// From about these arguments a call takes a tenth of a second or more (with all cores):
// long enough for Ctrl-C to be worth a process of its own.
constexpr i64 piLong = 1000000000000000;   // 10^15
constexpr i64 niemeLong = 30000000000000;  // its prime is near 10^15

constexpr const char* modeFils = "--primecount-fils";

// The child process of a long call, killed and collected when the call is left early.
struct Fils {
  pid_t pid = -1;
  int tube = -1;
  ~Fils() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      int statut = 0;
      while (::waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
      }
    }
    if (tube >= 0) ::close(tube);
  }
};

// The call in a child process (this program again, in its counting mode), so that Ctrl-C
// at a terminal stops it at once: primecount cannot be interrupted, and forking this
// process would not do (its OpenMP threads do not survive a fork). The calling thread
// waits, shows the progress line and is the check point. Returns false when no child
// could be started: the caller then calls the library itself, unless the child is
// obligatoire (throws erreur_calcul then).
bool dansUnFils(const char* mode, const std::string& valeur, std::string& texte, bool obligatoire) {
  auto impossible = [obligatoire] {
    if (obligatoire) echec("le processus de calcul n'a pas pu etre lance");
    return false;
  };
  const bool rang = std::strcmp(mode, "nieme") == 0;
  const std::string parent = std::to_string(::getpid());
  char* args[] = {const_cast<char*>("premiers"), const_cast<char*>(modeFils), const_cast<char*>(mode),
                  const_cast<char*>(valeur.c_str()), const_cast<char*>(parent.c_str()), nullptr};
  int t[2];
  if (::pipe2(t, O_CLOEXEC) != 0) return impossible();
  Fils fils;
  fils.tube = t[0];
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    ::close(t[1]);
    return impossible();
  }
  pid_t pid = -1;
  int e = posix_spawn_file_actions_adddup2(&actions, t[1], 1);
  if (e == 0) e = ::posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(t[1]);
  if (e != 0) return impossible();
  fils.pid = pid;

  // Short: on a narrow terminal the time spent, at the end, must stay.
  Avancement ligne(rang ? "calcul par primecount" : "comptage par primecount", 0, nullptr);
  texte.clear();
  for (;;) {
    struct pollfd p = {fils.tube, POLLIN, 0};
    const int n = ::poll(&p, 1, 200);
    if (n < 0 && errno != EINTR) return impossible();
    verifierInterruption();  // throws: the child is killed on the way out
    if (n <= 0) {
      ligne.montrer();
      continue;
    }
    char tampon[256];
    const ssize_t lu = ::read(fils.tube, tampon, sizeof tampon);
    if (lu < 0 && errno == EINTR) continue;
    if (lu <= 0) break;
    texte.append(tampon, static_cast<std::size_t>(lu));
  }
  int statut = 0;
  while (::waitpid(fils.pid, &statut, 0) < 0 && errno == EINTR) {
  }
  fils.pid = -1;
  verifierInterruption();
  // 127: the program could not be started again (exec failed); the call is made here, or
  // said when it must not be.
  if (WIFEXITED(statut) && WEXITSTATUS(statut) == 127) return impossible();
  if (texte.rfind("E ", 0) == 0) echec(texte.substr(2, texte.find('\n') - 2));
  const std::size_t chiffres = texte.find_first_not_of("0123456789");
  // Ended by someone else (a kill, the system out of memory): said, not done again here.
  if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0 || chiffres == 0 || chiffres == std::string::npos ||
      texte.compare(chiffres, std::string::npos, "\n") != 0)
    echec(WIFSIGNALED(statut) ? "le processus de calcul a ete arrete" : "le processus de calcul a echoue");
  texte.resize(chiffres);
  return true;
}

bool dansUnFils(bool rang, i64 x, i64& resultat, bool obligatoire) {
  std::string texte;
  if (!dansUnFils(rang ? "nieme" : "pi", std::to_string(x), texte, obligatoire)) return false;
  const auto [fin, err] = std::from_chars(texte.data(), texte.data() + texte.size(), resultat);
  if (err != std::errc{} || fin != texte.data() + texte.size()) echec("le processus de calcul a echoue");
  return true;
}

// pi(x) for x up to 10^31 by the library's 128-bit interface, in plain decimal.
std::string piBrut128(const std::string& x, unsigned fils, std::string& erreur) {
  primecount::set_num_threads(static_cast<int>(std::max(1u, fils)));
  std::string r;
  appelerBibliotheque([&] { r = primecount::pi(x); }, &erreur);
  return r;
}

// The largest argument of the 128-bit count.
constexpr const char* piGrandMax = "10000000000000000000000000000000";

bool grandDecimal(const char* texte) {
  const std::size_t n = std::strlen(texte);
  if (n == 0 || texte[0] == '0' || n > 32) return false;
  for (std::size_t j = 0; j < n; ++j)
    if (texte[j] < '0' || texte[j] > '9') return false;
  return n < 32 || std::strcmp(texte, piGrandMax) == 0;
}

i64 appeler(bool rang, i64 x) {
  const unsigned fils = filsComptage();
  i64 r = 0;
  // Not even one thread certain under the address space's limit: whatever ends the library
  // ends the child, and its death is said here.
  if (fils == 0) {
    dansUnFils(rang, x, r, true);
    return r;
  }
  if (calculArretable() && x >= (rang ? niemeLong : piLong) && dansUnFils(rang, x, r, false)) return r;
  return calculer(rang, x, fils);
}

// A decimal number as the parent writes it: digits only, no sign, no leading zero, from
// min to max.
bool lireArgument(const char* texte, i64 min, i64 max, i64& x) {
  const std::size_t n = std::strlen(texte);
  if (n == 0 || texte[0] == '0') return false;
  for (std::size_t j = 0; j < n; ++j)
    if (texte[j] < '0' || texte[j] > '9') return false;
  const auto [fin, e] = std::from_chars(texte, texte + n, x);
  return e == std::errc{} && fin == texte + n && x >= min && x <= max;
}

}  // namespace

int modeComptage(int argc, const char* const* argv) {
  if (argc != 5 || std::strcmp(argv[1], modeFils) != 0) return -1;
  const bool rang = std::strcmp(argv[2], "nieme") == 0;
  const bool grand = std::strcmp(argv[2], "pi128") == 0;
  if (!rang && !grand && std::strcmp(argv[2], "pi") != 0) return -1;
  i64 x = 0;
  if (grand ? !grandDecimal(argv[3])
            : !lireArgument(argv[3], rang ? 1 : 2, rang ? rangMax : std::numeric_limits<i64>::max(), x))
    return -1;
  // Ends with its parent, whatever ends that one; a process that is not its parent (or a
  // parent already gone) gets nothing.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (std::to_string(::getppid()) != argv[4]) return -1;
  // An exception cannot leave the library's parallel regions: out of memory there ends the
  // process through std::terminate. Its cause then goes to the parent all the same.
  std::set_terminate([] {
    // Nothing allocated here: memory may have run out.
    bool memoire = false;
    if (const std::exception_ptr e = std::current_exception())
      memoire = appelerBibliotheque([&] { std::rethrow_exception(e); }) == IssueAppel::Memoire;
    const char* cause = memoire ? "E memoire insuffisante\n" : "E le processus de calcul a echoue\n";
    (void)!::write(1, cause, std::strlen(cause));
    ::_exit(1);
  });
  std::string erreur;
  std::string texte;
  if (grand)
    texte = piBrut128(argv[3], filsComptage(), erreur);
  else
    texte = std::to_string(calculerBrut(rang, x, filsComptage(), erreur));
  if (erreur.empty())
    std::printf("%s\n", texte.c_str());
  else  // one line, for the parent's
    std::printf("E %s\n", erreur.substr(0, erreur.find('\n')).c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

i64 pi(i64 x) {
  if (x < 2) return 0;
  return appeler(false, x);
}

i64 nieme(i64 n) { return appeler(true, n); }

std::string piGrand(const std::string& x) {
  if (x.size() < 19) return std::to_string(pi(std::stoll(x)));
  const unsigned fils = filsComptage();
  std::string texte;
  // Far beyond 2^63 every count is long: in the child wherever one can be started.
  if (dansUnFils("pi128", x, texte, fils == 0)) return texte;
  std::string erreur;
  texte = piBrut128(x, fils, erreur);
  if (!erreur.empty()) echec(erreur);
  return texte;
}

void encadrerPi(i64 x, i64& bas, i64& haut) {
  if (x < 1000000) {
    bas = haut = pi(x);
    return;
  }
  // Dusart (2010): x/ln x (1 + 1/ln x) <= pi(x) for x >= 599, and
  // pi(x) <= x/ln x (1 + 1/ln x + 2.51/ln^2 x) for x >= 355991. The margins cover the
  // rounding of long double.
  const long double X = static_cast<long double>(x);
  const long double l = std::log(X);
  const long double b = X / l * (1 + 1 / l) * (1 - 1e-12L);
  const long double h = X / l * (1 + 1 / l + 2.51L / (l * l)) * (1 + 1e-12L);
  bas = static_cast<i64>(b);
  haut = static_cast<i64>(h) + 1;
}

}  // namespace premiers::arith
