/// @file  terminal.hpp
/// @brief Runs a program with a pseudo-terminal as its standard input and standard error
///        (its controlling terminal: Ctrl-C typed there sends SIGINT), and its standard
///        output on a pipe or on the same terminal.
#ifndef PREMIERS_TEST_TERMINAL_HPP
#define PREMIERS_TEST_TERMINAL_HPP

#include <string>
#include <sys/types.h>
#include <vector>

namespace essai {

class SessionTerminal {
 public:
  struct Reglages {
    std::string programme;               // the binary; PREMIERS_BIN when empty
    std::vector<std::string> arguments;  // after the program's name
    bool sortieSurTerminal = false;      // standard output on the terminal too
    unsigned short colonnes = 60;        // the terminal's width
    bool sansEcho = false;               // the terminal does not echo what is typed
    bool sansVidage = false;             // Ctrl-C does not drop the output it holds (NOFLSH)
  };
  SessionTerminal(const std::string& repertoire, Reglages reglages);
  ~SessionTerminal();
  SessionTerminal(const SessionTerminal&) = delete;
  SessionTerminal& operator=(const SessionTerminal&) = delete;

  /// Types texte at the terminal ("\x03" is Ctrl-C).
  void taper(const std::string& texte);
  /// Reads until standard output holds motif after offset depuis (true), or the delay
  /// runs out (false).
  bool attendreSortie(const std::string& motif, std::size_t depuis = 0, int delaiSecondes = 20);
  /// The same for what the terminal shows (echo, standard error, and standard output when
  /// it is on the terminal).
  bool attendreEcran(const std::string& motif, std::size_t depuis = 0, int delaiSecondes = 20);
  /// Reads until the terminal has shown octets bytes in all (true), or the delay runs out.
  bool attendreTailleEcran(std::size_t octets, int delaiSecondes = 20);
  /// Reads until the program has used secondes of processor time more than when called,
  /// so that it is past its question and at work (true), or the delay runs out (false).
  bool attendreCalcul(double secondes, int delaiSecondes = 20);
  /// Waits for the end (killed after delaiSecondes) and returns the status (128 + n after
  /// signal n).
  int finir(int delaiSecondes = 20);

  const std::string& sortie() const { return sortie_; }
  const std::string& ecran() const { return ecran_; }
  pid_t pid() const { return pid_; }

 private:
  void pomper(int attenteMs);
  pid_t pid_ = -1;
  int maitre_ = -1;
  int sortieFd_ = -1;
  std::string sortie_;
  std::string ecran_;
};

/// What a terminal of the given width shows after receiving texte (a small emulator:
/// printable characters with deferred wrap, "\r", "\n", "\t", and the sequences
/// "\033[K", "\033[A", "\033[<n>C"): its lines, trailing blanks and empty last lines
/// dropped, joined with "\n".
std::string ecranVu(const std::string& texte, std::size_t largeur);

}  // namespace essai

#endif
