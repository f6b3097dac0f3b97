/// @file  avancement.cpp
/// @brief The progress line: drawn on the terminal of standard error, erased before any
///        output, so that the dialogue on the screen stays what it would be without it.
#include "terminal/avancement.hpp"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>

namespace premiers {

namespace {

using Horloge = std::chrono::steady_clock;

// What the screen shows around the dialogue.
struct Ecran {
  bool actif = false;         // standard error is a terminal
  bool memeTerminal = false;  // standard output goes to that same terminal
  bool entreeTerminal = false;
  std::size_t colonne = 0;    // where standard output left the cursor, when memeTerminal
  bool erreurEnDebut = true;  // standard error's last byte ended a line (or none yet)
  bool affichee = false;      // a progress line is on the screen
  bool enDessous = false;     // drawn on a line of its own below the dialogue's cursor
  std::size_t colonneAuDessin = 0;
  std::string programme = "premiers";
  Horloge::time_point derniereSortie = Horloge::now();
  Horloge::time_point dernierDessin{};
  Avancement* courant = nullptr;
  const Avancement* dessinateur = nullptr;  // whose line is on the screen, when affichee
  char effacement[48] = {};   // the bytes that erase the line, for the signal handler
  std::size_t longueurEffacement = 0;
};

Ecran ecran;

void ecrireTout(const char* d, std::size_t n) {
  while (n > 0) {
    ssize_t e = ::write(2, d, n);
    if (e < 0 && errno == EINTR) continue;
    if (e <= 0) return;
    d += e;
    n -= static_cast<std::size_t>(e);
  }
}

void effacer() {
  if (!ecran.affichee) return;
  ecran.affichee = false;
  ecrireTout(ecran.effacement, ecran.longueurEffacement);
}

std::size_t largeurTerminal() {
  struct winsize w = {};
  if (::ioctl(2, TIOCGWINSZ, &w) == 0 && w.ws_col > 0) return w.ws_col;
  return 80;
}

void dessiner(const std::string& texte) {
  char debut = '\r';
  if (!ecran.affichee) {
    // Standard output left the cursor inside a line of the same terminal: draw below it
    // and come back to that very place when erasing.
    ecran.enDessous = ecran.memeTerminal && ecran.colonne != 0;
    ecran.colonneAuDessin = ecran.colonne;
    if (ecran.enDessous) debut = '\n';
  }
  std::string s(1, debut);
  s.append(texte);
  s.append("\033[K");
  ecrireTout(s.data(), s.size());
  ecran.affichee = true;
  int n = 0;
  if (ecran.enDessous) {
    std::size_t col = ecran.colonneAuDessin % largeurTerminal();
    n = col > 0 ? std::snprintf(ecran.effacement, sizeof ecran.effacement, "\r\033[K\033[A\033[%zuC", col)
                : std::snprintf(ecran.effacement, sizeof ecran.effacement, "\r\033[K\033[A");
  } else {
    n = std::snprintf(ecran.effacement, sizeof ecran.effacement, "\r\033[K");
  }
  ecran.longueurEffacement = n > 0 ? static_cast<std::size_t>(n) : 0;
}

// In front of the buffer of std::cout or std::cerr: every byte on its way out first erases
// the progress line; those of standard output also move the tracked column.
class Guetteur : public std::streambuf {
 public:
  Guetteur(std::streambuf* dessous, bool sortie) : dessous_(dessous), sortie_(sortie) {}

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    avant(s, static_cast<std::size_t>(n));
    return dessous_->sputn(s, n);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return dessous_->pubsync() == 0 ? 0 : traits_type::eof();
    char ch = traits_type::to_char_type(c);
    avant(&ch, 1);
    return dessous_->sputc(ch);
  }
  // A message on standard error starts a line of its own on a terminal it shares with a
  // dialogue that left the cursor inside one.
  void aLaLigneSiBesoin(const char* s, std::size_t n) {
    if (!sortie_ && ecran.memeTerminal && ecran.erreurEnDebut && ecran.colonne != 0 && s[0] != '\n') {
      dessous_->sputc('\n');
      ecran.colonne = 0;
    }
    ecran.erreurEnDebut = s[n - 1] == '\n';
  }
  int sync() override {
    effacer();
    return dessous_->pubsync();
  }

 private:
  void avant(const char* s, std::size_t n) {
    effacer();
    if (n == 0) return;
    if (!sortie_) aLaLigneSiBesoin(s, n);
    if (sortie_) ecran.derniereSortie = Horloge::now();
    // Both streams move the cursor of a terminal they share.
    if (!ecran.memeTerminal) return;
    const char* debut = s;
    if (const void* nl = ::memrchr(s, '\n', n)) {
      ecran.colonne = 0;
      debut = static_cast<const char*>(nl) + 1;
    }
    for (const char* c = debut; c < s + n; ++c) {
      if (*c == '\r') ecran.colonne = 0;
      else if (*c == '\t') ecran.colonne = (ecran.colonne / 8 + 1) * 8;
      else ++ecran.colonne;
    }
  }

