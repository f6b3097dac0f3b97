/// @file  siqs_polynome.cpp
/// @brief The sieve of one polynomial on one worker: A a product of s primes of the base,
///        2^(s-1) values of B in Gray code order, the sieve in blocks of the first-level
///        cache with the smallest primes left out and a bucket sieve for the primes above
///        a block, the candidates divided by root checks and by their bucket's entries
///        (given up once the primes left out of the sieve show the rest too large), kept
///        with one or two large primes.
#include "arith/siqs_crible.hpp"

#include "arith/facteurs.hpp"
#include "terminal/equipe.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace premiers::arith::siqs {

// One worker's state: the roots of the current polynomial, the buckets, the block.
struct Poste {
  const Crible& c;
  std::vector<u32> ainv, r1, r2, pos1, pos2, bainv;
  // The buckets: block b's entries from seaux[b * capacite] to fins[b].
  std::vector<u32> seaux;
  std::vector<u32*> fins;
  std::size_t capacite = 0;
  alignas(64) std::uint8_t bloc[tailleBloc];
  Mpz A, B, C, g, yv, tmp, deuxB;
  std::vector<Mpz> Bj;
  std::vector<u32> q;  // indices of A's primes
  std::vector<Releve> nouvelles;
  std::vector<u32> facteurs;
  std::vector<u32> positions;                // a block's candidates
  std::vector<std::uint8_t> valeurs;         // and their sieve's bytes
  std::vector<std::pair<u32, u32>> paires;   // (candidate, large prime index) from the bucket
  std::uint64_t alea;

  explicit Poste(const Crible& cr)
      : c(cr), ainv(cr.taille), r1(cr.taille), r2(cr.taille), pos1(cr.taille), pos2(cr.taille),
        fins(cr.blocs), Bj(cr.s), alea(0) {
    bainv.resize(static_cast<std::size_t>(cr.s) * cr.taille);
    // At most 2 (block / p + 1) entries of each large prime in a block.
    for (u32 i = cr.debutGrand; i < cr.taille; ++i) capacite += 2 * (tailleBloc / cr.p[i] + 1);
    capacite += 16;
    seaux.resize(capacite * cr.blocs);
  }

  u64 hasard() {
    alea += 0x9e3779b97f4a7c15ULL;
    u64 x = alea;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
  }

  // A new A (its primes not used before): s - 1 primes at random in [qmin, qmax), the
  // last one bringing A closest to its ideal size.
  bool choisirA(Crible& cr) {
    for (int essai = 0; essai < 200; ++essai) {
      q.clear();
      double lA = 0;
      const u32 etendue = c.qmax - c.qmin;
      int garde = 0;
      while (q.size() + 1 < c.s && garde++ < 1000) {
        const u32 i = c.qmin + static_cast<u32>(hasard() % etendue);
        if (c.t[i] == 0 || std::find(q.begin(), q.end(), i) != q.end()) continue;
        q.push_back(i);
        lA += std::log2(static_cast<double>(c.p[i]));
      }
      if (q.size() + 1 != c.s) return false;
      const double reste = std::exp2(c.cibleLog - lA);
      // The index of the prime nearest to reste, not among the others.
      u32 i = static_cast<u32>(std::lower_bound(c.p.begin() + 2, c.p.begin() + c.taille, static_cast<u32>(std::min(reste, 4e9))) - c.p.begin());
      if (i >= c.taille) i = c.taille - 1;
      if (i < 2) i = 2;
      u32 choisi = 0;
      for (u32 d = 0; d < 64 && choisi == 0; ++d)
        for (u32 j : {i + d, i - d}) {
          if (j < 2 || j >= c.taille || j > i + d || c.t[j] == 0) continue;
          if (std::find(q.begin(), q.end(), j) != q.end()) continue;
          choisi = j;
          break;
        }
      if (choisi == 0) continue;
      q.push_back(choisi);
      std::vector<u32> cle = q;
      std::sort(cle.begin(), cle.end());
      std::lock_guard<std::mutex> v(cr.m);
      if (cr.dejaA.insert(cle).second) return true;
    }
    return false;
  }

