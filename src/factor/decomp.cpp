/// @file  decomp.cpp
/// @brief The factorisation screen: N factorised by the field's libraries, the store grown
///        as trial division would have grown it; the reference way is trial division of N
///        by the primes of the store's walk, the last cofactor recognised as prime once
///        the trial prime passes its root.
#include "factor/decomp.hpp"

#include "arith/facteurs.hpp"
#include "factor/bibliotheque.hpp"
#include "factor/essai.hpp"
#include "input/controle.hpp"
#include "state/etat.hpp"
#include "terminal/standard.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

namespace premiers {

namespace {

using u64 = std::uint64_t;

// Opens entry nf + 1 for the factor (-1: the value is in S2), exponent 1.
void nouvelleEntree(i64 facteur) {
  ++nf;
  auto rang = static_cast<std::size_t>(nf);
  if (Nfact.size() <= rang) {
    Nfact.resize(rang + 1, 0);
    Nexpo.resize(rang + 1, 0);
  }
  Nfact[rang] = facteur;
  Nexpo[rang] = 1;
}

// Divides s by p as often as it goes; p becomes the factor of a new entry.
template <class U>
void diviserTout(U& s, U p) {
  do {
    s /= p;
    ++f;
    if (f == 1) nouvelleEntree(static_cast<i64>(p));
    ++expo;
    Nexpo[static_cast<std::size_t>(nf)] = expo;
  } while (s % p == 0);
}

// The cofactor s, below p^2 and without a factor below p, is prime: the last entry.
void dernierFacteur(const NTL::ZZ& s) {
  nouvelleEntree(-1);
  S2 = s;
}

void dernierFacteur(u64 s) { dernierFacteur(arith::depuisU64(s)); }

// Trial division of a cofactor that fits in 64 bits. The stored primes come in blocks,
// tested together until one divides s or passes its root; only those are handled one by
// one. The root changes only when s does.
void diviserNatif(Marche& marche, u64 s) {
  u64 rs = racine64(s);
  while (s != 1) {
    std::span<const i64> bloc = marche.devant();
    if (bloc.empty()) {
      // Past the stored list: the walk computes the next prime.
      auto p = static_cast<u64>(marche.suivant());
      expo = 0;
      f = 0;
      if (rs < p) {
        dernierFacteur(s);
        break;
      }
      if (s % p != 0) continue;
      diviserTout(s, p);
      rs = racine64(s);
      continue;
    }
    std::size_t j = 0;
    while (s != 1) {
      j += indiceDecisif(bloc.data() + j, bloc.size() - j, s, rs);
      if (j == bloc.size()) break;
      auto p = static_cast<u64>(bloc[j++]);
      expo = 0;
      f = 0;
      if (rs < p) {
        // No factor below p is left and s < p^2: s is prime.
        dernierFacteur(s);
        s = 1;
      } else {
        diviserTout(s, p);
        rs = racine64(s);
      }
    }
    marche.avancer(j);
  }
  // expo and f are those of the trial prime that ended the division (the primes passed
  // over in a block would have left them at 0). reste and rS stay those of the
  // big-integer steps: nothing reads them afterwards.
  S = 1;
}

// The same for a cofactor of 65 to 128 bits, until it fits in 64 bits.
void diviser128(Marche& marche, u128 s) {
  u64 rs = racine128(s);
  while (s != 1) {
    if ((s >> 64) == 0) {
      diviserNatif(marche, static_cast<u64>(s));
      return;
    }
    std::span<const i64> bloc = marche.devant();
    if (bloc.empty()) {
      auto p = static_cast<u64>(marche.suivant());
      expo = 0;
      f = 0;
      if (rs < p) {
        dernierFacteur(arith::depuisU128(s));
        break;
      }
      if (s % p != 0) continue;
      diviserTout(s, static_cast<u128>(p));
      rs = racine128(s);
      continue;
    }
    std::size_t j = 0;
    while (s != 1 && (s >> 64) != 0) {
      j += indiceDecisif128(bloc.data() + j, bloc.size() - j, s, rs);
      if (j == bloc.size()) break;
      auto p = static_cast<u64>(bloc[j++]);
      expo = 0;
      f = 0;
      if (rs < p) {
        dernierFacteur(arith::depuisU128(s));
        s = 1;
      } else {
        diviserTout(s, static_cast<u128>(p));
        rs = racine128(s);
      }
    }
    marche.avancer(j);
  }
  S = 1;
}

}  // namespace

void decomposer(Marche& marche, long bitsNatifs) {
  if (bitsNatifs > 128) bitsNatifs = 128;
  const long bits64 = std::min(bitsNatifs, 64L);
  // Big cofactor: one remainder by the 64-bit prime per step. The root (and the size of
  // S) change only when S does.
  bool aJour = false;
  i64 racineCourte = 0;  // rS, or the largest i64 when rS is larger
  while (S != 1) {
    if (!aJour) {
      const long bits = NTL::NumBits(S);
      if (bits <= bits64) {
        diviserNatif(marche, arith::versU64(S));
        return;
      }
      if (bits <= bitsNatifs) {
        diviser128(marche, arith::versU128(S));
        return;
      }
      NTL::SqrRoot(rS, S);
      racineCourte = NTL::NumBits(rS) < 63 ? arith::versI64(rS) : INT64_MAX;
      aJour = true;
    }
    i64 p = marche.suivant();
    expo = 0;
    f = 0;
    long rst = NTL::rem(S, p);
    if (racineCourte < p) {
      nouvelleEntree(-1);
      S2 = S;
      S = 1;
    } else {
      while (rst == 0) {
        NTL::div(S, S, p);
        ++f;
        if (f == 1) nouvelleEntree(p);
        ++expo;
        Nexpo[static_cast<std::size_t>(nf)] = expo;
        rst = NTL::rem(S, p);
        aJour = false;
      }
    }
    reste = rst;
  }
}

namespace {

// The walk's entries as factors, for the one printer of a factorisation.
std::vector<arith::Facteur> facteursDeLaMarche() {
  std::vector<arith::Facteur> facteurs;
  for (int e = 1; e <= nf; ++e) {
    const auto j = static_cast<std::size_t>(e);
    facteurs.push_back({Nfact[j] == -1 ? S2 : arith::depuisI64(Nfact[j]), Nexpo[j]});
  }
  return facteurs;
}

}  // namespace

void decomposerParMarche(FluxListe& flux) {
  Marche marche(flux);
  decomposer(marche);
  afficherFacteurs(*fluxSortie, S1, facteursDeLaMarche());
  marche.terminer();
}

void (*voieDecomposition)(FluxListe& flux) = decomposerParBibliotheque;

int decomp() {
  recalc = 1;
  FluxListe flux;
  *fluxSortie << '\n'
              << std::string(107, '_')
              << " \n \n \t *****  DECOMPOSITION D'UN ENTIER N EN FACTEURS PREMIERS.  ***** ";
  // The header once: every factorisation leaves the counts in memory as NN1.txt has them
  // (a growth rewrites it, a walk gives back the prime it borrowed).
  lireEntete();
  while (recalc == 1) {
    questionNombre(9, " \n \n \n \t N ? : ");
    S = valeur0;
    S1 = valeur0;
    k = 0;
    nf = 0;
    voieDecomposition(flux);
    std::strcpy(message, "\n \n \t Nouvelle valeur de N ? Oui [1] , Non [0] : ");
    A = controle(1, message);
    recalc = valeur2;
  }
  return 1;
}

}  // namespace premiers
