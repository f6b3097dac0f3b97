/// @file  ecarts.cpp
/// @brief The fixed-difference search: one walk over the pairs of a part of the list,
///        which counts (equal differences, the run at each end) or writes the runs' text.
///        On several threads the parts are counted, then formatted with the counts before
///        them into buffers within a budget, shown in order by the calling thread; on one
///        core the whole search is one part written straight to the screen.
///
/// A run's number counts every equal difference before it, and a run may cross a cut: the
/// count of the parts before a part and the run that reaches its start are all that its
/// text depends on, so each part's text is the one the walk over the whole list writes
/// there.
#include "consult/ecarts.hpp"


#include "store/facade.hpp"
#include "terminal/avancement.hpp"
#include "terminal/equipe.hpp"
#include "terminal/interruption.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>

namespace premiers {

namespace {

using namespace paires;

i64 rangsImposes = 0;
unsigned filsImposes = 0;

constexpr unsigned filsMax = 32;
constexpr i64 seuilParallele = i64{1} << 20;  // fewer pairs than that: one core
constexpr i64 partMin = i64{1} << 14;
constexpr i64 partMax = i64{1} << 16;  // a part's text stays within the budget
// Texts made and not shown yet: with the threads' reads and stacks, the whole search
// stays within one thread's share of work (base/espace.hpp).
constexpr std::size_t enVolDefaut = std::size_t{8} << 20;
std::size_t enVolImpose = 0;
constexpr auto attente = std::chrono::milliseconds(50);  // between two check points
constexpr i64 serieMax = i64{1} << 20;                   // primes of the last run kept

// At least the count of primes up to x (x/ln x (1 + 1.2762/ln x), x > 1): where the
// pairs to search end, for the cut only.
i64 rangsJusqua(i64 x) {
  const long double l = std::log(static_cast<long double>(std::max<i64>(x, 2)));
  return static_cast<i64>(static_cast<long double>(x) / l * (1 + 1.2762L / l)) + 1;
}

// Where the search ended, from the count of its last part (before it, egaux pairs at
// ecart and a run of longueur primes); the run's primes read back.
FinEcarts terminer(Lecteur& lecteur, const Part& p, const Compte& c, i64 egaux, i64 longueur) {
  FinEcarts bout;
  bout.rang = c.arret;
  bout.atteinte = c.atteinte;
  bout.egaux = egaux + c.egaux;
  const i64 montre = c.atteinte ? c.arret : c.arret - 1;  // the last pair shown to the rule
  bout.longueur = c.dernierInegal == 0 ? longueur + (montre - p.debut + 1) : montre - c.dernierInegal + 1;
  bout.position = c.atteinte ? bout.longueur : bout.longueur + 1;
  const i64 nSerie = std::min<i64>(bout.position, serieMax);
  Curseur entrees(lecteur, bout.rang - nSerie + 1);
  bout.serie.resize(static_cast<std::size_t>(nSerie));
  for (i64& x : bout.serie) x = entrees.suivante();
  return bout;
}

// The search as one part, written to the screen as it goes.
FinEcarts chercherSeul(Lecteur& lecteur, i64 rang, i64 premier, const RechercheEcarts& q, SortieTamponnee& sortie) {
  const Part part{rang + 1, INT64_MAX};
  Curseur entrees(lecteur, rang);
  Depart d = partir(entrees, q, 0, 1);
  Avancement avancement("recherche des ecarts", static_cast<double>(q.borne - premier), "");
  Ecran ecran{sortie, avancement, premier};
  Compte c;
  parcourir(entrees, part, q, d, ecran, c);
  return terminer(lecteur, part, c, 0, 1);
}

// What the parallel search's phases share.
struct Partage {
  FluxListe& flux;
  const RechercheEcarts& q;
  Equipe& equipe;
  std::vector<Part> parts;
  std::vector<Compte> comptes;
  std::vector<std::unique_ptr<Lecteur>> lecteurs;  // one a worker, made at its first part
  std::size_t derniere = 0;                        // the part where the search ends
  std::vector<i64> egauxAvant, longueurAvant;