  // A, the B_j, the roots of the first B and the steps of the others.
  void preparerA() {
    mpz_set_ui(A, 1);
    for (u32 i : q) mpz_mul_ui(A, A, c.p[i]);
    mpz_set_ui(B, 0);
    for (u32 j = 0; j < c.s; ++j) {
      const u32 qj = c.p[q[j]];
      mpz_divexact_ui(tmp, A, qj);
      const u32 inv = inverse(static_cast<u32>(mpz_fdiv_ui(tmp, qj)), qj);
      u32 gamma = static_cast<u32>((static_cast<u64>(c.t[q[j]]) * inv) % qj);
      if (gamma > qj / 2) gamma = qj - gamma;
      mpz_mul_ui(Bj[j], tmp, gamma);
      mpz_add(B, B, Bj[j]);
    }
    for (u32 i = 2; i < c.taille; ++i) {
      const u32 p = c.p[i];
      const u32 am = static_cast<u32>(mpz_fdiv_ui(A, p));
      if (am == 0) {
        r1[i] = r2[i] = loin;
        for (u32 j = 0; j < c.s; ++j) bainv[static_cast<std::size_t>(j) * c.taille + i] = 0;
        continue;
      }
      const u32 a = inverse(am, p);
      ainv[i] = a;
      for (u32 j = 0; j < c.s; ++j)
        bainv[static_cast<std::size_t>(j) * c.taille + i] =
            static_cast<u32>((2 * static_cast<u64>(mpz_fdiv_ui(Bj[j], p)) * a) % p);
      const u64 bm = mpz_fdiv_ui(B, p), mm = c.M % p;
      r1[i] = static_cast<u32>((static_cast<u64>(a) * ((c.t[i] + p - bm) % p) + mm) % p);
      r2[i] = static_cast<u32>((static_cast<u64>(a) * ((2 * static_cast<u64>(p) - c.t[i] - bm) % p) + mm) % p);
    }
  }

  // From B to B + 2 d B_j (d = +1 or -1): each root moves by -d 2 B_j / A.
  void changerB(u32 j, bool plus) {
    if (plus)
      mpz_addmul_ui(B, Bj[j], 2);
    else
      mpz_submul_ui(B, Bj[j], 2);
    const u32* pas = bainv.data() + static_cast<std::size_t>(j) * c.taille;
    const u32* pr = c.p.data();
    // Roots and steps below p < 2^31: the sign of the difference says whether to add p
    // back (no branch: the loop is vectorised).
    std::int32_t* s1 = reinterpret_cast<std::int32_t*>(r1.data());
    std::int32_t* s2 = reinterpret_cast<std::int32_t*>(r2.data());
    const std::int32_t* sp = reinterpret_cast<const std::int32_t*>(pr);
    const std::int32_t* sb = reinterpret_cast<const std::int32_t*>(pas);
    if (plus) {
      for (u32 i = 2; i < c.taille; ++i) {
        const std::int32_t p = sp[i], b = sb[i];
        const std::int32_t x = s1[i] - b, y = s2[i] - b;
        s1[i] = x + (p & (x >> 31));
        s2[i] = y + (p & (y >> 31));
      }
    } else {
      for (u32 i = 2; i < c.taille; ++i) {
        const std::int32_t p = sp[i], b = sb[i];
        const std::int32_t x = s1[i] + b - p, y = s2[i] + b - p;
        s1[i] = x + (p & (x >> 31));
        s2[i] = y + (p & (y >> 31));
      }
    }
    for (u32 i : q) r1[i] = r2[i] = loin;
  }

  // The bucket sieve of the primes above a block: each of their positions in the
  // interval, filed under its block.
  void remplirSeaux() {
    u32** f = fins.data();
    for (u32 b = 0; b < c.blocs; ++b) f[b] = seaux.data() + b * capacite;
    const u32 fin = c.blocs * tailleBloc;
    const u32* pr = c.p.data();
    for (u32 i = c.debutGrand; i < c.taille; ++i) {
      const u32 p = pr[i];
      const u32 a = r1[i], b = r2[i];
      const u32 marque = i << bitsBloc;
      for (u32 x = a; x < fin; x += p) *f[x >> bitsBloc]++ = marque | (x & (tailleBloc - 1));
      if (b != a)
        for (u32 x = b; x < fin; x += p) *f[x >> bitsBloc]++ = marque | (x & (tailleBloc - 1));
    }
  }
  const u32* debutSeau(u32 b) const { return seaux.data() + b * capacite; }

