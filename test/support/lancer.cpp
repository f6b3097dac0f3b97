/*
 * Runs a program as a child process with its standard streams redirected and gathers what it
 * prints and how it ends. The constructor forks, sets up the child's directory, streams, limits,
 * user and environment, then executes the binary. In the parent, writing input, waiting for a text
 * and finishing all drain output through one polling routine into the same accumulated result. A
 * descriptor of -1 marks a stream as closed or absent throughout. The one-shot function at the end
 * chains construction, writing and finishing, which must come last because it reaps the child.
 */
#include "support/lancer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace essai {

std::string binaire() {
  const char* b = std::getenv("PREMIERS_BIN");
  if (!b) throw std::runtime_error("PREMIERS_BIN is not set");
  return b;
}

// SIGPIPE is ignored in the calling process, so writing to a child that has gone makes write fail
// instead of killing the tests. An ignored signal stays ignored across execv, hence the option
// that restores the default in the child.
Processus::Processus(const std::string& repertoire, Options options) : options_(options) {
  ::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  if (::pipe(out) || ::pipe(err)) throw std::runtime_error("pipe");
  std::string fichierEntree = repertoire + "/.entree";
  const bool sansTube = options.entreeFichier || !options.entreeDepuis.empty();
  if (!sansTube && ::pipe(in)) throw std::runtime_error("pipe");
  // Resolved before the fork, so an unset PREMIERS_BIN throws in the caller rather than in the
  // child.
  std::string bin = options.programme.empty() ? binaire() : options.programme;
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    // The child leaves through _exit, which skips the exit handlers and stdio buffers copied from
    // the parent. Later relative paths are resolved from this directory.
    if (::chdir(repertoire.c_str()) != 0) ::_exit(127);
    if (sansTube) {
      int fd = ::open(options.entreeFichier ? fichierEntree.c_str() : options.entreeDepuis.c_str(), O_RDONLY);
      if (fd < 0) ::_exit(127);
      ::dup2(fd, 0);
    } else {
      ::dup2(in[0], 0);
      ::close(in[0]);
      ::close(in[1]);
    }
    if (options.sortieVers.empty()) {
      ::dup2(out[1], 1);
    } else {
      int fd = ::open(options.sortieVers.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) ::_exit(127);
      ::dup2(fd, 1);
      ::close(fd);
    }
    ::dup2(options.erreursSurSortie ? 1 : err[1], 2);
    ::close(out[0]); ::close(out[1]); ::close(err[0]); ::close(err[1]);
    // Closed after the redirections, which would otherwise reopen them. With standard error
    // already duplicated from 1, closing 1 leaves 2 open.
    for (int fd : options.fermes) ::close(fd);
    if (options.sigpipeParDefaut) ::signal(SIGPIPE, SIG_DFL);
    // The program's own handling of these signals is under test, whatever the test runner
    // was started with (a background job ignores SIGINT).
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
    // The program's size limit is the test's, never the environment's of the runner.
    if (options.tailleMax.empty())
      ::unsetenv("PREMIERS_TAILLE_MAX");
    else
      ::setenv("PREMIERS_TAILLE_MAX", options.tailleMax.c_str(), 1);
    if (options.limiteFichier >= 0) {
      struct rlimit rl = {static_cast<rlim_t>(options.limiteFichier),
                          static_cast<rlim_t>(options.limiteFichier)};
      ::setrlimit(RLIMIT_FSIZE, &rl);
    }
    if (options.limiteDescripteurs >= 0) {
      struct rlimit rl = {static_cast<rlim_t>(options.limiteDescripteurs),
                          static_cast<rlim_t>(options.limiteDescripteurs)};
      if (::setrlimit(RLIMIT_NOFILE, &rl) != 0) ::_exit(statutLimiteRefusee);
    }
    if (options.limiteEspace >= 0) {
      struct rlimit rl = {static_cast<rlim_t>(options.limiteEspace),
                          static_cast<rlim_t>(options.limiteEspace)};
      if (::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(statutLimiteRefusee);
    }
    // Groups go first, because once setuid has given up root the process may no longer change
    // them.
    if (options.utilisateur >= 0) {
      auto id = static_cast<uid_t>(options.utilisateur);
      if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(statutLimiteRefusee);
    }
    // putenv keeps the pointer, not a copy; the strings live in options, which lasts until execv.
    // Coming after the size limit, an entry here can override it.
    for (const std::string& v : options.environnement) ::putenv(const_cast<char*>(v.c_str()));
    std::vector<char*> argv{const_cast<char*>(bin.c_str())};
    for (const std::string& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(bin.c_str(), argv.data());
    ::_exit(127);
  }
  // The parent drops its copies of the child's ends; while it held a write end, reading the output
  // would not reach end of file. Without an input pipe entree_ stays -1, which makes ecrire do
  // nothing.
  if (!sansTube) {
    ::close(in[0]);
    entree_ = in[1];
  }
  ::close(out[1]);
  ::close(err[1]);
  sortie_ = out[0];
  erreurs_ = err[0];
}

// A positive pid_ means finir has not reaped the child, so it is killed and waited for, leaving no
// zombie.
Processus::~Processus() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  for (int fd : {entree_, sortie_, erreurs_})
    if (fd >= 0) ::close(fd);
}