  Lecteur& lecteur(unsigned travailleur) {
    std::unique_ptr<Lecteur>& l = lecteurs[travailleur];
    if (!l) l = std::make_unique<Lecteur>(flux, 0, Lecteur::Acces::Lectures);
    return *l;
  }
};

// The counts of the parts, up to the first where the search ends (or meets damage), and
// the counts and runs before each of them.
void compterParts(Partage& s) {
  const std::size_t nb = s.parts.size();
  s.comptes.assign(nb, Compte{});
  std::atomic<std::size_t> premiereFin{nb};
  s.equipe.pour(static_cast<std::int64_t>(nb), [&](unsigned travailleur, std::int64_t i) {
    const auto j = static_cast<std::size_t>(i);
    if (j > premiereFin.load()) return;  // past a part where the search ends
    Compte& c = s.comptes[j];
    c.erreur = capturer([&] {
      Curseur entrees(s.lecteur(travailleur), s.parts[j].debut - 1);
      Depart d = partir(entrees, s.q, 0, 1);
      Sans sans{s.equipe};
      parcourir(entrees, s.parts[j], s.q, d, sans, c);
    });
    if (c.arret != 0 || c.erreur) {
      std::size_t vu = premiereFin.load();
      while (j < vu && !premiereFin.compare_exchange_weak(vu, j)) {}
    }
  });
  s.derniere = premiereFin.load();
  if (s.derniere >= nb) stockEndommage(dommage::moinsQueLEntete);  // the last part always ends
  s.egauxAvant.assign(s.derniere + 1, 0);
  s.longueurAvant.assign(s.derniere + 1, 1);
  for (std::size_t j = 0; j < s.derniere; ++j) {
    const Compte& c = s.comptes[j];
    const Part& p = s.parts[j];
    s.egauxAvant[j + 1] = s.egauxAvant[j] + c.egaux;
    s.longueurAvant[j + 1] = c.dernierInegal == 0 ? s.longueurAvant[j] + (p.fin - p.debut) : p.fin - c.dernierInegal;
  }
}

// The text of a part: at most capacite bytes (and Memoire::marge more written over) at
// debut, in the ring of texts or in propres when it is larger than the ring.
struct Texte {
  std::size_t capacite = 0, reserve = 0;  // reserve: its bytes of the ring, a skipped end included
  char* debut = nullptr;
  std::size_t n = 0;
  bool pret = false;
  std::exception_ptr erreur;
  std::vector<char> propres;
};

// The most bytes part j's text takes: every pair at ecart a heading and two entries at
// most, the run that reaches the part's start shown at most once more.
std::size_t capacite(const Partage& s, std::size_t j, i64 rangs) {
  const i64 e = s.comptes[j].egaux;
  if (e == 0) return 0;
  const Part& p = s.parts[j];
  const int chiffresRang = p.fin == INT64_MAX ? 19 : chiffres(static_cast<std::uint64_t>(std::min(p.fin - 1, rangs)));
  const std::size_t entree =
      SortieTamponnee::longueurEntree(chiffresRang, chiffres(static_cast<std::uint64_t>(s.q.borne)));
  const std::size_t enTete = SortieTamponnee::longueurEnTeteSerie(chiffresRang);
  const i64 avant = std::min(s.q.minimum - 1, s.longueurAvant[j] + e);
  return static_cast<std::size_t>(e) * (enTete + 2 * entree) + entree * static_cast<std::size_t>(avant) +
         Memoire::marge;
}

// Formats part j into its text (a part without a pair at ecart shows nothing); on damage,
// the text up to it and the error.
void formater(Partage& s, unsigned travailleur, std::size_t j, Texte& texte) {
  if (s.comptes[j].egaux == 0) return;
  Memoire memoire{s.equipe, texte.debut, texte.debut + (texte.capacite - Memoire::marge)};
  texte.erreur = capturer([&] {
    const Part& p = s.parts[j];
    const i64 longueur = s.longueurAvant[j];
    Curseur entrees(s.lecteur(travailleur), longueur > 1 && longueur < s.q.minimum ? p.debut - longueur : p.debut - 1);
    Depart d = partir(entrees, s.q, s.egauxAvant[j], longueur);
    Compte c;
    parcourir(entrees, p, s.q, d, memoire, c);
  });
  texte.n = static_cast<std::size_t>(memoire.c - texte.debut);
}

// The texts of the parts up to the last one, formatted in order by the helpers into one
// ring of 8 MiB (made once: no allocation nor page fault per part), and shown in
// order by the calling thread, which frees them in the order they were taken. A text
// larger than the ring goes alone, in memory of its own, once every text before it is
// shown.
class Atelier {
 public:
  Atelier(Partage& s, i64 rangs)
      : s_(s),
        textes_(s.derniere + 1),
        enVolMax_(enVolImpose ? enVolImpose : enVolDefaut),
        anneau_(std::make_unique_for_overwrite<char[]>(enVolMax_)) {
    for (std::size_t j = 0; j <= s.derniere; ++j) textes_[j].capacite = capacite(s, j, rangs);
  }

  // A helper: the next part, when the ring has room for it. Parts are taken in order, so
  // only one waiting helper at a time can take the next one: each wakes one other.
  void aider(unsigned travailleur) {
    for (;;) {
      std::size_t j;
      {
        std::unique_lock<std::mutex> verrou(m_);
        while (!fini_ && aFaire_ <= s_.derniere && !placer(textes_[aFaire_])) {
          ++enAttente_;
          cvPlace_.wait_for(verrou, attente);
          --enAttente_;
          if (s_.equipe.arrete()) return;
        }
        if (fini_ || aFaire_ > s_.derniere || s_.equipe.arrete()) return;
        j = aFaire_++;
        if (enAttente_ > 0) cvPlace_.notify_one();
      }
      Texte& texte = textes_[j];
      if (texte.capacite > enVolMax_) {
        texte.propres.resize(texte.capacite);
        texte.debut = texte.propres.data();
      }
      formater(s_, travailleur, j, texte);
      bool attendu;
      {
        std::lock_guard<std::mutex> verrou(m_);
        texte.pret = true;
        attendu = j == tete_;
      }
      if (attendu) cvPret_.notify_one();
    }
  }

