/*
 * Starts a program on a pseudo-terminal, types to it, collects what it writes, and can rebuild the
 * visible screen from raw bytes. Reading goes through pomper, which moves waiting bytes into two
 * growing texts; the wait methods alternate between testing their condition and pumping for up to
 * 20 ms. In the shared members, -1 marks a closed stream or a process already reaped. finir
 * collects the exit status, and the destructor kills the program if that has not happened.
 */
#include "support/terminal.hpp"

#include "support/lancer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace essai {

SessionTerminal::SessionTerminal(const std::string& repertoire, Reglages reglages) {
  ::signal(SIGPIPE, SIG_IGN);
  int maitre = -1, esclave = -1;
  struct winsize taille = {};
  taille.ws_row = 40;
  taille.ws_col = reglages.colonnes;
  if (::openpty(&maitre, &esclave, nullptr, nullptr, &taille) != 0) throw std::runtime_error("openpty");
  // Set before the fork, so the program finds these modes in place from its first read.
  if (reglages.sansEcho || reglages.sansVidage) {
    struct termios t = {};
    ::tcgetattr(esclave, &t);
    if (reglages.sansEcho) t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    if (reglages.sansVidage) t.c_lflag |= NOFLSH;
    ::tcsetattr(esclave, TCSANOW, &t);
  }
  int tube[2] = {-1, -1};
  if (!reglages.sortieSurTerminal && ::pipe(tube) != 0) throw std::runtime_error("pipe");
  std::string bin = reglages.programme.empty() ? binaire() : reglages.programme;
  // The pointers refer to bin and to the by-value reglages, which both stay alive until the child
  // calls execv.
  std::vector<char*> argv{bin.data()};
  for (std::string& a : reglages.arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    // A session of its own with the terminal as its controlling terminal: Ctrl-C typed
    // there reaches it as SIGINT.
    ::setsid();
    ::ioctl(esclave, TIOCSCTTY, 0);
    ::dup2(esclave, 0);
    ::dup2(esclave, 2);
    ::dup2(reglages.sortieSurTerminal ? esclave : tube[1], 1);
    ::close(esclave);
    ::close(maitre);
    if (tube[0] >= 0) ::close(tube[0]), ::close(tube[1]);
    // Ignored signals stay ignored across execv, so the defaults are put back for Ctrl-C and the
    // others to work.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
    ::setenv("TERM", "xterm", 1);  // whatever the test runner's terminal is
    if (::chdir(repertoire.c_str()) != 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(esclave);
  maitre_ = maitre;
  // The parent gives up its write end; while it held one, the pipe would never report end of file.
  if (tube[0] >= 0) {
    ::close(tube[1]);
    sortieFd_ = tube[0];
  }
}

SessionTerminal::~SessionTerminal() {
  // The test matters: kill with -1 would signal every process this one may signal.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  for (int fd : {maitre_, sortieFd_})
    if (fd >= 0) ::close(fd);
}

void SessionTerminal::taper(const std::string& texte) {
  std::size_t fait = 0;
  while (fait < texte.size()) {
    ssize_t n = ::write(maitre_, texte.data() + fait, texte.size() - fait);
    if (n <= 0) break;
    fait += static_cast<std::size_t>(n);
    // Draining after each write keeps the echo of a long text from filling the terminal's buffer.
    // A failed write ends the typing silently.
    pomper(0);
  }
}

void SessionTerminal::pomper(int attenteMs) {
  // poll skips negative descriptors and leaves their revents at 0, so closed streams can stay in
  // the array.
  struct pollfd p[2] = {{maitre_, POLLIN, 0}, {sortieFd_, POLLIN, 0}};
  if (::poll(p, 2, attenteMs) <= 0) return;
  char tampon[65536];
  for (int j = 0; j < 2; ++j) {
    int& fd = j == 0 ? maitre_ : sortieFd_;
    if (fd < 0 || !(p[j].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    // A read of 0 ends the pipe, while the terminal side is dropped only on an error.
    ssize_t n = ::read(fd, tampon, sizeof tampon);
    if (n > 0) {
      (j == 0 ? ecran_ : sortie_).append(tampon, static_cast<std::size_t>(n));
    } else if (j == 1 || n < 0) {
      // The master reads EIO once the program and its children have closed the terminal.
      ::close(fd);
      // fd is a reference, so this marks the member itself as closed for the wait loops.
      fd = -1;
    }
  }
}

namespace {

bool attendreDans(const std::string& texte, const std::string& motif, std::size_t depuis) {
  return texte.size() >= depuis && texte.find(motif, depuis) != std::string::npos;
}

}  // namespace

// The whole text received from depuis on is searched each time, so a motif split between two reads
// is still found. With standard output on the terminal, sortie_ stays empty and attendreEcran is
// the one to use.
bool SessionTerminal::attendreSortie(const std::string& motif, std::size_t depuis, int delaiSecondes) {
  auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(delaiSecondes);
  while (!attendreDans(sortie_, motif, depuis)) {
    if (std::chrono::steady_clock::now() > limite || (maitre_ < 0 && sortieFd_ < 0)) return false;
    pomper(20);
  }
  return true;
}

bool SessionTerminal::attendreEcran(const std::string& motif, std::size_t depuis, int delaiSecondes) {
  auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(delaiSecondes);
  while (!attendreDans(ecran_, motif, depuis)) {
    if (std::chrono::steady_clock::now() > limite || maitre_ < 0) return false;
    pomper(20);
  }
  return true;
}

bool SessionTerminal::attendreTailleEcran(std::size_t octets, int delaiSecondes) {
  auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(delaiSecondes);
  while (ecran_.size() < octets) {
    if (std::chrono::steady_clock::now() > limite || maitre_ < 0) return false;
    pomper(20);
  }
  return true;
}

namespace {

// Processor time used so far by process pid, in seconds (user and system), from
// /proc/pid/stat; -1 when it cannot be read.
double tempsProcesseur(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string texte((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The program's name stands in parentheses and may itself contain spaces or ")", so fields are
  // counted from the last one.
  const std::size_t fin = texte.rfind(')');
  if (fin == std::string::npos) return -1;
  std::istringstream champs(texte.substr(fin + 2));
  std::string champ;
  // After the name: state (3), then fields 4 to 13, utime (14) and stime (15).
  for (int i = 3; i < 14; ++i) champs >> champ;
  long utime = 0, stime = 0;
  if (!(champs >> utime >> stime)) return -1;
  // The counters are in clock ticks: 250 ticks at 100 per second give 2.5 seconds.
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace

bool SessionTerminal::attendreCalcul(double secondes, int delaiSecondes) {
  auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(delaiSecondes);
  const double depart = tempsProcesseur(pid_);
  if (depart < 0) return false;
  for (;;) {
    const double t = tempsProcesseur(pid_);
    if (t < 0) return false;
    if (t - depart >= secondes) return true;
    if (std::chrono::steady_clock::now() > limite) return false;
    // Pumping keeps the program from blocking on a full pipe, where it would use no more processor
    // time.
    pomper(20);
  }
}

int SessionTerminal::finir(int delaiSecondes) {
  auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(delaiSecondes);
  int statut = 0;
  for (;;) {
    // Output is drained before each check, since a program blocked on writing could not exit.
    pomper(20);
    pid_t r = ::waitpid(pid_, &statut, WNOHANG);
    if (r == pid_) break;
    if (std::chrono::steady_clock::now() > limite) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &statut, 0);
      break;
    }
  }
  // Once reaped, the process id may be reused, so the destructor must no longer signal it.
  pid_ = -1;
  // What is still on its way.
  for (int k = 0; k < 10 && (maitre_ >= 0 || sortieFd_ >= 0); ++k) pomper(20);
  // A program killed at the deadline returns 137, that is 128 + 9.
  if (WIFEXITED(statut)) return WEXITSTATUS(statut);
  if (WIFSIGNALED(statut)) return 128 + WTERMSIG(statut);
  return -1;
}

// Keeps a growing list of lines and a zero-based cursor. largeur must be at least 1, because
// largeur - 1 is unsigned.
std::string ecranVu(const std::string& texte, std::size_t largeur) {
  std::vector<std::string> lignes(1);
  std::size_t ligne = 0, col = 0;
  bool enAttente = false;  // the cursor sits past the last column: the next character wraps
  auto placer = [&](std::size_t l) {
    if (lignes.size() <= l) lignes.resize(l + 1);
  };
  for (std::size_t j = 0; j < texte.size(); ++j) {
    char c = texte[j];
    if (c == '\r') {
      col = 0;
      enAttente = false;
    } else if (c == '\n') {
      // A line feed keeps the column: "ab\ncd" puts "cd" under column 2, after two blanks.
      placer(++ligne);
      enAttente = false;
    } else if (c == '\t') {
      // Tab stops are every 8 columns, so column 3 goes to 8; the last column is the limit.
      col = std::min(largeur - 1, (col / 8 + 1) * 8);
    } else if (c == '\033' && j + 1 < texte.size() && texte[j + 1] == '[') {
      std::size_t k = j + 2;
      std::size_t n = 0;
      bool chiffres = false;
      while (k < texte.size() && texte[k] >= '0' && texte[k] <= '9') n = n * 10 + (texte[k++] - '0'), chiffres = true;
      if (k >= texte.size()) break;
      char commande = texte[k];
      // A missing count means 1 for the cursor moves; K does not use n and cuts the line at the
      // cursor.
      if (!chiffres) n = commande == 'K' ? 0 : 1;
      if (commande == 'K') {
        if (lignes[ligne].size() > col) lignes[ligne].resize(col);
      } else if (commande == 'A') {
        ligne = ligne >= n ? ligne - n : 0;
      } else if (commande == 'C') {
        col = std::min(largeur - 1, col + n);
      }
      enAttente = false;
      // The loop's own increment then steps past the command letter, so other commands are
      // swallowed without effect.
      j = k;
    } else {
      // With width 3, "abc" leaves the wrap pending: a following "d" opens the second line, while
      // "\r\n" cancels it and no blank line appears.
      if (enAttente) {
        placer(++ligne);
        col = 0;
        enAttente = false;
      }
      // Taken only after placer, whose resize may move the strings.
      std::string& l = lignes[ligne];
      if (l.size() <= col) l.resize(col + 1, ' ');
      l[col] = c;
      if (col + 1 == largeur) enAttente = true;
      else ++col;
    }
  }
  std::string vu;
  std::size_t fin = lignes.size();
  auto rogner = [](std::string l) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    return l;
  };
  while (fin > 0 && rogner(lignes[fin - 1]).empty()) --fin;
  for (std::size_t l = 0; l < fin; ++l) vu += rogner(lignes[l]) + "\n";
  return vu;
}

}  // namespace essai