  void tamiserBloc(u32 numero) {
    std::memset(bloc, c.initial, tailleBloc);
    const u32* pr = c.p.data();
    const std::uint8_t* lg = c.lg.data();
    std::uint8_t* b = bloc;
    for (u32 i = c.debutCrible; i < c.debutGrand; ++i) {
      const u32 p = pr[i];
      const std::uint8_t l = lg[i];
      u32 x = pos1[i], y = pos2[i];
      if (y < x) std::swap(x, y);
      // Both roots while the farther is in the block, then the nearer alone.
      while (y < tailleBloc) {
        b[x] += l;
        b[y] += l;
        x += p;
        y += p;
      }
      if (x < tailleBloc) {
        b[x] += l;
        x += p;
      }
      pos1[i] = x - tailleBloc;
      pos2[i] = y - tailleBloc;
    }
    for (const u32* e = debutSeau(numero); e != fins[numero]; ++e) b[*e & (tailleBloc - 1)] += lg[*e >> bitsBloc];
  }

  // g(x) = A x^2 + 2 B x + C at the interval's position i, divided over the base; kept
  // when what is left is 1 or one or two large primes.
  void candidat(u32 numero, u32 j, u32 rang) {
    const u32 ind = numero * tailleBloc + j;
    const long x = static_cast<long>(ind) - static_cast<long>(c.M);
    mpz_mul_si(g, A, x);
    mpz_add(yv, g, B);  // Y = A x + B
    mpz_add(g, g, deuxB);
    mpz_mul_si(g, g, x);
    mpz_add(g, g, C);
    facteurs.clear();
    if (mpz_sgn(g) == 0) return;
    if (mpz_sgn(g) < 0) {
      facteurs.push_back(0);
      mpz_neg(g, g);
    }
    for (u32 i : q) facteurs.push_back(i);
    const auto deux = mpz_scan1(g, 0);
    for (mp_bitcnt_t e = 0; e < deux; ++e) facteurs.push_back(1);
    mpz_tdiv_q_2exp(g, g, deux);
    const u32* pr = c.p.data();
    for (u32 i : q)
      while (mpz_divisible_ui_p(g, pr[i])) {
        mpz_divexact_ui(g, g, pr[i]);
        facteurs.push_back(i);
      }
    const u32* inv = c.inv.data();
    const u32* lim = c.lim.data();
    // ind = r1 or r2 modulo p: the position's value is divisible by p.
    const auto diviser = [&](u32 debut, u32 fin) {
      for (u32 i = debut; i < fin; ++i) {
        const u32 p = pr[i];
        const u32 d1 = (ind + p - r1[i]) * inv[i], d2 = (ind + p - r2[i]) * inv[i];
        if (d1 > lim[i] && d2 > lim[i]) continue;
        while (mpz_divisible_ui_p(g, p)) {
          mpz_divexact_ui(g, g, p);
          facteurs.push_back(i);
        }
      }
    };
    diviser(2, c.debutCrible);
    // The primes not sieved are out: what the sieve brought bounds the rest from above.
    const double crible = (valeurs[rang] - c.initial) / c.echelle;
    if (static_cast<double>(mpz_sizeinbase(g, 2)) > crible + c.bitsReste) return;
    diviser(c.debutCrible, c.debutGrand);
    for (const auto& [k, i] : paires) {
      if (k != rang) continue;
      while (mpz_divisible_ui_p(g, pr[i])) {
        mpz_divexact_ui(g, g, pr[i]);
        facteurs.push_back(i);
      }
    }
    Releve r;
    if (mpz_cmp_ui(g, 1) != 0) {
      if (mpz_sizeinbase(g, 2) > 64) return;
      const u64 reste = mpz_get_ui(g);
      if (reste < c.grand1) {
        r.grands[0] = reste;
      } else {
        // Two primes above the base's (no prime below it is left): a prime is too large
        // alone, and a part below grand1 < pmax^2 is a prime.
        if (c.grand2 == 0 || reste >= c.grand2 || probablePremier64(reste)) return;
        const u64 a = facteurPropre64(reste);
        const u64 b = reste / a;
        if (a >= c.grand1 || b >= c.grand1) return;
        r.grands[0] = std::min(a, b);
        r.grands[1] = std::max(a, b);
      }
    }
    r.facteurs = facteurs;
    r.negatif = mpz_sgn(yv) < 0;
    r.y.resize(mpz_size(yv));
    for (std::size_t l = 0; l < r.y.size(); ++l) r.y[l] = mpz_getlimbn(yv, static_cast<mp_size_t>(l));
    nouvelles.push_back(std::move(r));
  }