  // The calling thread: each text in order, then the error that ended its part.
  void montrer(SortieTamponnee& sortie, Avancement& avancement, i64 premier) {
    struct Fin {
      Atelier& a;
      ~Fin() {
        {
          std::lock_guard<std::mutex> verrou(a.m_);
          a.fini_ = true;
        }
        a.cvPlace_.notify_all();
      }
    } fin{*this};
    for (std::size_t j = 0; j <= s_.derniere; ++j) {
      {
        std::unique_lock<std::mutex> verrou(m_);
        while (!textes_[j].pret) {
          cvPret_.wait_for(verrou, attente);
          verrou.unlock();
          verifierInterruption();
          if (s_.equipe.arrete()) return;  // a helper failed: the team rethrows its error
          verrou.lock();
        }
      }
      Texte& texte = textes_[j];
      sortie << std::string_view(texte.debut, texte.n);
      if (texte.erreur) std::rethrow_exception(texte.erreur);
      if (s_.comptes[j].erreur) std::rethrow_exception(s_.comptes[j].erreur);
      {
        std::lock_guard<std::mutex> verrou(m_);
        libere_ += texte.reserve;
        ++tete_;
        if (enAttente_ > 0) cvPlace_.notify_one();
      }
      std::vector<char>().swap(texte.propres);
      avancement.fait(static_cast<double>(s_.comptes[j].dernier - premier));
    }
  }

 private:
  // Under m_: the room of the next text to take, true when it has some. alloue_ and
  // libere_ count the bytes taken from the ring and given back since it was last empty.
  bool placer(Texte& texte) {
    if (texte.capacite > enVolMax_) return aFaire_ == tete_;
    if (alloue_ == libere_) alloue_ = libere_ = 0;
    const std::size_t position = alloue_ % enVolMax_;
    const std::size_t saut = position + texte.capacite > enVolMax_ ? enVolMax_ - position : 0;
    if (alloue_ - libere_ + saut + texte.capacite > enVolMax_) return false;
    texte.debut = anneau_.get() + (position + saut) % enVolMax_;
    texte.reserve = saut + texte.capacite;
    alloue_ += texte.reserve;
    return true;
  }

  Partage& s_;
  std::vector<Texte> textes_;
  const std::size_t enVolMax_;  // the ring's bytes
  std::unique_ptr<char[]> anneau_;
  std::mutex m_;
  std::condition_variable cvPret_, cvPlace_;
  std::size_t aFaire_ = 0, tete_ = 0, alloue_ = 0, libere_ = 0;
  unsigned enAttente_ = 0;  // helpers waiting for room
  bool fini_ = false;
};

}  // namespace

void detail::imposerDecoupage(i64 rangsParPart, unsigned fils, std::size_t anneau) {
  rangsImposes = rangsParPart;
  filsImposes = fils;
  enVolImpose = anneau;
}

FinEcarts chercherEcarts(Lecteur& lecteur, i64 rangs, i64 rang, i64 premier, const RechercheEcarts& q,
                         SortieTamponnee& sortie) {
  const i64 jusqua = std::min(rangs, rangsJusqua(q.borne));
  const i64 paires = jusqua - rang;
  if (filsImposes == 1 || (filsImposes == 0 && paires < seuilParallele))
    return chercherSeul(lecteur, rang, premier, q, sortie);
  Equipe equipe(filsImposes ? filsImposes : filsMax);
  const unsigned fils = equipe.taille();
  if (fils < 2) return chercherSeul(lecteur, rang, premier, q, sortie);
  Partage s{lecteur.flux(), q, equipe, {}, {}, {}, 0, {}, {}};
  const i64 taille = rangsImposes ? rangsImposes : std::clamp((paires + 8 * fils - 1) / (8 * fils), partMin, partMax);
  for (i64 d = rang + 1; d <= std::max(jusqua, rang + 1); d += taille) s.parts.push_back({d, d + taille});
  s.parts.back().fin = INT64_MAX;  // the last part reads on to borne, as far as the list goes
  s.lecteurs.resize(fils);
  Avancement avancement("recherche des ecarts", static_cast<double>(q.borne - premier), "");
  compterParts(s);
  Atelier atelier(s, rangs);
  equipe.chacun([&](unsigned travailleur) {
    if (travailleur == 0) atelier.montrer(sortie, avancement, premier);
    else atelier.aider(travailleur);
  });
  const std::size_t j = s.derniere;
  return terminer(lecteur, s.parts[j], s.comptes[j], s.egauxAvant[j], s.longueurAvant[j]);
}

}  // namespace premiers
