// Growth within the disk's means: the size a list would reach, the room the means leave,
// the syntax of PREMIERS_TAILLE_MAX, the refusal line said once, and the growth itself.
#include "arith/comptage.hpp"
#include "state/etat.hpp"
#include "store/croissance/croissance.hpp"
#include "store/croissance/stock.hpp"
#include "support/fixtures.hpp"
#include "base/tailles.hpp"
#include "support/tailles.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

using namespace premiers;
using arith::DernierEssai;

namespace {

TEST(Croissance, syntaxe_de_la_taille_maximale) {
  struct Cas { const char* texte; bool valide; i64 taille; };
  const Cas table[] = {
      {"0", true, 0},
      {"12345", true, 12345},
      {"1K", true, 1024},
      {"007K", true, 7168},
      {"2M", true, 2 * 1048576},
      {"1G", true, 1073741824},
      {"5T", true, 5 * 1099511627776LL},
      {"9223372036854775807", true, 9223372036854775807},
      {"9223372036854775808", false, 0},  // beyond 2^63 - 1
      {"8388608T", false, 0},             // 2^63 bytes
      // 2^64 + 4 and 2^65 + 2: never read modulo 2^64 as 4 or 2 bytes.
      {"18446744073709551620", false, 0},
      {"36893488147419103234K", false, 0},
      {"00000000000000000000009223372036854775807", true, 9223372036854775807},
      {"", false, 0},
      {"K", false, 0},
      {"-5", false, 0},
      {"12 ", false, 0},
      {"1.5G", false, 0},
      {"10KB", false, 0},
      {"10P", false, 0},
      // Only the four capitals: a lower-case or spaced suffix is a typo, not a size.
      {"3k", false, 0},
      {"1g", false, 0},
      {"10 G", false, 0},
      {" 10G", false, 0},
      {"1e3", false, 0},
      {"-1", false, 0},
      {"+5", false, 0},
      {"0x10", false, 0},
      {"10GG", false, 0},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.texte);
    i64 t = -1;
    EXPECT_EQ(lireTailleMax(c.texte, t), c.valide);
    if (c.valide) {
      EXPECT_EQ(t, c.taille);
    }
  }
}

TEST(Croissance, place_permise_la_plus_petite_des_trois) {
  Moyens m;
  EXPECT_EQ(taillePermise(100, m), INT64_MAX);
  m.libre = 1000;
  EXPECT_EQ(taillePermise(100, m), 600);  // half of the free space for the growth
  m.limiteFichier = 400;
  EXPECT_EQ(taillePermise(100, m), 400);
  m.tailleMax = 250;
  EXPECT_EQ(taillePermise(100, m), 250);
  m = Moyens{};
  m.libre = INT64_MAX;
  EXPECT_EQ(taillePermise(INT64_MAX - 5, m), INT64_MAX);  // no overflow

  // Which one sets it, for the refusal line.
  struct { i64 libre, fichier, max; Limite attendue; } cas[] = {
      {1000, INT64_MAX, INT64_MAX, Limite::Place},
      {1000, 400, INT64_MAX, Limite::TailleFichier},
      {1000, 400, 250, Limite::TailleMax},
      {1000, 250, 250, Limite::TailleMax},  // a tie: the one the user set
      {1000, INT64_MAX, 900, Limite::Place},
      {INT64_MAX, INT64_MAX, INT64_MAX, Limite::Place},
  };
  for (auto& c : cas) {
    m.libre = c.libre;
    m.limiteFichier = c.fichier;
    m.tailleMax = c.max;
    EXPECT_EQ(limiteEnJeu(100, m), c.attendue) << c.libre << " " << c.fichier << " " << c.max;
  }

  // An invalid PREMIERS_TAILLE_MAX allows no growth, whatever the room; it is what binds.
  m = Moyens{};
  m.tailleMaxInvalide = true;
  EXPECT_EQ(taillePermise(100, m), 100);
  EXPECT_EQ(limiteEnJeu(100, m), Limite::TailleMaxInvalide);
  m.libre = 10;
  m.limiteFichier = 50;
  EXPECT_EQ(taillePermise(100, m), 100);
  EXPECT_EQ(limiteEnJeu(100, m), Limite::TailleMaxInvalide);
}

class Projets : public essai::StockTemporaire {
 protected:
  void SetUp() override {
    essai::StockTemporaire::SetUp();
    stockDe(10);  // 10 primes, the last 29
  }
};

