// Times of whole processes, as `hyperfine -N` takes them (fork, exec, wait, no shell),
// with a file's bytes on a fresh pipe as standard input for every run: a regular file
// would be dropped by the program at its first question.
//
//   chrono_demarrage RUNS WARMUP 'prog arg ... [< FILE]' ...
//
// Without "< FILE" standard input is an empty pipe. The commands run interleaved (one run
// of each in turn, after WARMUP rounds), their output to /dev/null; for each, one line:
// the wall clock's mean, standard deviation, median and minimum (ms), the exit statuses
// seen, and the median of the processor time (user and system, ms), which a loaded
// machine disturbs less.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

double maintenant() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Commande {
  std::vector<std::string> mots;
  std::string entree;  // the bytes of its standard input
};

// One run: the input written into a pipe that is the command's standard input (as fast
// as the command reads it); the milliseconds from fork to the end of wait, and the
// processor time the command took.
double lancer(const Commande& c, int& statut, double& processeur) {
  int tube[2];
  if (pipe(tube) != 0) std::exit(2);
  std::vector<char*> argv;
  for (const std::string& m : c.mots) argv.push_back(const_cast<char*>(m.c_str()));
  argv.push_back(nullptr);
  const double debut = maintenant();
  const pid_t fils = fork();
  if (fils == 0) {
    dup2(tube[0], 0);
    close(tube[0]);
    close(tube[1]);
    const int nul = open("/dev/null", O_WRONLY);
    dup2(nul, 1);
    dup2(nul, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(tube[0]);
  // A command that stops reading ends the writing (EPIPE: SIGPIPE is ignored).
  for (std::size_t fait = 0; fait < c.entree.size();) {
    const ssize_t n = write(tube[1], c.entree.data() + fait, c.entree.size() - fait);
    if (n <= 0) break;
    fait += static_cast<std::size_t>(n);
  }
  close(tube[1]);
  int s = 0;
  rusage r{};
  wait4(fils, &s, 0, &r);
  const double fin = maintenant();
  processeur = static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 +
               static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
  statut = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
  return fin - debut;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s RUNS WARMUP 'command [< FILE]' ...\n", argv[0]);
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const int runs = std::atoi(argv[1]);
  const int chauffe = std::atoi(argv[2]);
  std::vector<Commande> commandes;
  for (int j = 3; j < argc; ++j) {
    std::istringstream texte(argv[j]);
    Commande c;
    for (std::string mot; texte >> mot;) {
      if (mot != "<") {
        c.mots.push_back(mot);
        continue;
      }
      texte >> mot;
      std::ifstream f(mot, std::ios::binary);
      if (!f) {
        std::fprintf(stderr, "cannot read %s\n", mot.c_str());
        return 2;
      }
      c.entree.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    if (c.mots.empty()) return 2;
    commandes.push_back(std::move(c));
  }
  std::vector<std::vector<double>> temps(commandes.size()), processeur(commandes.size());
  std::vector<std::set<int>> statuts(commandes.size());
  for (int r = -chauffe; r < runs; ++r)
    for (std::size_t c = 0; c < commandes.size(); ++c) {
      int s = 0;
      double p = 0;
      const double t = lancer(commandes[c], s, p);
      if (r >= 0) {
        temps[c].push_back(t);
        processeur[c].push_back(p);
        statuts[c].insert(s);
      }
    }
  for (std::size_t c = 0; c < commandes.size(); ++c) {
    std::vector<double>& t = temps[c];
    std::sort(t.begin(), t.end());
    double somme = 0, carres = 0;
    for (double x : t) somme += x;
    const double moyenne = somme / static_cast<double>(t.size());
    for (double x : t) carres += (x - moyenne) * (x - moyenne);
    const double ecart = std::sqrt(carres / static_cast<double>(t.size() > 1 ? t.size() - 1 : 1));
    std::string s;
    for (int x : statuts[c]) s += (s.empty() ? "" : ",") + std::to_string(x);
    std::sort(processeur[c].begin(), processeur[c].end());
    std::printf("%.3f %.3f %.3f %.3f %s %.3f\n", moyenne, ecart, t[t.size() / 2], t.front(), s.c_str(),
                processeur[c][t.size() / 2]);
  }
}
