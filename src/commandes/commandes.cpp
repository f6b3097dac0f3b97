/// @file  commandes.cpp
/// @brief The one-call commands: the answers in the forms of factor and primesieve -p, the
///        store grown afterwards with --grandir.
#include "commandes/commandes.hpp"

#include "arith/butee.hpp"
#include "arith/choix.hpp"
#include "arith/comptage.hpp"
#include "arith/facteurs.hpp"
#include "base/causes.hpp"
#include "base/echecs.hpp"
#include "base/espace.hpp"
#include "base/statuts.hpp"
#include "store/facade.hpp"
#include "terminal/avancement.hpp"
#include "terminal/interruption.hpp"
#include "terminal/standard.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <span>
#include <string_view>
#include <vector>

namespace premiers::commandes {

namespace {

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
  // handler (store/sante/reprise.hpp): a library's failure said, no answer, status 1, the
  // next question; a refused growth said; a damaged store said and repaired; a store that
  // can no longer be written said and the end of the program.
  template <class F>
  void repondre(F&& f) {
    try {
      f();
    } catch (const std::bad_alloc&) {
      ecrireDiagnostic(memoireInsuffisante());
      statut = 1;
    } catch (const erreur& e) {
      if (const int s = reprendre(e, false)) statut = s;
    }
  }
};

// One line in factor's form: "N: p p ...", each prime as often as it divides N.
void factoriser(Reponses& r, const std::string& n) {
  r.repondre([&] {
    std::string ligne = n;
    ligne += ':';
    std::uint64_t petit = 0;
    const auto [fin, e] = std::from_chars(n.data(), n.data() + n.size(), petit);
    if (!r.grandir && e == std::errc{} && fin == n.data() + n.size()) {
      for (const auto& f : arith::factoriser64(petit))
        for (int j = 0; j < f.exposant; ++j) {
          ligne += ' ';
          ajouter(ligne, f.premier);
        }
      ligne += '\n';
      std::cout.write(ligne.data(), static_cast<std::streamsize>(ligne.size()));
      return;
    }
    const auto facteurs = arith::factoriser(NTL::conv<NTL::ZZ>(n.c_str()));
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

// Each number read from standard input, one per line (blanks around it and empty lines
// ignored). What was answered is written before each wait for more input.
void factoriserEntree(Reponses& r) {
  std::string reste;
  std::vector<char> tampon(1 << 16);
  auto traiter = [&](std::string_view ligne) {
    const std::size_t d = ligne.find_first_not_of(" \t\r\v\f");
    if (d == std::string_view::npos) return;
    ligne = ligne.substr(d, ligne.find_last_not_of(" \t\r\v\f") - d + 1);
    std::string forme;
    if (!options::lireNombre(ligne, forme)) {
      dire("nombre invalide : " + std::string(ligne) + " (un entier decimal >= 1)");
      r.statut = 1;
      return;
    }
    factoriser(r, forme);
  };
  for (;;) {
    std::cout.flush();
    const ssize_t lu = ::read(0, tampon.data(), tampon.size());
    if (lu < 0 && errno == EINTR) continue;
    if (lu < 0) {
      dire("l'entree standard ne peut pas etre lue (" + causeErreur(errno) + ")");
      r.statut = statutStockInutilisable;
      return;
    }
    if (lu == 0) break;
    std::string_view bloc(tampon.data(), static_cast<std::size_t>(lu));
    for (std::size_t fin; (fin = bloc.find('\n')) != std::string_view::npos; bloc.remove_prefix(fin + 1)) {
      if (reste.empty()) {
        traiter(bloc.substr(0, fin));
      } else {
        reste.append(bloc.substr(0, fin));
        traiter(reste);
        reste.clear();
      }
    }
    reste.append(bloc);
  }
  traiter(reste);
}

void listerEntre(i64 a, i64 b) {
  std::string texte;
  arith::listerEntre(a, b, [&](std::span<const std::uint64_t> bloc) {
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
      if (appel.nombres.empty()) factoriserEntree(r);
      for (const std::string& n : appel.nombres) factoriser(r, n);
      break;
    case Commande::Nieme:
      r.repondre([&] {
        std::string ligne;
        ajouter(ligne, static_cast<std::uint64_t>(arith::niemePremier(appel.a)));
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
        if (appel.commande == Commande::Compter) {
          std::string ligne;
          ajouter(ligne, static_cast<std::uint64_t>(arith::compterEntre(appel.a, appel.b)));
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

int preparer(const Appel& appel) {
  if (appel.fils != 0) {
    plafonnerFils(appel.fils);
    // The child process of a long count reads it when its OpenMP library starts.
    ::setenv("OMP_NUM_THREADS", std::to_string(appel.fils).c_str(), 1);
  }
  if (appel.repertoire == nullptr) return -1;
  const int fd = ::open(appel.repertoire, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::fchdir(fd) != 0) {
    const int e = errno;
    if (fd >= 0) ::close(fd);
    dire(std::string("le repertoire ") + appel.repertoire + " ne peut pas etre ouvert (" + causeErreur(e) + ")");
    return statutStockInutilisable;
  }
  ::close(fd);
  return -1;
}

int executer(const Appel& appel) {
  Reponses r;
  r.grandir = appel.grandir;
  if (!r.grandir) {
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