  // The candidates of block b in positions (their rank in their byte of the block).
  void traiterCandidats(u32 b) {
    paires.clear();
    const u32 n = static_cast<u32>(positions.size());
    for (const u32* e = debutSeau(b); e != fins[b]; ++e) {
      const u32 o = *e & (tailleBloc - 1);
      const std::uint8_t v = bloc[o];
      // A byte not yet ranked may carry the mark too: the rank must point back to it.
      if ((v & 0x80) && (v & 0x7fu) < n && positions[v & 0x7f] == o) paires.emplace_back(v & 0x7f, *e >> bitsBloc);
    }
    for (u32 k = 0; k < n; ++k) candidat(b, positions[k], k);
    for (u32 o : positions) bloc[o] = 0;
    positions.clear();
    valeurs.clear();
  }

  // The whole interval of the current polynomial.
  void tamiser() {
    mpz_mul(C, B, B);
    mpz_sub(C, C, c.kn);
    mpz_divexact(C, C, A);
    mpz_mul_2exp(deuxB, B, 1);
    for (u32 i = c.debutCrible; i < c.debutGrand; ++i) {
      pos1[i] = r1[i];
      pos2[i] = r2[i] == r1[i] ? loin : r2[i];
    }
    remplirSeaux();
    for (u32 b = 0; b < c.blocs; ++b) {
      tamiserBloc(b);
      const u64* mots = reinterpret_cast<const u64*>(bloc);
      positions.clear();
      valeurs.clear();
      for (u32 w = 0; w < tailleBloc / 8; w += 4) {
        if (((mots[w] | mots[w + 1] | mots[w + 2] | mots[w + 3]) & 0x8080808080808080ULL) == 0) continue;
        for (u32 o = w * 8; o < (w + 4) * 8; ++o)
          if (bloc[o] & 0x80) {
            // Its rank in the byte itself: one pass over the bucket then finds the large
            // primes of 127 candidates at a time.
            valeurs.push_back(bloc[o]);
            bloc[o] = static_cast<std::uint8_t>(0x80 | positions.size());
            positions.push_back(o);
            if (positions.size() == 127) traiterCandidats(b);
          }
      }
      if (!positions.empty()) traiterCandidats(b);
    }
  }
};

void LibererPoste::operator()(Poste* p) const { delete p; }

PosteUnique nouveauPoste(const Crible& c) { return PosteUnique(new Poste(c)); }

namespace {

// The relations a worker found, given to the gathering; raises the stop once there are
// enough.
void rendre(Crible& c, Poste& poste, Equipe& equipe) {
  if (poste.nouvelles.empty()) return;
  std::lock_guard<std::mutex> v(c.m);
  for (Releve& r : poste.nouvelles) c.ajouter(std::move(r));
  poste.nouvelles.clear();
  if (c.completes + c.cycles >= c.voulues) {
    c.assez.store(true);
    equipe.arreter();
  }
}

}  // namespace

// One polynomial A and all its B, on one worker.
bool traiterA(Crible& c, Poste& poste, Equipe& equipe, std::int64_t indice) {
  poste.alea = c.graine ^ (static_cast<u64>(indice) * 0x2545f4914f6cdd1dULL);
  if (!poste.choisirA(c)) return false;
  poste.preparerA();
  const u32 nombreB = 1u << (c.s - 1);
  for (u32 ib = 0; ib < nombreB; ++ib) {
    if (equipe.arrete() || c.assez.load(std::memory_order_relaxed)) break;
    if (ib > 0) {
      const u32 v = static_cast<u32>(__builtin_ctz(ib));
      const u32 gris = ib ^ (ib >> 1);
      poste.changerB(v + 1, ((gris >> v) & 1) == 0);
    }
    poste.tamiser();
    c.polynomes.fetch_add(1, std::memory_order_relaxed);
    if (poste.nouvelles.size() >= 32) rendre(c, poste, equipe);
  }
  rendre(c, poste, equipe);
  return true;
}

}  // namespace premiers::arith::siqs
