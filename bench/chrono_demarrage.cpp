// Start-up times of whole processes, as `hyperfine -N` takes them (fork, exec, wait, no
// shell), but with the same answers on a fresh pipe as standard input for every run:
// a regular file would be dropped by the program at its first question.
//
//   chrono_demarrage RUNS ANSWERS_FILE 'prog arg ...' 'prog arg ...' ...
//
// The commands run interleaved (one run of each in turn, after 20 warm-up rounds), their
// output to /dev/null; for each, one line: mean, standard deviation, median, minimum (ms)
// and the exit statuses seen.
#include <fcntl.h>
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

// One run: the answers written into a pipe that becomes the command's standard input;
// the milliseconds from fork to the end of wait.
double lancer(const std::vector<std::string>& mots, const std::string& reponses, int& statut) {
  int tube[2];
  if (pipe(tube) != 0) std::exit(2);
  if (write(tube[1], reponses.data(), reponses.size()) != static_cast<ssize_t>(reponses.size())) std::exit(2);
  close(tube[1]);
  std::vector<char*> argv;
  for (const std::string& m : mots) argv.push_back(const_cast<char*>(m.c_str()));
  argv.push_back(nullptr);
  const double debut = maintenant();
  const pid_t fils = fork();
  if (fils == 0) {
    dup2(tube[0], 0);
    const int nul = open("/dev/null", O_WRONLY);
    dup2(nul, 1);
    dup2(nul, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int s = 0;
  waitpid(fils, &s, 0);
  const double fin = maintenant();
  close(tube[0]);
  statut = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
  return fin - debut;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s RUNS ANSWERS_FILE 'command' ...\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  std::ifstream f(argv[2], std::ios::binary);
  const std::string reponses((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::vector<std::string>> commandes;
  for (int j = 3; j < argc; ++j) {
    std::istringstream mots(argv[j]);
    commandes.emplace_back(std::istream_iterator<std::string>(mots), std::istream_iterator<std::string>());
  }
  std::vector<std::vector<double>> temps(commandes.size());
  std::vector<std::set<int>> statuts(commandes.size());
  for (int r = -20; r < runs; ++r)
    for (std::size_t c = 0; c < commandes.size(); ++c) {
      int s = 0;
      const double t = lancer(commandes[c], reponses, s);
      if (r >= 0) {
        temps[c].push_back(t);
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
    std::printf("%.3f %.3f %.3f %.3f %s\n", moyenne, ecart, t[t.size() / 2], t.front(), s.c_str());
  }
}