TEST_F(Projets, taille_exacte_par_classes_de_chiffres) {
  for (std::size_t n : {2u, 4u, 5u, 25u, 26u, 168u, 169u, 1229u, 1230u, 3000u})
    EXPECT_EQ(tailleDesRangs(static_cast<i64>(n)), static_cast<i64>(essai::texteListe(n).size())) << n;
}

TEST_F(Projets, jugement_d_un_arret) {
  Moyens m;
  // Stored already, or no walk: nothing to add.
  EXPECT_TRUE(jugerDernierEssai(DernierEssai::de(29), m).tient);
  EXPECT_TRUE(jugerDernierEssai(DernierEssai::aucun(), m).tient);
  // The primes up to 101 (26 of them): 26 entries, exactly.
  const i64 taille26 = static_cast<i64>(essai::texteListe(26).size());
  m.tailleMax = taille26;
  Projet p = jugerDernierEssai(DernierEssai::de(101), m);
  EXPECT_TRUE(p.tient);
  m.tailleMax = taille26 - 1;
  p = jugerDernierEssai(DernierEssai::de(101), m);
  EXPECT_FALSE(p.tient);
  EXPECT_TRUE(p.exact);
  EXPECT_EQ(p.tailleVisee, taille26);
  EXPECT_EQ(p.permise, taille26 - 1);
  // Beyond 2^63 - 1: never.
  p = jugerDernierEssai(DernierEssai::auDela(), Moyens{});
  EXPECT_FALSE(p.tient);
  EXPECT_TRUE(p.auDela);
  // A far stop on a small disk: decided by the bounds of pi, without an exact count.
  m = Moyens{};
  m.libre = 1 << 30;
  p = jugerDernierEssai(DernierEssai::de(3162277660168399), m);
  EXPECT_FALSE(p.tient);
  EXPECT_FALSE(p.exact);
  EXPECT_GT(p.tailleVisee, i64{1} << 40);
  EXPECT_EQ(p.permise, tailleDesRangs(10) + (1 << 29));
  // Near the boundary the count is exact: pi(10^6) = 78498.
  m = Moyens{};
  m.tailleMax = tailleDesRangs(78498);
  EXPECT_TRUE(jugerDernierEssai(DernierEssai::de(999983), m).tient);
  EXPECT_FALSE(jugerDernierEssai(DernierEssai::de(1000003), m).tient);
}

TEST_F(Projets, jugement_d_un_rang) {
  Moyens m;
  m.tailleMax = tailleDesRangs(1000);
  EXPECT_TRUE(jugerRangs(1000, m).tient);
  EXPECT_FALSE(jugerRangs(1001, m).tient);
  EXPECT_TRUE(jugerRangs(5, m).tient);  // stored already
  Projet p = jugerRangs(arith::rangMax + 1, Moyens{});
  EXPECT_FALSE(p.tient);
  EXPECT_TRUE(p.auDela);
}

TEST_F(Projets, ligne_de_refus_une_seule_fois) {
  Moyens m;
  m.tailleMax = 30;
  Projet p = jugerDernierEssai(DernierEssai::de(101), m);
  const std::string ligne = ligneRefus(p);
  EXPECT_NE(ligne.find("n'a pas ete prolongee"), std::string::npos);
  EXPECT_NE(ligne.find(std::to_string(essai::texteListe(26).size()) + " octets"), std::string::npos);
  EXPECT_NE(ligne.find("PREMIERS_TAILLE_MAX lui permet au plus 30 octets"), std::string::npos);
  EXPECT_EQ(ligne.find('\n'), std::string::npos);

  std::ostringstream capture;
  std::streambuf* ancien = std::cerr.rdbuf(capture.rdbuf());
  Refus refus;
  refus.dire(p);
  refus.dire(p);
  std::cerr.rdbuf(ancien);
  EXPECT_EQ(capture.str(), "premiers : " + ligne + "\n");  // the program's name first
  EXPECT_TRUE(refus.dit());
}

