/// @file  ecarts.cpp
/// @brief The fixed-difference search on every core: parts of the list by rank, counted
///        (equal differences, the run at each end), then formatted with the counts before
///        them, each thread into a buffer of its own, shown in order by the calling thread.
///
/// A run's number counts every equal difference before it, and a run may cross a cut: the
/// count of the parts before a part and the run that reaches its start are all that its
/// text depends on, so each part's text is the one the search on one core writes there.
#include "consult/ecarts.hpp"

#include "base/decimal.hpp"
#include "base/espace.hpp"
#include "store/facade.hpp"
#include "terminal/avancement.hpp"
#include "terminal/interruption.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace premiers {

namespace {

i64 rangsImposes = 0;
unsigned filsImposes = 0;

constexpr i64 seuilParallele = i64{1} << 20;  // fewer pairs than that: one core
constexpr i64 partMin = i64{1} << 16;
constexpr i64 partMax = 400000;  // a part's text stays below 64 MiB: 131 bytes a pair at most
constexpr std::size_t enVolMax = std::size_t{64} << 20;  // texts made and not shown yet
constexpr std::size_t entreeMax = 5 + 19 + 3 + 19 + 3;   // "   [ rang : p ] "
constexpr std::size_t enTeteMax = 6 + 20 + 5;            // " \n    n  :  "
constexpr std::size_t bloc = 4096;
constexpr auto attente = std::chrono::milliseconds(50);  // between two check points

// At least the count of primes up to x (x/ln x (1 + 1.2762/ln x), x > 1): where the
// pairs to search end, for the cut only.
i64 rangsJusqua(i64 x) {
  const long double l = std::log(static_cast<long double>(std::max<i64>(x, 2)));
  return static_cast<i64>(static_cast<long double>(x) / l * (1 + 1.2762L / l)) + 1;
}

// The entries from a rank on, a block at a time; the list ending before an entry that
// is needed is damage, as for the search on one core.
class Blocs {
 public:
  Blocs(Lecteur& lecteur, i64 rang) : lecteur_(lecteur) { lecteur_.positionnerAuRang(rang); }
  std::span<const i64> suivants(i64 voulus) {
    const std::size_t n = lecteur_.suivants(b_, static_cast<std::size_t>(std::min<i64>(voulus, bloc)));
    if (n == 0) stockEndommage(dommage::moinsQueLEntete);
    return {b_, n};
  }

