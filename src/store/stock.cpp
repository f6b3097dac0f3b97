/// @file  stock.cpp
/// @brief The prime store's operations: initialisation, header read and rewrite, list
///        scan by rank, extension step and prime walk.
#include "store/stock.hpp"

#include "store/crible.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace premiers {

namespace {

bool parDivision = false;  // tests: the reference extension step instead of the sieve

constexpr const char* cheminEnteteTemp = "./NN1.txt.tmp";

// Writes the whole text to path, replacing the file: atomically (through a temporary
// file renamed over it) when atomique is set. False on any failure.
bool ecrireFichier(const char* chemin, const std::string& texte, bool atomique) {
  const char* cible = atomique ? cheminEnteteTemp : chemin;
  int fd = ::open(cible, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t fait = 0;
  while (fait < texte.size()) {
    ssize_t n = ::write(fd, texte.data() + fait, texte.size() - fait);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    fait += static_cast<std::size_t>(n);
  }
  bool ok = (fait == texte.size());
  if (::close(fd) != 0) ok = false;
  if (atomique) {
    if (ok && std::rename(cheminEnteteTemp, chemin) != 0) ok = false;
    if (!ok) ::unlink(cheminEnteteTemp);
  }
  return ok;
}

std::string texteEntete(i64 compte, i64 dernier) {
  return std::to_string(compte) + " " + std::to_string(dernier);
}

}  // namespace

std::string messageStockEndommage(const std::string& constat) {
  return " \n \n \t  Le stock de nombres premiers est endommage : " + constat +
         ". \n \t  Quittez le programme et supprimez le fichier NN1.txt : "
         "au prochain lancement, le programme reinitialisera les deux fichiers. \n ";
}

void initialiserStock() {
  prefixe.clear();
  finPrefixe = 0;
  crible::oublier();
  ecrireFichier(cheminListe, "2 3 ", false);
  ecrireFichier(cheminEntete, texteEntete(2, 3), true);
}

void lireEntete() {
  std::ifstream monFlux2(cheminEntete);
  if (!monFlux2) return;
  monFlux2 >> np >> Npremnp;
}

void reecrireEntete() {
  // The list on disk must hold every prime that the new header counts.
  if (FluxListe* flux = fluxOuvert()) flux->vider();
  if (!ecrireFichier(cheminEntete, texteEntete(np, Npremnp), true))
    throw erreur_stock(
        " \n \n \t  Ecriture impossible dans NN1.txt (disque plein ou droits insuffisants). ");
}

i64 racine(i64 n) {
  if (n <= 0) return 0;
  auto x = static_cast<std::uint64_t>(n);
  // The root of a value below 2^63 is below 3037000500, so every square here fits.
  auto q = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
  while (q * q > x) --q;
  while ((q + 1) * (q + 1) <= x) ++q;
  return static_cast<i64>(q);
}

Parcours::Parcours(FluxListe& flux) : flux_(flux), lecteur_(flux, 0) {}

void Parcours::depart(i64 rang) {
  rang_ = rang;
  lecteurPret_ = false;
}

bool Parcours::suivant(i64& p) {
  for (;;) {
    auto dejaLus = static_cast<i64>(prefixe.size());
    if (rang_ <= dejaLus) {
      p = prefixe[static_cast<std::size_t>(rang_ - 1)];
      ++rang_;
      lecteurPret_ = false;  // the kept beginning may grow meanwhile: resume from its end
      return true;
    }
    if (!lecteurPret_) {
      lecteur_.positionner(finPrefixe);
      rangLecteur_ = dejaLus + 1;
      lecteurPret_ = true;
    }
    i64 q = 0;
    if (!lecteur_.suivant(q)) return false;
    if (rangLecteur_ == static_cast<i64>(prefixe.size()) + 1 && prefixe.size() < prefixeMax) {
      prefixe.push_back(q);
      finPrefixe = lecteur_.position();
    }
    if (rangLecteur_++ == rang_) {
      ++rang_;
      p = q;
      return true;
    }
  }
}

void extensionParDivision(bool oui) { parDivision = oui; }

void etendre(FluxListe& flux, i64& compte) {
  if (parDivision)
    etendreParDivision(flux, compte);
  else
    crible::etendre(flux, compte);
}

void etendreParDivision(FluxListe& flux, i64& compte) {
  Parcours diviseurs(flux);
  i = 1;
  for (;;) {
    i64 c = Npremnp + 2 * i;
    i64 rc = racine(c);
    diviseurs.depart(2);  // odd candidates: 2 never divides them
    bool premier = false;
    for (;;) {
      if (!diviseurs.suivant(Npremj))
        throw erreur_stock(messageStockEndommage(
            "liste1.txt s'arrete avant le diviseur attendu"));
      if (rc < Npremj) {
        premier = true;
        break;
      }
      if (c % Npremj == 0) break;
    }
    if (premier) {
      ++compte;
      Npremnp = c;
      i64 avant = flux.taille();
      flux.ajouter(c);
      // Keep the kept beginning contiguous when it reaches the end of the list.
      if (finPrefixe == avant && prefixe.size() < prefixeMax &&
          static_cast<i64>(prefixe.size()) == compte - 1) {
        prefixe.push_back(c);
        finPrefixe = flux.taille();
      }
      i = 1;
      return;
    }
    ++i;
  }
}

Marche::Marche(FluxListe& flux) : flux_(flux), parcours_(flux) {
  Nprem0 = Npremnp;
  k = 0;
  parcours_.depart(3);
}

i64 Marche::suivant() {
  ++k;
  if (k == 1) {
    Npremk = 2;
  } else if (k == 2) {
    Npremk = 3;
  } else if (k - 1 < np) {
    if (!parcours_.suivant(Npremnp))
      throw erreur_stock(messageStockEndommage(
          "liste1.txt contient moins de nombres premiers que NN1.txt n'en compte"));
    np1 = k;
    Npremk = Npremnp;
  } else {
    np1 = k - 1;
    etendre(flux_, np1);
    Npremk = Npremnp;
  }
  return Npremk;
}

void Marche::terminer() {
  if (np1 > np) {
    np = np1;
    reecrireEntete();
  } else {
    Npremnp = Nprem0;
  }
}

}  // namespace premiers
