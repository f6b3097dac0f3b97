/// @file  standard.cpp
/// @brief Descriptors 0 to 2, standard output's buffer and failures, the diagnostic line.
#include "terminal/standard.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <streambuf>
#include <string>

namespace premiers {

namespace {

const char* programme = "premiers";
void (*echecSortie)(int) = nullptr;
bool partagee = false;      // standard error writes into standard output's open file
bool echoSurSortie = false;  // standard input is standard output's terminal
std::size_t colonne = 0;     // on the shared file, where standard output left its line

// The column after s on a line that was at column c.
std::size_t avancer(std::size_t c, const char* s, std::size_t n) {
  const char* debut = s;
  if (const void* nl = ::memrchr(s, '\n', n)) {
    c = 0;
    debut = static_cast<const char*>(nl) + 1;
  }
  for (const char* p = debut; p < s + n; ++p) {
    if (*p == '\r') c = 0;
    else if (*p == '\t') c = (c / 8 + 1) * 8;
    else ++c;
  }
  return c;
}

// std::cout's buffer: write(2) on descriptor 1, in large pieces. A failed write ends in
// echecSortie; without one (a test), the stream goes bad and what follows is dropped.
class SortieStandard final : public std::streambuf {
 public:
  SortieStandard() { setp(tampon_, tampon_ + sizeof tampon_); }

 protected:
  int_type overflow(int_type c) override {
    if (!vider()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const auto taille = static_cast<std::size_t>(n);
    if (taille > static_cast<std::size_t>(epptr() - pptr())) {
      if (!vider()) return 0;
      // A large piece (a listing's buffer) goes out as it is.
      if (taille >= sizeof tampon_) return envoyer(s, taille) ? n : 0;
    }
    std::memcpy(pptr(), s, taille);
    pbump(static_cast<int>(n));
    return n;
  }

  int sync() override { return vider() ? 0 : -1; }

 private:
  bool vider() {
    const auto n = static_cast<std::size_t>(pptr() - pbase());
    setp(tampon_, tampon_ + sizeof tampon_);
    return n == 0 ? !echoue_ : envoyer(tampon_, n);
  }

  bool envoyer(const char* s, std::size_t n) {
    if (echoue_) return false;
    while (n > 0) {
      const ssize_t e = ::write(1, s, n);
      if (e > 0) {
        if (partagee) colonne = avancer(colonne, s, static_cast<std::size_t>(e));
        s += e;
        n -= static_cast<std::size_t>(e);
        continue;
      }
      if (e < 0 && errno == EINTR) continue;
      if (e < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        // A descriptor left non-blocking by someone else: wait until it takes more.
        struct pollfd p = {1, POLLOUT, 0};
        ::poll(&p, 1, -1);
        continue;
      }
      // Said once: whatever comes after is dropped, the flushes of the diagnostic first.
      echoue_ = true;
      const int erreur = e < 0 ? errno : EIO;
      if (echecSortie) echecSortie(erreur);
      return false;
    }
    return true;
  }

  char tampon_[8192];
  bool echoue_ = false;
};

bool memeFichier(int a, int b) {
  struct stat sa, sb;
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino &&
         sa.st_rdev == sb.st_rdev;
}

}  // namespace

int ouvrirDescripteursStandard() noexcept {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor: this one, since those below it are open.
    const int n = ::open("/dev/null", O_RDONLY | O_NOCTTY);
    if (n < 0) return errno;
    if (n != fd) {
      ::dup2(n, fd);
      ::close(n);
    }
  }
  return 0;
}

void preparerFluxStandard(const char* nom, void (*echec)(int erreur)) {
  static bool fait = false;
  if (fait) return;
  fait = true;
  programme = nom;
  echecSortie = echec;
  std::ios::sync_with_stdio(false);  // would put std::cout back on a buffer of its own
  partagee = memeFichier(1, 2);
  echoSurSortie = partagee && ::isatty(0) == 1 && ::isatty(1) == 1 && memeFichier(0, 1);
  // Never freed: std::cout is flushed after every static object is gone.
  std::cout.rdbuf(new SortieStandard);
}

const char* nomProgramme() { return programme; }

bool sortiePartagee() { return partagee; }

std::size_t colonneDialogue() { return colonne; }

void entreeLue() {
  // The terminal echoes the answer and its end of line, unless echo is off.
  struct termios t = {};
  if (echoSurSortie && ::tcgetattr(0, &t) == 0 && (t.c_lflag & ECHO)) colonne = 0;
}

std::ostream* fluxSortie = &std::cout;
std::ostream* fluxErreurs = &std::cerr;

void ecrireDiagnostic(std::string_view ligne, std::ostream& erreurs, bool apresCtrlC) {
  std::string texte(programme);
  texte += " : ";
  // The name is written here only: a line that brings its own would show it twice.
  assert(ligne.substr(0, texte.size()) != texte);
  texte.append(ligne);
  ecrireLigne(texte, erreurs, apresCtrlC);
}

void ecrireLigne(std::string_view ligne, std::ostream& erreurs, bool apresCtrlC) {
  // The dialogue so far comes first.
  fluxSortie->flush();
  if (fluxSortie != &std::cout) std::cout.flush();
  const bool erreurStandard = &erreurs == &std::cerr;
  struct termios t = {};
  const bool echoCtrlC = apresCtrlC && ::tcgetattr(2, &t) == 0 && (t.c_lflag & ECHO) && (t.c_lflag & ECHOCTL);
  std::string texte;
  texte.reserve(ligne.size() + 2);
  if (erreurStandard && (echoCtrlC || ligneInachevee())) texte += '\n';
  texte.append(ligne);
  if (texte.empty() || texte.back() != '\n') texte += '\n';
  // A standard error that failed once (closed, full) is tried again for each line.
  erreurs.clear();
  erreurs.write(texte.data(), static_cast<std::streamsize>(texte.size()));
  erreurs.flush();
  if (partagee && erreurStandard) colonne = 0;
}

}  // namespace premiers