 private:
  Lecteur& lecteur_;
  i64 b_[bloc];
};

// The pairs (entry k - 1, entry k) of ranks k in [debut, fin) of a part.
struct Part {
  i64 debut, fin;
};

// What the count of a part found.
struct Compte {
  i64 egaux = 0;          // pairs at ecart
  i64 dernierInegal = 0;  // rank of the last pair not at ecart, 0 when none
  i64 arret = 0;          // rank where the search ends within the part, 0 when it goes on
  bool atteinte = false;  // ended by borne itself (the pair of rank arret counted)
  i64 dernier = 0;        // the last entry counted
  std::exception_ptr erreur;
};

void compterPart(Lecteur& lecteur, Part part, const RechercheEcarts& q, const std::atomic<bool>& halte, Compte& c) {
  Blocs blocs(lecteur, part.debut - 1);
  i64 prec = blocs.suivants(1)[0];
  i64 egaux = 0, inegal = 0;
  // On damage, the pairs counted before it still size the text shown up to it.
  auto suivants = [&](i64 voulus) {
    try {
      return blocs.suivants(voulus);
    } catch (...) {
      c.egaux = egaux;
      throw;
    }
  };
  for (i64 k = part.debut; k < part.fin;) {
    if (halte.load(std::memory_order_relaxed)) return;
    for (const i64 p : suivants(part.fin - k)) {
      if (p > q.borne) {
        c.arret = k;
        c.egaux = egaux;
        c.dernierInegal = inegal;
        c.dernier = prec;
        return;
      }
      const bool egal = p - prec == q.ecart;
      egaux += egal;
      inegal = egal ? inegal : k;
      prec = p;
      if (p == q.borne) {
        c.arret = k;
        c.atteinte = true;
        break;
      }
      ++k;
    }
    if (c.atteinte) break;
  }
  c.egaux = egaux;
  c.dernierInegal = inegal;
  c.dernier = prec;
}

// The text of a part, at most capacite bytes (and debordDecimal more written over).
struct Texte {
  std::vector<char> octets;  // capacite + debordDecimal bytes
  std::size_t n = 0, capacite = 0;
  bool pret = false;
  std::exception_ptr erreur;
};

// Writes the text of a part: egaux the pairs at ecart before it, longueur the primes of
// the run that ends just before it.
void formater(Lecteur& lecteur, Part part, const RechercheEcarts& q, i64 egaux, i64 longueur,
              const std::atomic<bool>& halte, Texte& texte) {
  std::vector<i64> serie;  // the run's primes while it is shorter than minimum
  i64 prec;
  if (longueur > 1 && longueur < q.minimum) {
    Blocs blocs(lecteur, part.debut - longueur);
    while (static_cast<i64>(serie.size()) < longueur) {
      std::span<const i64> d = blocs.suivants(longueur - static_cast<i64>(serie.size()));
      serie.insert(serie.end(), d.begin(), d.end());
    }
    prec = serie.back();
  } else {
    Blocs blocs(lecteur, part.debut - 1);
    prec = blocs.suivants(1)[0];
  }
  char* const debut = texte.octets.data();
  char* const limite = debut + texte.capacite;
  char* c = debut;
  auto entree = [&](i64 rang, i64 p) {
    if (limite - c < static_cast<std::ptrdiff_t>(entreeMax)) stockEndommage(dommage::entreeIllisible);
    std::memcpy(c, "   [ ", 5);
    c = ecrireDecimal(c + 5, rang);
    std::memcpy(c, " : ", 3);
    c = ecrireDecimal(c + 3, p);
    std::memcpy(c, " ] ", 3);
    c += 3;
  };
  Blocs blocs(lecteur, part.debut);
  try {
    for (i64 k = part.debut; k < part.fin;) {
      if (halte.load(std::memory_order_relaxed)) break;
      for (const i64 p : blocs.suivants(part.fin - k)) {
        if (p > q.borne) {
          k = part.fin;
          break;
        }
        if (p - prec == q.ecart) {
          ++longueur;
          ++egaux;
          if (longueur <= q.minimum) {
            if (longueur == 2) serie.assign(1, prec);
            serie.push_back(p);
          }
          if (longueur == q.minimum) {
            if (limite - c < static_cast<std::ptrdiff_t>(enTeteMax)) stockEndommage(dommage::entreeIllisible);
            std::memcpy(c, " \n    ", 6);
            c = ecrireDecimal(c + 6, egaux - q.minimum + 2);
            std::memcpy(c, "  :  ", 5);
            c += 5;
            for (i64 j = 0; j < q.minimum; ++j) entree(k - q.minimum + 1 + j, serie[static_cast<std::size_t>(j)]);
          } else if (longueur > q.minimum) {
            entree(k, p);
          }
        } else {
          longueur = 1;
        }
        prec = p;
        if (p == q.borne) {
          k = part.fin;
          break;
        }
        ++k;
      }
    }
  } catch (...) {
    texte.erreur = std::current_exception();
  }
  texte.n = static_cast<std::size_t>(c - debut);
}

// The threads of a phase, stopped and joined when it ends, however it ends.
class Equipe {
 public:
  Equipe(std::atomic<bool>& halte, std::mutex& m, std::condition_variable& reveil)
      : stop_(halte), m_(m), reveil_(reveil) {}
  ~Equipe() { arreter(); }
  Equipe(const Equipe&) = delete;
  Equipe& operator=(const Equipe&) = delete;
  // Starts up to n threads (fewer when the system refuses more); the count started.
  template <class Travail>
  std::size_t lancer(unsigned n, Travail travail) {
    try {
      for (unsigned i = 0; i < n; ++i) fils_.emplace_back(travail);
    } catch (const std::system_error&) {
    }
    return fils_.size();
  }
  void arreter() {
    {
      // Under the lock: a thread that found nothing to do yet cannot miss it.
      std::lock_guard<std::mutex> g(m_);
      stop_.store(true);
    }
    reveil_.notify_all();
    for (std::thread& f : fils_) f.join();
    fils_.clear();
    stop_.store(false);
  }