// Output is drained between writes, since a program blocked on a full output pipe would stop
// reading its input. If the reader has gone, the rest of the text is dropped without an error.
void Processus::ecrire(const std::string& texte) {
  std::size_t fait = 0;
  while (fait < texte.size() && entree_ >= 0) {
    struct pollfd p[3] = {{entree_, POLLOUT, 0}, {sortie_, POLLIN, 0}, {erreurs_, POLLIN, 0}};
    ::poll(p, 3, 100);
    if (p[0].revents & (POLLERR | POLLHUP)) break;
    if (p[0].revents & POLLOUT) {
      ssize_t n = ::write(entree_, texte.data() + fait, texte.size() - fait);
      if (n <= 0) break;
      fait += static_cast<std::size_t>(n);
    }
    if (p[1].revents || p[2].revents) pomper(0);
  }
}

void Processus::fermerEntree() {
  if (entree_ >= 0) ::close(entree_);
  entree_ = -1;
}

void Processus::fermerSortie() {
  if (sortie_ >= 0) ::close(sortie_);
  sortie_ = -1;
}

// Waits up to attenteMs, then does at most one read per ready stream. End of file or a read error
// closes the descriptor and sets the member to -1 through the reference, and poll ignores negative
// descriptors.
void Processus::pomper(int attenteMs) {
  struct pollfd p[2] = {{sortie_, POLLIN, 0}, {erreurs_, POLLIN, 0}};
  int nfds = 0;
  if (sortie_ >= 0) ++nfds;
  if (::poll(p, 2, attenteMs) <= 0) return;
  char tampon[65536];
  for (int j = 0; j < 2; ++j) {
    int& fd = j == 0 ? sortie_ : erreurs_;
    if (fd < 0 || !(p[j].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    ssize_t n = ::read(fd, tampon, sizeof tampon);
    if (n > 0) {
      (j == 0 ? resultat_.sortie : resultat_.erreurs).append(tampon, static_cast<std::size_t>(n));
    } else {
      ::close(fd);
      fd = -1;
      p[j].fd = -1;
    }
  }
  (void)nfds;
}

// Searches everything received since the start, so a text already seen succeeds at once, even if
// it came before the latest input. It also gives up when standard output closes.
bool Processus::attendre(const std::string& motif, int delaiSecondes) {
  auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(delaiSecondes);
  while (resultat_.sortie.find(motif) == std::string::npos) {
    if (sortie_ < 0 || std::chrono::steady_clock::now() > limite) return false;
    pomper(50);
  }
  return true;
}

// To be called before finir, which resets pid_.
void Processus::signaler(int signal) { ::kill(pid_, signal); }

Resultat Processus::finir() {
  fermerEntree();
  // The delay counts from this call, not from the program's start.
  auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(options_.delaiSecondes);
  while (sortie_ >= 0 || erreurs_ >= 0) {
    if (std::chrono::steady_clock::now() > limite) {
      resultat_.delaiDepasse = true;
      ::kill(pid_, SIGKILL);
      break;
    }
    if (sortie_ < 0 && erreurs_ >= 0) {
      // Only stderr left open.
    }
    pomper(50);
  }
  int statut = 0;
  ::waitpid(pid_, &statut, 0);
  // The pid may be reused once reaped, so it is forgotten here and the destructor leaves it alone.
  pid_ = -1;
  // An exit with 3 gives 3; death by SIGTERM (15) gives 143, and the kill after the delay gives
  // 137.
  if (WIFEXITED(statut)) resultat_.statut = WEXITSTATUS(statut);
  else if (WIFSIGNALED(statut)) resultat_.statut = 128 + WTERMSIG(statut);
  return resultat_;
}

// With entreeFichier the text is stored in .entree before the child opens it, the later ecrire has
// no pipe to write to, and the file is removed after the run.
Resultat lancer(const std::string& repertoire, const std::string& entree, Options options) {
  if (options.entreeFichier) {
    int fd = ::open((repertoire + "/.entree").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, entree.data(), entree.size()) != static_cast<ssize_t>(entree.size()))
      throw std::runtime_error("input file");
    ::close(fd);
  }
  Processus p(repertoire, options);
  p.ecrire(entree);
  Resultat r = p.finir();
  if (options.entreeFichier) ::unlink((repertoire + "/.entree").c_str());
  return r;
}

}  // namespace essai
