/// @file  avancement.cpp
/// @brief The progress line: drawn on the terminal of standard error, erased before any
///        output, so that the dialogue on the screen stays what it would be without it.
#include "terminal/avancement.hpp"

#include "terminal/standard.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <vector>

namespace premiers {

namespace {

using Horloge = std::chrono::steady_clock;

// What the screen shows around the dialogue.
struct Ecran {
  bool actif = false;         // standard error is a terminal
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
    // Standard output left the cursor inside a line of the same terminal: what it still
    // holds goes out first, the line is drawn below, and erasing comes back to that very
    // place (a diagnostic line starts the same way, terminal/standard.hpp).
    if (sortiePartagee()) std::cout.flush();
    ecran.enDessous = ligneInachevee();
    ecran.colonneAuDessin = colonneDialogue();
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
// the progress line; those of standard output also count as output, which puts the line
// off for a second.
class Guetteur : public std::streambuf {
 public:
  Guetteur(std::streambuf* dessous, bool sortie) : dessous_(dessous), sortie_(sortie) {}

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    avant(n > 0);
    return dessous_->sputn(s, n);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return dessous_->pubsync() == 0 ? 0 : traits_type::eof();
    avant(true);
    return dessous_->sputc(traits_type::to_char_type(c));
  }
  int sync() override {
    effacer();
    return dessous_->pubsync();
  }

 private:
  void avant(bool octets) {
    effacer();
    if (sortie_ && octets) ecran.derniereSortie = Horloge::now();
  }

  std::streambuf* dessous_;
  bool sortie_;
};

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

namespace {

// label cut to at most n characters, the cut marked by a full stop.
std::string abreger(const std::string& label, std::size_t n) {
  if (label.size() <= n) return label;
  if (n == 0) return {};
  std::string s = label.substr(0, n - 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s + ".";
}

// The ends of the figures' pieces after the first, where they may be cut (", " or " ("),
// so that no number is shown without its unit; the whole length last.
std::vector<std::size_t> coupures(const std::string& chiffres) {
  std::vector<std::size_t> c;
  for (std::size_t p = 1; p + 1 < chiffres.size(); ++p)
    if ((chiffres[p] == ',' && chiffres[p + 1] == ' ') || (chiffres[p] == ' ' && chiffres[p + 1] == '('))
      c.push_back(p);
  c.push_back(chiffres.size());
  return c;
}

}  // namespace

std::string ligneAvancement(const char* programme, const std::string& quoi, double fait,
                            double total, const char* unite, double secondes,
                            std::size_t largeur) {
  // The most telling first (how far, the time left, the rate), the counts last.
  char t[96];
  std::string s;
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
  const std::size_t place = largeur > 3 ? largeur - 3 : 0;
  const std::string tete = std::string(programme) + " : ";
  auto ligne = [&](const std::string& label, std::size_t chiffres) {
    return label.empty() ? tete + s.substr(0, chiffres) : tete + label + " : " + s.substr(0, chiffres);
  };
  const std::vector<std::size_t> fins = coupures(s);
  // A narrow terminal shortens the label first, as far as needed but not below its first
  // word; only then drops the figures' last pieces whole, the label as long as the rest
  // allows; then the label goes; the first piece is cut only when even the program's name
  // and it alone do not fit.
  const std::size_t autour = tete.size() + 3;  // the name and both " : "
  const std::size_t mot = std::min(quoi.find(' '), quoi.size());
  const std::size_t minimum = std::min(quoi.size(), mot + 1);  // the first word and its "."
  for (auto f = fins.rbegin(); f != fins.rend(); ++f)
    if (autour + minimum + *f <= place) return ligne(abreger(quoi, place - autour - *f), *f);
  if (autour + 2 + fins.front() <= place) return ligne(abreger(quoi, place - autour - fins.front()), fins.front());
  std::string seule = ligne({}, fins.front());
  if (seule.size() > place) seule.resize(place);
  return seule;
}

}  // namespace detail

namespace {
bool tu = false;  // taireAvancement: no line, ever
}  // namespace

void taireAvancement() { tu = true; }

bool avancementVisible() { return ecran.actif; }

void preparerAvancement(const char* programme) {
  ecran.programme = programme;
  if (tu) return;
  // The line is redrawn and erased with "\r" and the sequences of ANSI terminals, which a
  // dumb terminal does not know.
  const char* terme = std::getenv("TERM");
  ecran.actif = ::isatty(2) == 1 && !(terme && std::strcmp(terme, "dumb") == 0);
  if (!ecran.actif) return;
  // Never freed: std::cout is flushed after every static object is gone.
  // Standard output elsewhere than a terminal (a file, a pipe) never reaches the screen:
  // its bytes neither erase the line nor put it off, so that a long listing into a file
  // shows its progress.
  if (::isatty(1) == 1) std::cout.rdbuf(new Guetteur(std::cout.rdbuf(), true));
  std::cerr.rdbuf(new Guetteur(std::cerr.rdbuf(), false));
}

void effacerAvancementSurSignal() noexcept {
  if (ecran.affichee) ecrireTout(ecran.effacement, ecran.longueurEffacement);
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