 private:
  std::atomic<bool>& stop_;
  std::mutex& m_;
  std::condition_variable& reveil_;
  std::vector<std::thread> fils_;
};

// Waits on the calling thread until fini() holds, a check point of Ctrl-C at least every
// 50 ms.
template <class Fini>
void attendre(std::unique_lock<std::mutex>& verrou, std::condition_variable& cv, Fini fini) {
  while (!fini()) {
    cv.wait_for(verrou, attente);
    verrou.unlock();
    verifierInterruption();
    verrou.lock();
  }
}

}  // namespace

void detail::imposerDecoupage(i64 rangsParPart, unsigned fils) {
  rangsImposes = rangsParPart;
  filsImposes = fils;
}

std::optional<FinEcarts> ecartsEnParallele(FluxListe& flux, i64 rangs, i64 rang, i64 premier,
                                           const RechercheEcarts& q, SortieTamponnee& sortie) {
  const unsigned fils =
      filsImposes ? filsImposes : filsPermis(std::clamp(coeurs(), 1u, 32u));
  const i64 jusqua = std::min(rangs, rangsJusqua(q.borne));
  const i64 paires = jusqua - rang;
  if (!filsImposes && (fils < 2 || paires < seuilParallele)) return std::nullopt;
  const i64 taille = rangsImposes ? rangsImposes
                                  : std::clamp((paires + 8 * fils - 1) / (8 * fils), partMin, partMax);
  std::vector<Part> parts;
  for (i64 d = rang + 1; d <= std::max(jusqua, rang + 1); d += taille) parts.push_back({d, d + taille});
  parts.back().fin = INT64_MAX;  // the last part reads on to borne, as far as the list goes
  const std::size_t nb = parts.size();

  // What the threads share, made before them and so kept until they are joined.
  std::mutex m;
  std::condition_variable cvPrincipal, cvFils;
  std::atomic<bool> arreter{false};
  std::vector<Compte> comptes(nb);
  std::atomic<std::size_t> prochain{0}, premiereFin{nb};
  std::size_t faits = 0;
  std::vector<i64> egauxAvant, longueurAvant;
  std::vector<Texte> textes;
  // The buffers of the texts shown, for the next ones: their pages are not faulted in
  // again for every part.
  std::vector<std::vector<char>> libres;
  std::size_t aFaire = 0, tete = 0, enVol = 0;
  Equipe equipe(arreter, m, cvFils);
  Avancement avancement("recherche des ecarts", static_cast<double>(q.borne - premier), "");

  // The counts. Past a part where the search ends, the parts are not needed. Without a
  // thread, the search goes on one core.
  const std::size_t lances = equipe.lancer(fils, [&] {
    Lecteur lecteur(flux, 0, Lecteur::Acces::Lectures);
    for (std::size_t j; (j = prochain.fetch_add(1)) < nb;) {
      if (j <= premiereFin.load() && !arreter.load()) {
        try {
          compterPart(lecteur, parts[j], q, arreter, comptes[j]);
        } catch (...) {
          comptes[j].erreur = std::current_exception();
        }
        if (comptes[j].arret != 0 || comptes[j].erreur) {
          std::size_t vu = premiereFin.load();
          while (j < vu && !premiereFin.compare_exchange_weak(vu, j)) {}
        }
      }
      {
        std::lock_guard<std::mutex> g(m);
        ++faits;
      }
      cvPrincipal.notify_one();
    }
  });
  if (lances == 0) return std::nullopt;
  {
    std::unique_lock<std::mutex> verrou(m);
    attendre(verrou, cvPrincipal, [&] { return faits == nb; });
  }
  equipe.arreter();

  // The counts before each part and the run that reaches its start, up to the part where
  // the search ends (or meets damage).
  const std::size_t derniere = premiereFin.load();
  if (derniere >= nb) stockEndommage(dommage::moinsQueLEntete);  // the last part always ends
  egauxAvant.resize(derniere + 1);
  longueurAvant.resize(derniere + 1);
  egauxAvant[0] = 0;
  longueurAvant[0] = 1;
  for (std::size_t j = 0; j < derniere; ++j) {
    const Compte& c = comptes[j];
    egauxAvant[j + 1] = egauxAvant[j] + c.egaux;
    longueurAvant[j + 1] =
        c.dernierInegal == 0 ? longueurAvant[j] + (parts[j].fin - parts[j].debut) : parts[j].fin - c.dernierInegal;
  }

  // The texts, made in order within 64 MiB of texts not shown yet, and shown in order.
  textes.resize(derniere + 1);
  for (std::size_t j = 0; j <= derniere; ++j) {
    const i64 e = comptes[j].egaux;
    textes[j].capacite = e == 0 ? 0
                                : static_cast<std::size_t>(e) * (enTeteMax + 2 * entreeMax) +
                                      entreeMax * static_cast<std::size_t>(
                                                      std::min(q.minimum - 1, longueurAvant[j] + e));
  }
  const std::size_t formateurs = equipe.lancer(fils, [&] {
    Lecteur lecteur(flux, 0, Lecteur::Acces::Lectures);
    for (;;) {
      std::size_t j;
      {
        std::unique_lock<std::mutex> verrou(m);
        cvFils.wait(verrou, [&] {
          return arreter.load() || aFaire > derniere || aFaire == tete ||
                 enVol + textes[aFaire].capacite <= enVolMax;
        });
        if (arreter.load() || aFaire > derniere) return;
        j = aFaire++;
        enVol += textes[j].capacite;
        if (!libres.empty()) {
          textes[j].octets.swap(libres.back());
          libres.pop_back();
        }
      }
      Texte& texte = textes[j];
      try {
        // A part without a pair at ecart shows nothing: it is not read again.
        if (texte.octets.size() < texte.capacite + debordDecimal) texte.octets.resize(texte.capacite + debordDecimal);
        if (comptes[j].egaux > 0)
          formater(lecteur, parts[j], q, egauxAvant[j], longueurAvant[j], arreter, texte);
      } catch (...) {
        texte.erreur = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> g(m);
        texte.pret = true;
      }
      cvPrincipal.notify_one();
    }
  });
  if (formateurs == 0) throw std::bad_alloc();  // no thread now where there were some: memory
  for (std::size_t j = 0; j <= derniere; ++j) {
    {
      std::unique_lock<std::mutex> verrou(m);
      attendre(verrou, cvPrincipal, [&] { return textes[j].pret; });
    }
    Texte& texte = textes[j];
    sortie << std::string_view(texte.octets.data(), texte.n);
    if (texte.erreur) std::rethrow_exception(texte.erreur);
    if (comptes[j].erreur) std::rethrow_exception(comptes[j].erreur);
    {
      std::lock_guard<std::mutex> g(m);
      libres.push_back(std::move(texte.octets));
      enVol -= texte.capacite;
      tete = j + 1;
    }
    cvFils.notify_all();
    avancement.fait(static_cast<double>(comptes[j].dernier - premier));
  }
  equipe.arreter();

  // Where the search ended, as the search on one core leaves it.
  const Compte& c = comptes[derniere];
  const Part& p = parts[derniere];
  FinEcarts bout;
  bout.rang = c.arret;
  bout.atteinte = c.atteinte;
  bout.egaux = egauxAvant[derniere] + c.egaux;
  const i64 montre = c.atteinte ? c.arret : c.arret - 1;  // the last pair shown to the rule
  bout.longueur = c.dernierInegal == 0 ? longueurAvant[derniere] + (montre - p.debut + 1) : montre - c.dernierInegal + 1;
  bout.position = c.atteinte ? bout.longueur : bout.longueur + 1;
  const i64 nSerie = std::min<i64>(bout.position, i64{1} << 20);
  Lecteur lecteur(flux);
  Blocs blocs(lecteur, bout.rang - nSerie + 1);
  while (static_cast<i64>(bout.serie.size()) < nSerie) {
    std::span<const i64> d = blocs.suivants(nSerie - static_cast<i64>(bout.serie.size()));
    bout.serie.insert(bout.serie.end(), d.begin(), d.end());
  }
  return bout;
}

}  // namespace premiers
