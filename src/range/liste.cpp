/// @file  liste.cpp
/// @brief The range listing: every prime between two limits, without ranks, or only their
///        count. Each odd number from 5 on is decided by its own prime walk.
#include "range/liste.hpp"

#include "factor/essai.hpp"
#include "input/controle.hpp"
#include "state/etat.hpp"
#include "store/stock.hpp"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <span>

namespace premiers {

namespace {

// The primes of the listing, " p , " each, gathered in large writes: a listing may print
// millions of them. Whatever is gathered is written at the latest on destruction.
class SortiePremiers {
 public:
  SortiePremiers() = default;
  SortiePremiers(const SortiePremiers&) = delete;
  SortiePremiers& operator=(const SortiePremiers&) = delete;
  ~SortiePremiers() { vider(); }

  void ecrire(i64 p) {
    if (n_ + 32 > sizeof tampon_) vider();
    tampon_[n_++] = ' ';
    auto res = std::to_chars(tampon_ + n_, tampon_ + sizeof tampon_, p);
    n_ = static_cast<std::size_t>(res.ptr - tampon_);
    std::memcpy(tampon_ + n_, " , ", 3);
    n_ += 3;
  }
  void vider() {
    if (n_) fluxSortie->write(tampon_, static_cast<std::streamsize>(n_));
    n_ = 0;
  }

 private:
  char tampon_[1 << 16];
  std::size_t n_ = 0;
};

// Runs the walk's steps until a verdict: prime at the first trial prime above the root,
// composite at the first one that divides. U is the narrowest type that holds S3. Most
// numbers have a small factor: the first trial primes are taken one by one, the others
// tested by blocks (factor/essai.hpp).
template <class U>
void jugerAvec(Marche& marche) {
  auto n = static_cast<U>(S3);
  constexpr i64 unParUn = 8;  // 2 to 19
  while (stop3 == 0) {
    std::span<const i64> bloc;
    if (k >= unParUn && !(bloc = marche.devant()).empty()) {
      const std::size_t j = premierArret(bloc.data(), bloc.size(), static_cast<std::uint64_t>(n),
                                         static_cast<std::uint64_t>(rS1));
      if (j == bloc.size()) {
        marche.avancer(j);
        continue;
      }
      marche.avancer(j + 1);
    } else {
      marche.suivant();
    }
    const i64 p = Npremk;
    if (rS1 < p)
      stop3 = 1;
    else if (n % static_cast<U>(p) == 0)
      stop3 = 2;
  }
}

// Verdict on one odd number n >= 5, by one prime walk from 2 (which extends the store
// when the stored primes do not reach the root). True when n is prime.
bool estPremier(FluxListe& flux, i64 n) {
  S3 = n;
  stop3 = 0;
  rS1 = racine(n);
  Marche marche(flux);
  if (n <= INT64_C(0xFFFFFFFF))
    jugerAvec<std::uint32_t>(marche);
  else
    jugerAvec<std::uint64_t>(marche);
  marche.terminer();
  return stop3 == 1;
}

}  // namespace

int liste() {
  std::ostream& out = *fluxSortie;
  out << " \n ";
  do {
    std::strcpy(message, "\n \t Limite inferieure ? : ");
    xn = 1;
    A = controle(11, message);
    xn = 0;
    debu1 = valeur;
    out << " \n  ";
    std::strcpy(message, "\n \t Limite superieure ? : ");
    xn = 1;
    A = controle(11, message);
    xn = 0;
    fin1 = valeur;
  } while (fin1 < debu1);

  std::strcpy(message, "\n \n \t Afficher,  [1] L'effectif seulement / [0] Toute la liste : ? ");
  A = controle(1, message);
  compter = valeur2;
  if (compter == 0) out << " \n \n \t  Entre ces limites, les nombres premiers sont : ";

  w1 = 0;
  SortiePremiers premiersTrouves;
  // 2 and 3 need no trial division; 1 is not prime.
  for (i64 n = debu1; n <= 3 && n <= fin1; ++n) {
    if (n < 2) continue;
    ++w1;
    if (compter == 0) premiersTrouves.ecrire(n);
  }
  i64 depart = debu1 <= 3 ? 5 : (debu1 % 2 != 0 ? debu1 : debu1 + 1);

  lireEntete();
  FluxListe flux;
  if (depart <= fin1) {
    // Stepping on only while fin1 - debu1 >= 2 never passes fin1, even at 2^63 - 1.
    for (debu1 = depart;; debu1 += 2) {
      if (estPremier(flux, debu1)) {
        ++w1;
        if (compter == 0) premiersTrouves.ecrire(debu1);
      }
      if (fin1 - debu1 < 2) break;
    }
  }
  premiersTrouves.vider();
  out << " \n \n \t  Il y a  " << w1 << "  nombres premiers entre ces limites. \n \n \n ";
  return 1;
}

}  // namespace premiers
