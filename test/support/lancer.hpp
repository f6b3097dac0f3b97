/// @file  lancer.hpp
/// @brief Runs the real premiers binary in a directory with a scripted standard input.
#ifndef PREMIERS_TEST_LANCER_HPP
#define PREMIERS_TEST_LANCER_HPP

#include <string>
#include <sys/types.h>
#include <vector>

namespace essai {

/// Path of the binary under test, from PREMIERS_BIN.
std::string binaire();

/// The status of a program that could not be given the limit or the user its test asked for.
constexpr int statutLimiteRefusee = 125;

struct Resultat {
  std::string sortie;   // standard output, whole
  std::string erreurs;  // standard error, whole
  int statut = -1;      // exit status, or 128 + signal when a signal ended it
  bool delaiDepasse = false;
};

struct Options {
  bool entreeFichier = false;  // standard input from a regular file instead of a pipe
  std::string entreeDepuis;    // standard input opened read-only on this path (a directory
                               // too) instead of a pipe; the input text is not used
  int delaiSecondes = 20;      // killed after this
  long limiteFichier = -1;     // RLIMIT_FSIZE in bytes for the program, when >= 0
  long limiteDescripteurs = -1;  // RLIMIT_NOFILE for the program, when >= 0; the program
                                 // ends with statutLimiteRefusee when it cannot be set
  long limiteEspace = -1;      // RLIMIT_AS in bytes for the program, when >= 0
  std::string programme;       // the binary to run; binaire() when empty
  long utilisateur = -1;       // run as this user id (and group id), when >= 0 (needs root)
  std::vector<std::string> arguments;     // the command line after the program's name
  std::vector<std::string> environnement; // "NAME=value" added to the environment
  std::string tailleMax;       // PREMIERS_TAILLE_MAX for the program; unset when empty
  std::vector<int> fermes;     // descriptors among 0, 1 and 2 the program starts without (">&-")
  std::string sortieVers;      // standard output on this file (truncated) instead of a pipe
  bool erreursSurSortie = false;  // standard error on standard output's open file ("2>&1")
  bool sigpipeParDefaut = false;  // SIGPIPE at its default action (the runner ignores it)
};

/// Starts the program in repertoire, writes entree on its standard input, closes it, and
/// collects everything until the program ends.
Resultat lancer(const std::string& repertoire, const std::string& entree, Options options = {});

/// A running program, for tests that interrupt it or run two at once.
class Processus {
 public:
  Processus(const std::string& repertoire, Options options = {});
  ~Processus();
  Processus(const Processus&) = delete;
  Processus& operator=(const Processus&) = delete;
  void ecrire(const std::string& texte);
  void fermerEntree();
  /// Stops reading standard output: the program's next write there meets a broken pipe.
  void fermerSortie();
  /// Reads standard output until it contains motif (true) or the delay runs out (false).
  bool attendre(const std::string& motif, int delaiSecondes = 20);
  void signaler(int signal);
  /// Collects the rest of the output and the status.
  Resultat finir();
  pid_t pid() const { return pid_; }

 private:
  void pomper(int attenteMs);
  pid_t pid_ = -1;
  int entree_ = -1, sortie_ = -1, erreurs_ = -1;
  Options options_;
  Resultat resultat_;
};

}  // namespace essai

#endif
