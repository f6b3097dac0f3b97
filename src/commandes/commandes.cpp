/// @file  commandes.cpp
/// @brief The one-call commands: the answers in the forms of factor and primesieve -p, the
///        store grown afterwards with --grandir.
#include "commandes/commandes.hpp"

#include "commandes/attente.hpp"
#include "commandes/mots.hpp"
#include "commandes/nombres.hpp"
#include "commandes/suites.hpp"
#include "commandes/histogramme.hpp"
#include "commandes/etat.hpp"

#include "arith/butee.hpp"
#include "arith/choix.hpp"
#include "arith/comptage.hpp"
#include "arith/facteurs.hpp"
#include "base/causes.hpp"
#include "base/espace.hpp"
#include "base/statuts.hpp"
#include "store/facade.hpp"
#include "terminal/avancement.hpp"
#include "terminal/interruption.hpp"
#include "terminal/standard.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <span>
#include <string_view>
#include <vector>

namespace premiers::commandes {

namespace {

// The default end of the signal, once the progress line is erased.
extern "C" void finSurSignal(int sig) {
  effacerAvancementSurSignal();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

using options::Appel;
using options::Commande;

void dire(const std::string& texte) { ecrireDiagnostic(texte); }

void ajouter(std::string& ligne, std::uint64_t v) {
  char chiffres[24];
  const auto r = std::to_chars(chiffres, chiffres + sizeof chiffres, v);
  ligne.append(chiffres, r.ptr);
}

// The commands' state: the status so far, the store's stream with --grandir.
struct Reponses {
  bool grandir = false;
  int statut = statutSucces;
  FluxListe* flux = nullptr;

  // An answer and, with --grandir, the store's growth after it, under the dialogue's
  // handler (reprendre): a library's failure or memory that ran out said, no answer,
  // status 1, the next question; a refused growth said; a damaged store said and repaired; a store that
  // can no longer be written said and the end of the program.
  template <class F>
  void repondre(F&& f) {
    if (const int s = reprendre(f, false)) statut = s;
  }
};

std::string enDecimal(const NTL::ZZ& n) {
  std::ostringstream t;
  t << n;
  return t.str();
}

// One line in factor's form: "N: p p ...", each prime as often as it divides N; "0:" and
// "1:" as factor writes them.
void factoriser(Reponses& r, const NTL::ZZ& z) {
  r.repondre([&] {
    std::string ligne = enDecimal(z);
    ligne += ':';
    if (z <= 1) {
      ligne += '\n';
      std::cout << ligne;
      if (r.grandir) std::cout.flush();
      return;
    }
    if (!r.grandir && NTL::NumBits(z) <= 64) {
      for (const auto& f : arith::factoriser64(arith::versU64(z)))
        for (int j = 0; j < f.exposant; ++j) {
          ligne += ' ';
          ajouter(ligne, f.premier);
        }
      ligne += '\n';
      std::cout.write(ligne.data(), static_cast<std::streamsize>(ligne.size()));
      return;
    }
    Attente progression("decomposition");
    const auto facteurs = arith::factoriser(z);
    std::ostringstream texte;
    for (const auto& f : facteurs) {
      texte.str({});
      texte << f.premier;
      const std::string p = texte.str();
      for (long j = 0; j < f.exposant; ++j) ligne.append(" ").append(p);
    }
    ligne += '\n';
    std::cout.write(ligne.data(), static_cast<std::streamsize>(ligne.size()));
    if (!r.grandir) return;
    // As the dialogue's factorisation: the answer first, then the growth to the last
    // prime its trial division would have tried.
    std::cout.flush();
    lireEntete();
    Question question;
    grandirAuPremier(*r.flux, arith::dernierEssaiFactorisation(facteurs), question);
  });
}

// -p: the proven verdict.
void tester(Reponses& r, const NTL::ZZ& z) {
  r.repondre([&] {
    std::string ligne = enDecimal(z);
    if (z <= 1) {
      ligne += ": ni premier ni compose\n";
    } else {
      Attente progression("test de primalite");
      ligne += premierProuve(z) ? ": premier\n" : ": compose\n";
    }
    std::cout << ligne;
  });
}

// -s and --precedent: "N: p".
void voisin(Reponses& r, const NTL::ZZ& z, bool apres) {
  r.repondre([&] {
    NTL::ZZ p;
    if (apres) {
      p = suivantDe(z);
    } else if (!precedentDe(z, p)) {
      dire("aucun nombre premier avant " + enDecimal(z));
      r.statut = 1;
      return;
    }
    std::cout << enDecimal(z) + ": " + enDecimal(p) + "\n";
  });
}

// Each word of the command, or of standard input without any: a number answered, anything
// else said (the others still answered, status 1 at the end).
void parMots(Reponses& r, const Appel& appel) {
  auto traiter = [&](std::string_view mot, std::size_t taille) {
    NTL::ZZ z;
    if (taille > mot.size() || !lireMot(mot, z)) {
      dire(motInvalide(mot, taille));
      r.statut = 1;
      return;
    }
    switch (appel.commande) {
      case Commande::Facteurs: factoriser(r, z); break;
      case Commande::Premier: tester(r, z); break;
      case Commande::Suivant: voisin(r, z, true); break;
      default: voisin(r, z, false); break;
    }
  };
  if (appel.nombres.empty()) {
    if (!motsDeLEntree(traiter)) r.statut = statutStockInutilisable;
    return;
  }
  for (const std::string& n : appel.nombres) traiter(n, n.size());
}

// The count of [a, b] by the one rule of arith/choix, with its progress line.
i64 compterEntre(i64 a, i64 b) {
  if (b < 2) return 0;
  Attente progression(arith::parLeCrible(a, b) ? "comptage par crible" : "comptage par primecount");
  return arith::compterEntre(a, b);
}

void listerEntre(i64 a, i64 b) {
  std::string texte;
  Avancement ligne("liste des nombres premiers", static_cast<double>(b - a), "nombres");
  arith::listerEntre(a, b, [&](std::span<const std::uint64_t> bloc) {
    ligne.fait(static_cast<double>(bloc.back() - static_cast<std::uint64_t>(a)));
    texte.clear();
    texte.reserve(bloc.size() * 21);
    for (std::uint64_t p : bloc) {
      ajouter(texte, p);
      texte += '\n';
    }
    std::cout.write(texte.data(), static_cast<std::streamsize>(texte.size()));
  });
}

// The dialogue's range screen grows the store to the last trial prime of the walks of
// the odd numbers of [a, b] from 5 on.
void grandirIntervalle(Reponses& r, i64 a, i64 b) {
  const i64 depart = a <= 3 ? 5 : (a % 2 != 0 ? a : a + 1);
  lireEntete();
  if (depart > b) return;
  Question question;
  grandirSurIntervalle(*r.flux, depart, b, question);
}

void repondre(Reponses& r, const Appel& appel) {
  switch (appel.commande) {
    case Commande::Facteurs:
    case Commande::Premier:
    case Commande::Suivant:
    case Commande::Precedent:
      parMots(r, appel);
      break;
    case Commande::Histogramme:
      r.repondre([&] { histogramme(static_cast<std::uint64_t>(appel.a), static_cast<std::uint64_t>(appel.b)); });
      break;
    case Commande::Etat:
    case Commande::Verifier:
      break;
    case Commande::Nieme:
      r.repondre([&] {
        std::string ligne;
        {
          Attente progression("calcul par primecount");
          ajouter(ligne, static_cast<std::uint64_t>(arith::niemePremier(appel.a)));
        }
        ligne += '\n';
        std::cout << ligne;
        if (!r.grandir) return;
        // The dialogue's [=K]: the store grown to rank K.
        std::cout.flush();
        lireEntete();
        Question question;
        grandirAuRang(*r.flux, appel.a, question);
      });
      break;
    case Commande::Compter:
    case Commande::Lister:
      r.repondre([&] {
        const bool compter = appel.commande == Commande::Compter;
        const auto a = static_cast<std::uint64_t>(appel.a), b = static_cast<std::uint64_t>(appel.b);
        if (appel.uplets != 0 || appel.ecart != 0) {
          if (!compter)
            appel.uplets != 0 ? listerUplets(appel.uplets, a, b) : listerSuites(appel.ecart, appel.membres, a, b);
          else
            std::cout << (appel.uplets != 0 ? compterUplets(appel.uplets, a, b)
                                            : compterSuites(appel.ecart, appel.membres, a, b))
                      << '\n';
          return;
        }
        if (compter && appel.grand) {
          std::cout << compterGrand(appel.grandA, appel.grandB) << '\n';
        } else if (compter) {
          std::string ligne;
          ajouter(ligne, static_cast<std::uint64_t>(compterEntre(appel.a, appel.b)));
          ligne += '\n';
          std::cout << ligne;
        } else {
          listerEntre(appel.a, appel.b);
        }
        if (!r.grandir) return;
        std::cout.flush();
        grandirIntervalle(r, appel.a, appel.b);
      });
      break;
    case Commande::Dialogue:
      break;
  }
}

}  // namespace

namespace {

// Creates the missing directories of chemin, its parents first, each with mode 0700 (the
// store is its user's); true when some were created. errno tells why on failure.
bool creerRepertoires(const std::string& chemin, bool& crees) {
  crees = false;
  for (std::size_t fin = chemin.find('/', 1);; fin = chemin.find('/', fin + 1)) {
    const std::string partie = chemin.substr(0, fin);
    if (!partie.empty() && partie.back() != '/') {
      if (::mkdir(partie.c_str(), 0700) == 0) {
        crees = true;
      } else if (errno != EEXIST) {
        return false;
      }
    }
    if (fin == std::string::npos) return true;
  }
}

}  // namespace

int preparer(const Appel& appel) {
  if (appel.silencieux) taireAvancement();
  if (appel.fils != 0) {
    plafonnerFils(appel.fils);
    // The child process of a long count reads it when its OpenMP library starts.
    ::setenv("OMP_NUM_THREADS", std::to_string(appel.fils).c_str(), 1);
  }
  // The store's directory: -r, else PREMIERS_REPERTOIRE for what uses a store.
  const bool stock = appel.commande == Commande::Dialogue || appel.grandir || appel.commande == Commande::Etat ||
                     appel.commande == Commande::Verifier;
  const char* repertoire = appel.repertoire;
  if (repertoire == nullptr && stock) {
    const char* env = std::getenv("PREMIERS_REPERTOIRE");
    if (env != nullptr && *env != '\0') repertoire = env;
  }
  if (repertoire == nullptr) return -1;
  // A store about to be written there: the directory made, with its parents, and said.
  const bool ecrire = appel.commande == Commande::Dialogue || appel.grandir;
  if (ecrire) {
    bool crees = false;
    if (!creerRepertoires(repertoire, crees)) {
      dire(std::string("le repertoire ") + repertoire + " ne peut pas etre cree (" + causeErreur(errno) + ")");
      return statutStockInutilisable;
    }
    if (crees) dire(std::string("repertoire ") + repertoire + " cree pour le stock");
  }
  const int fd = ::open(repertoire, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::fchdir(fd) != 0) {
    const int e = errno;
    if (fd >= 0) ::close(fd);
    if (e == ENOENT)
      dire(std::string("le repertoire ") + repertoire + " n'existe pas");
    else if (e == ENOTDIR)
      dire(std::string(repertoire) + " n'est pas un repertoire");
    else
      dire(std::string("le repertoire ") + repertoire + " ne peut pas etre ouvert (" + causeErreur(e) + ")");
    return statutStockInutilisable;
  }
  ::close(fd);
  return -1;
}

int executer(const Appel& appel) {
  if (appel.commande == Commande::Etat) return etat();
  if (appel.commande == Commande::Verifier) {
    preparerAvancement("premiers");
    verifier();
  }
  Reponses r;
  r.grandir = appel.grandir;
  if (!r.grandir) {
    preparerAvancement("premiers");
    // Ended by a signal, a command without the store leaves no progress line behind.
    if (avancementVisible())
      for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(sig, finSurSignal);
    repondre(r, appel);
    std::cout.flush();  // a failure ends the program there (terminal/standard.hpp)
    return r.statut;
  }
  // The dialogue's start: the lock, the check and the repair of the store.
  preparerAvancement("premiers");
  preparerInterruption();
  verifierDemarrage();
  auto flux = std::make_unique<FluxListe>();
  r.flux = flux.get();
  repondre(r, appel);
  flux.reset();
  std::cout.flush();
  arreterProgramme(r.statut);
}

}  // namespace premiers::commandes
