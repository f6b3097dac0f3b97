/// @file  main.cpp
/// @brief premiers-remplir [--force] N: writes liste1.txt and NN1.txt of the first N primes
///        in the current directory, the pre-filled store the program can start from.
#include "remplir/remplissage.hpp"
#include "store/arret.hpp"
#include "store/messages.hpp"
#include "store/ouverture.hpp"
#include "store/reparation.hpp"
#include "store/verrou.hpp"

#include <charconv>
#include <cstring>
#include <iostream>
#include <string_view>

namespace {

constexpr const char* usage =
    "usage : premiers-remplir [--force] N\n"
    "  Ecrit dans le repertoire courant le stock des N premiers nombres premiers\n"
    "  (liste1.txt et NN1.txt, N >= 2). Un stock plus petit est prolonge ; un stock\n"
    "  plus grand n'est remplace qu'avec --force ; un stock endommage est d'abord repare.\n"
    "  Statut de sortie : 0 fait, 1 stock plus grand garde (sans --force), 2 stock utilise\n"
    "  par un autre programme, 3 erreur d'entree-sortie, 4 mauvais usage, 5 liste1.txt ou\n"
    "  NN1.txt n'est pas un fichier ordinaire, 6 pas assez de place (disque, taille de\n"
    "  fichier permise), 128 + n interrompu par le signal n (stock coherent).\n";

}  // namespace

int main(int argc, char** argv) {
  bool forcer = false;
  bool vu = false;
  premiers::i64 n = 0;
  for (int a = 1; a < argc; ++a) {
    std::string_view arg = argv[a];
    if (arg == "--force" || arg == "-f") {
      forcer = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << usage;
      return 0;
    } else if (!vu) {
      auto [fin, err] = std::from_chars(arg.data(), arg.data() + arg.size(), n);
      if (err != std::errc{} || fin != arg.data() + arg.size() || arg.empty() || arg[0] == '-') {
        std::cerr << "premiers-remplir : N invalide : " << arg << "\n" << usage;
        return premiers::statutUsage;
      }
      vu = true;
    } else {
      std::cerr << usage;
      return premiers::statutUsage;
    }
  }
  if (!vu) {
    std::cerr << usage;
    return premiers::statutUsage;
  }
  // Interrupted, the fill leaves a complete store of what it wrote (header and seal) and
  // ends with 128 + the signal's number; a file-size limit makes a write fail instead of
  // killing it.
  premiers::installerSignaux();
  premiers::nommerProgramme("premiers-remplir");
  // The same lock as the program's: neither writes a store the other one is using.
  bool creee = false;
  switch (premiers::verrouillerStock(creee)) {
    case premiers::Verrou::Pris: break;
    case premiers::Verrou::Occupe:
      std::cerr << premiers::remplissage::occupe;
      return premiers::statutStockOccupe;
    case premiers::Verrou::NonRegulier:
      std::cerr << premiers::remplissage::nonOrdinaire;
      return premiers::statutNonRegulier;
    case premiers::Verrou::Impossible:
      std::cerr << premiers::remplissage::sansRepertoire;
      return premiers::statutStockInutilisable;
  }
  premiers::nettoyerTemporaires();  // left by a program killed in a header rewrite
  return premiers::remplirStock(n, forcer, std::cerr);
}
