// The check of the header against the end of the list, done before a calculation extends it.
#include "state/etat.hpp"
#include "store/croissance/stock.hpp"
#include "store/lecture/memoire.hpp"
#include "support/fixtures.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

using namespace premiers;

namespace {

// Checks that verifierFinListe accepts a list only when its end agrees with np and Npremnp, and
// throws erreur_stock otherwise. Each case writes liste1.txt, sets the two globals directly and
// opens a FluxListe on the result; NN1.txt plays no part.
class VerificationStock : public essai::ExecutionNeuve {
 protected:
  essai::RepertoireTemp dir_;
};

TEST_F(VerificationStock, fin_de_liste_comparee_a_l_entete) {
  const std::string longue = essai::texteListe(3000);  // ends "27449 "
  // Matching the last bytes is not enough: "11 " also ends with "1 ". Nor is a true last prime:
  // with "5 " cut out, 27449 closes a list of 2999 entries although its rank is 3000.
  struct {
    const char* nom;
    std::string liste;
    i64 np, dernier;
    bool conforme;
  } table[] = {
      {"frais", "2 3 ", 2, 3, true},
      {"cinq", "2 3 5 7 11 ", 5, 11, true},
      {"longue", longue, 3000, 27449, true},
      {"dernier_suffixe_d_un_autre", "2 3 5 7 11 ", 5, 1, false},
      {"plus_longue", "2 3 5 7 11 13 ", 5, 11, false},
      {"plus_courte", "2 3 5 7 ", 5, 11, false},
      {"sans_espace_final", "2 3 5 7 11", 5, 11, false},
      {"vide", "", 2, 3, false},
      {"entete_trop_petit", "2 3 ", 1, 2, false},
      {"grand_nombre", "2 3 9223372036854775783 ", 3, 9223372036854775783, false},  // not rank 3
      {"entree_du_milieu_perdue", longue.substr(0, 4) + longue.substr(6), 2999, 27449, false},
      {"dernier_mal_forme", "2 3 5 7 011 ", 5, 11, false},
  };
  for (auto& e : table) {
    SCOPED_TRACE(e.nom);
    essai::ecrireFichier("liste1.txt", e.liste);
    np = e.np;
    Npremnp = e.dernier;
    FluxListe flux(FluxListe::Mode::Consultation);
    if (e.conforme) EXPECT_NO_THROW(verifierFinListe(flux));
    else EXPECT_THROW(verifierFinListe(flux), erreur_stock);
  }
}

TEST_F(VerificationStock, voit_les_ajouts_pas_encore_ecrits) {
  essai::ecrireFichier("liste1.txt", "2 3 ");
  FluxListe flux;
  flux.ajouter(5);
  // ajouter leaves the header globals to the caller, so they are brought up to date here before
  // the check.
  np = 3;
  Npremnp = 5;
  EXPECT_NO_THROW(verifierFinListe(flux));
}

}  // namespace