  std::streambuf* dessous_;
  bool sortie_;
};

bool memeFichier(int a, int b) {
  struct stat sa, sb;
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino &&
         sa.st_rdev == sb.st_rdev;
}

// "1234567", "1,2 k", "3,4 M": a rate, short.
std::string court(double x) {
  char t[32];
  if (x >= 1e9) std::snprintf(t, sizeof t, "%.1f G", x / 1e9);
  else if (x >= 1e6) std::snprintf(t, sizeof t, "%.1f M", x / 1e6);
  else if (x >= 1e4) std::snprintf(t, sizeof t, "%.1f k", x / 1e3);
  else std::snprintf(t, sizeof t, "%.0f ", x);
  std::string s = t;
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

std::string duree(double s) {
  char t[48];
  auto n = static_cast<long long>(std::llround(s));
  if (n < 60) std::snprintf(t, sizeof t, "%lld s", n);
  else if (n < 3600) std::snprintf(t, sizeof t, "%lld min %02lld s", n / 60, n % 60);
  else std::snprintf(t, sizeof t, "%lld h %02lld min", n / 3600, (n % 3600) / 60);
  return t;
}

}  // namespace

namespace detail {

std::string ligneAvancement(const char* programme, const std::string& quoi, double fait,
                            double total, const char* unite, double secondes,
                            std::size_t largeur) {
  // The most telling first (how far, the time left, the rate), the counts last: a narrow
  // terminal cuts the end.
  char t[96];
  std::string s;
  s.append(programme).append(" : ").append(quoi).append(" : ");
  const std::size_t tete = s.size();
  const double debit = secondes > 0 ? fait / secondes : 0;
  const char* espace = unite && *unite ? " " : "";
  if (unite == nullptr) {
    // Nothing is measured (a library's single long call): the time spent only.
    s.append(duree(secondes));
  } else if (total > 0) {
    std::snprintf(t, sizeof t, "%d %%", static_cast<int>(std::floor(100.0 * std::min(fait, total) / total)));
    s += t;
    if (debit > 0 && fait < total) s.append(", reste ").append(duree((total - fait) / debit));
    if (debit > 0) s.append(", ").append(court(debit)).append("/s");
    std::snprintf(t, sizeof t, " (%.0f / %.0f%s%s)", fait, total, espace, unite);
    s += t;
  } else {
    std::snprintf(t, sizeof t, "%.0f%s%s", fait, espace, unite);
    s += t;
    if (debit > 0) s.append(", ").append(court(debit)).append("/s");
    s.append(", ").append(duree(secondes));
  }
  // Three columns short of the width: a line that fills it would wrap on some terminals,
  // and the terminal's echo of Ctrl-C ("^C") must stay on the line that is then erased.
  // The cut falls between two pieces (", " or " ("), so that no number is shown without
  // its unit; inside the first piece only when even that one does not fit.
  if (s.size() + 3 > largeur) {
    const std::size_t place = largeur > 3 ? largeur - 3 : 0;
    std::size_t coupe = place;
    for (std::size_t p = tete; p + 1 < s.size() && p <= place; ++p)
      if ((s[p] == ',' || s[p] == ' ') && s[p + 1] == (s[p] == ',' ? ' ' : '(')) coupe = p;
    s.resize(coupe);
  }
  return s;
}

}  // namespace detail

void preparerAvancement(const char* programme) {
  ecran.programme = programme;
  // The line is redrawn and erased with "\r" and the sequences of ANSI terminals, which a
  // dumb terminal does not know.
  const char* terme = std::getenv("TERM");
  ecran.actif = ::isatty(2) == 1 && !(terme && std::strcmp(terme, "dumb") == 0);
  if (!ecran.actif) return;
  ecran.memeTerminal = ::isatty(1) == 1 && memeFichier(1, 2);
  ecran.entreeTerminal = ::isatty(0) == 1;
  // Never freed: std::cout is flushed after every static object is gone.
  std::cout.rdbuf(new Guetteur(std::cout.rdbuf(), true));
  std::cerr.rdbuf(new Guetteur(std::cerr.rdbuf(), false));
}

void effacerAvancementSurSignal() noexcept {
  if (ecran.affichee) ecrireTout(ecran.effacement, ecran.longueurEffacement);
}

const char* aLaLigne(bool apresCtrlC) {
  if (!ecran.actif) return "";
  struct termios t = {};
  const bool echoCtrlC = apresCtrlC && ::tcgetattr(2, &t) == 0 && (t.c_lflag & ECHO) && (t.c_lflag & ECHOCTL);
  return echoCtrlC || (ecran.memeTerminal && ecran.colonne != 0) ? "\n" : "";
}

void entreeLue() {
  // The terminal echoes the answer and its end of line, unless echo is off.
  struct termios t = {};
  if (ecran.entreeTerminal && ::tcgetattr(0, &t) == 0 && (t.c_lflag & ECHO)) ecran.colonne = 0;
}

Avancement::Avancement(std::string quoi, double total, const char* unite)
    : quoi_(std::move(quoi)), total_(total), unite_(unite), debut_(Horloge::now()), englobant_(ecran.courant) {
  ecran.courant = this;
}

Avancement::~Avancement() {
  ecran.courant = englobant_;
  // Only its own line: a short piece inside a longer one (a growth inside a search) leaves
  // the longer one's line where it is, rather than erasing it each time it ends.
  if (ecran.dessinateur == this) {
    effacer();
    ecran.dessinateur = nullptr;
  }
}

void Avancement::montrer() {
  if (!ecran.actif || ecran.courant != this) return;
  const auto maintenant = Horloge::now();
  const auto calme = maintenant - std::max(debut_, ecran.derniereSortie);
  if (calme < std::chrono::seconds(1)) return;
  if (ecran.affichee && maintenant - ecran.dernierDessin < std::chrono::milliseconds(200)) return;
  ecran.dernierDessin = maintenant;
  const double secondes = std::chrono::duration<double>(maintenant - debut_).count();
  dessiner(detail::ligneAvancement(ecran.programme.c_str(), quoi_, fait_, total_, unite_, secondes,
                                   largeurTerminal()));
  ecran.dessinateur = this;
}

}  // namespace premiers