TEST_F(Projets, ligne_de_refus_nomme_la_seule_limite_en_jeu) {
  const std::string taille26 = std::to_string(essai::texteListe(26).size());
  struct Cas {
    const char* nom;
    Moyens moyens;
    DernierEssai dernierEssai;
    bool rienCalcule;
    std::string attendue;
  };
  Moyens place, fichier, max, prevue, invalide;
  place.libre = 20;
  prevue.tailleMax = 30;
  prevue.prevue = true;
  fichier.limiteFichier = 40;
  max.tailleMax = 30;
  invalide.tailleMaxInvalide = true;
  const std::string depasse = "il aurait fallu des nombres premiers au-dela de 9223372036854775807.";
  const i64 permisPlace = tailleDesRangs(10) + 10;
  const Cas table[] = {
      {"place", place, DernierEssai::de(101), false,
       "premiers : liste1.txt n'a pas ete prolongee : elle aurait atteint " + taille26 +
           " octets, et la place disponible lui permet au plus " + std::to_string(permisPlace) + " octets."},
      {"fichier", fichier, DernierEssai::de(101), false,
       "premiers : liste1.txt n'a pas ete prolongee : elle aurait atteint " + taille26 +
           " octets, et la taille de fichier permise au programme est de 40 octets."},
      {"taille_max", max, DernierEssai::de(101), false,
       "premiers : liste1.txt n'a pas ete prolongee : elle aurait atteint " + taille26 +
           " octets, et PREMIERS_TAILLE_MAX lui permet au plus 30 octets."},
      {"taille_prevue", prevue, DernierEssai::de(101), false,
       "premiers : liste1.txt n'a pas ete prolongee : elle aurait atteint " + taille26 +
           " octets, et une question la fait grandir au plus jusqu'a la taille prevue du stock, 30 octets "
           "(150000000 nombres premiers ; PREMIERS_TAILLE_MAX peut la changer)."},
      {"taille_max_invalide", invalide, DernierEssai::de(101), false,
       "premiers : liste1.txt n'a pas ete prolongee : elle aurait atteint " + taille26 +
           " octets, et PREMIERS_TAILLE_MAX, qui n'est pas une taille, ne permet aucune croissance."},
      // Beyond 2^63 - 1 the ceiling binds, not the room, whatever the room.
      {"au_dela_sans_limite", Moyens{}, DernierEssai::auDela(), false, "premiers : liste1.txt n'a pas ete prolongee : " + depasse},
      {"au_dela_petit_disque", place, DernierEssai::auDela(), false, "premiers : liste1.txt n'a pas ete prolongee : " + depasse},
      // A command refused before it showed anything: nothing was computed.
      {"rien_calcule_place", place, DernierEssai::de(101), true,
       "premiers : rien n'a ete calcule : liste1.txt aurait atteint " + taille26 +
           " octets, et la place disponible lui permet au plus " + std::to_string(permisPlace) + " octets."},
      {"rien_calcule_au_dela", place, DernierEssai::auDela(), true, "premiers : rien n'a ete calcule : " + depasse},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.nom);
    const Projet p = jugerDernierEssai(c.dernierEssai, c.moyens);
    EXPECT_FALSE(p.tient);
    EXPECT_EQ("premiers : " + ligneRefus(p, c.rienCalcule), c.attendue);  // as written, the name first
  }
}

TEST_F(Projets, croissance_jusqu_a_un_arret_ou_un_rang) {
  {
    FluxListe flux;
    etendreJusqua(flux, 29);  // stored: nothing
    etendreJusqua(flux, 101);
    EXPECT_EQ(np, 26);
    EXPECT_EQ(Npremnp, 101);
    etendreJusquauRang(flux, 30);
    reecrireEntete();
  }
  EXPECT_EQ(essai::lireFichier("liste1.txt"), essai::texteListe(30));
  EXPECT_EQ(essai::lireFichier("NN1.txt"), essai::texteEntete(30));
}

TEST(Croissance, tailles_ecrites_comme_le_manuel) {
  struct Cas { i64 octets; const char* texte; };
  const Cas table[] = {
      {0, "0 octets"},
      {1023, "1023 octets"},
      {1024, "1 Kio"},
      {1536, "1,5 Kio"},
      {65536, "64 Kio"},
      {1048524, "1023,9 Kio"},
      {1048575, "1 Mio"},  // 1023,999 Kio: rounded to the next unit, never "1024 Kio"
      {104857600, "100 Mio"},
      {1592636916, "1,5 Gio"},
      {1717986918, "1,6 Gio"},
      {28203163118304465, "25 Pio"},
      {9223372036854775807, "8 Eio"},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.octets);
    EXPECT_EQ(tailleLisible(c.octets), c.texte);
    EXPECT_EQ(essai::enUnites(c.octets), c.texte);  // the tests' own writer agrees
  }
}

