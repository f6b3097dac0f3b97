/// @file  adresse.cpp
/// @brief Checked reads of a record at a rank's offset, and the binary search over them.
#include "store/lecture/adresse.hpp"

#include "state/etat.hpp"

namespace premiers {

i64 lireRang(FluxListe& flux, i64 rang) {
  i64 debut = decalageDeRang(rang);
  i64 largeur = decalageDeRang(rang + 1) - debut;  // digits + the space
  char tampon[24];
  if (largeur > chiffresMax + 1 || flux.lire(debut, tampon, static_cast<std::size_t>(largeur)) !=
                                       static_cast<std::size_t>(largeur))
    stockEndommage(dommage::listePlusCourte);
  const Enregistrement e = lireEnregistrement(tampon, tampon + largeur);
  if (e.etat != Enregistrement::Etat::Entier || e.fin != tampon + largeur)
    stockEndommage(dommage::entreeInattendue(rang));
  return e.valeur;
}

i64 premierRangAuMoins(FluxListe& flux, i64 borne) {
  // Invariant: the prime of rank bas is below borne (bas = 0: none), that of rank haut is
  // at least borne (haut = np + 1: none). Probes must lie strictly between their brackets.
  i64 bas = 0, haut = np + 1;
  i64 valBas = 0, valHaut = INT64_MAX;
  while (haut - bas > 1) {
    i64 milieu = bas + (haut - bas) / 2;
    i64 p = lireRang(flux, milieu);
    if (p <= valBas || p >= valHaut) stockEndommage(dommage::entreeInattendue(milieu));
    if (p < borne) {
      bas = milieu;
      valBas = p;
    } else {
      haut = milieu;
      valHaut = p;
    }
  }
  return haut;
}

}  // namespace premiers