TEST(Croissance, taille_prevue_du_stock) {
  // The first 150000000 primes.
  EXPECT_EQ(taillePrevue(), 1592636916);
  Moyens m;
  m.tailleMax = taillePrevue();
  m.prevue = true;
  EXPECT_EQ(limiteEnJeu(0, m), Limite::TaillePrevue);
  EXPECT_EQ(taillePermise(0, m), 1592636916);
  // Beneath the bound, the disk's means still bind.
  m.libre = 1000;
  EXPECT_EQ(limiteEnJeu(0, m), Limite::Place);
  EXPECT_EQ(taillePermise(0, m), 500);
}

TEST_F(Projets, refus_apres_une_croissance_de_la_meme_question) {
  // The question grew the list from 10 to 26 primes, then a step did not fit: the line says
  // how far the list went, never that it was not extended.
  Moyens max;
  max.tailleMax = 200;
  std::ostringstream capture;
  std::streambuf* ancien = std::cerr.rdbuf(capture.rdbuf());
  {
    Refus refus;
    FluxListe flux;
    etendreJusqua(flux, 101);
    reecrireEntete();
    refus.dire(jugerDernierEssai(DernierEssai::de(1009), max));
  }
  std::cerr.rdbuf(ancien);
  const std::string ligne = capture.str();
  EXPECT_EQ(ligne.rfind("premiers : liste1.txt a ete prolongee jusqu'a 26 nombres premiers (" +
                            essai::enUnites(static_cast<i64>(essai::texteListe(26).size())) +
                            "), pas au-dela : elle aurait atteint ",
                        0),
            0u)
      << ligne;
  EXPECT_NE(ligne.find(", et PREMIERS_TAILLE_MAX lui permet au plus 200 octets.\n"), std::string::npos) << ligne;
  EXPECT_EQ(ligne.find("n'a pas ete prolongee"), std::string::npos) << ligne;
}

TEST_F(Projets, refus_differe_dit_a_la_fin_de_la_question) {
  // An analysis of many numbers: a step refused, a later one that fits; the one line comes
  // at the end and tells the list as the analysis left it.
  Moyens max;
  max.tailleMax = 200;
  std::ostringstream capture;
  std::streambuf* ancien = std::cerr.rdbuf(capture.rdbuf());
  {
    Refus refus(true);
    refus.dire(jugerDernierEssai(DernierEssai::de(1009), max));
    EXPECT_EQ(capture.str(), "");
    FluxListe flux;
    etendreJusqua(flux, 101);
    reecrireEntete();
  }
  std::cerr.rdbuf(ancien);
  EXPECT_EQ(capture.str().rfind("premiers : liste1.txt a ete prolongee jusqu'a 26 nombres premiers", 0), 0u)
      << capture.str();
  EXPECT_EQ(capture.str().find('\n'), capture.str().size() - 1);
}

TEST_F(Projets, grande_croissance_dite_au_dela_de_64_Mio) {
  const i64 avant = np;
  np = 10000000;  // as if the question had grown the list to 10^7 primes
  EXPECT_EQ("premiers : " + ligneGrandeCroissance(avant),  // as written, the name first
            "premiers : liste1.txt est passee de 10 nombres premiers (" +
                essai::enUnites(static_cast<i64>(essai::texteListe(10).size())) + ") a 10000000 nombres premiers (" +
                essai::enUnites(tailleDesRangs(10000000)) + ").");
  // At most 64 MiB: nothing to say.
  EXPECT_EQ(ligneGrandeCroissance(np - 1000), "");
  EXPECT_EQ(ligneGrandeCroissance(np), "");
  np = avant;
}

TEST(Croissance, tailles_egales_une_fois_arrondies_suivies_de_leurs_octets) {
  // 104857610 and 104857600 bytes both write "100 Mio": the line would read as if the growth
  // fitted. Their bytes follow; sizes that the units tell apart stay as they are.
  using croissance::Debut;
  using croissance::Raison;
  EXPECT_EQ(croissance::refus(Debut::PasProlongee, {}, false, 104857610, 104857600, Raison::TailleMax),
            "liste1.txt n'a pas ete prolongee : elle aurait atteint au moins 100 Mio (104857610 octets), et "
            "PREMIERS_TAILLE_MAX lui permet au plus 100 Mio (104857600 octets).");
  EXPECT_EQ(croissance::refus(Debut::RienCalcule, {}, true, 209715200, 104857600, Raison::Place),
            "rien n'a ete calcule : liste1.txt aurait atteint 200 Mio, et la place disponible lui permet au plus "
            "100 Mio.");
}

}  // namespace
