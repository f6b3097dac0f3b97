/// @file  sceau.cpp
/// @brief The seal's file: one line of decimals, "premiers-sceau 1 dev ino size mtime
///        mtime_ns ctime ctime_ns", written and compared without library calls (the
///        interruption handler seals the list it leaves).
#include "store/fichiers/sceau.hpp"

#include "store/format/enregistrement.hpp"
#include "store/fichiers/ouverture.hpp"
#include "store/fichiers/liste_entete.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace premiers {

const char* const cheminSceau = "./.premiers-sceau";

namespace {

constexpr char entete[] = "premiers-sceau 1";
constexpr int nbChamps = 7;

bool etat(int fd, std::uint64_t (&champs)[nbChamps]) noexcept {
  struct stat st;
  if (fd >= 0 ? ::fstat(fd, &st) != 0 : ::stat(cheminListe, &st) != 0) return false;
  if (!S_ISREG(st.st_mode) || st.st_size < 0 || st.st_mtim.tv_sec < 0 || st.st_ctim.tv_sec < 0)
    return false;
  champs[0] = static_cast<std::uint64_t>(st.st_dev);
  champs[1] = static_cast<std::uint64_t>(st.st_ino);
  champs[2] = static_cast<std::uint64_t>(st.st_size);
  champs[3] = static_cast<std::uint64_t>(st.st_mtim.tv_sec);
  champs[4] = static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
  champs[5] = static_cast<std::uint64_t>(st.st_ctim.tv_sec);
  champs[6] = static_cast<std::uint64_t>(st.st_ctim.tv_nsec);
  return true;
}


// The seal's line for these fields; its length.
constexpr std::size_t ligneMax = sizeof entete + nbChamps * 21 + 2;
std::size_t ligne(const std::uint64_t (&champs)[nbChamps], char (&texte)[ligneMax]) {
  char* d = texte;
  std::memcpy(d, entete, sizeof entete - 1);
  d += sizeof entete - 1;
  for (std::uint64_t c : champs) {
    *d++ = ' ';
    d = ecrireNaturel(d, c);
  }
  *d++ = '\n';
  return static_cast<std::size_t>(d - texte);
}

bool memeEtat(const std::uint64_t (&a)[nbChamps], const std::uint64_t (&b)[nbChamps]) noexcept {
  return std::memcmp(a, b, sizeof a) == 0;
}

std::uint64_t notes[nbChamps];  // the list as this program last left it
bool note = false;              // notes holds it
bool douteux = false;           // someone else changed the list during this run
std::uint64_t scelle[nbChamps]; // what the seal's file holds, as this run found or wrote it
bool scelleConnu = false;       // scelle holds it

}  // namespace

void faireConfiance() noexcept {
  douteux = false;
  note = etat(-1, notes);
}

void confronterListe() noexcept {
  std::uint64_t champs[nbChamps];
  if (!note || !etat(-1, champs) || !memeEtat(champs, notes)) douteux = true;
}

void avantEcriture() noexcept { confronterListe(); }

void apresEcriture() noexcept {
  if (!douteux) note = etat(-1, notes);
}

bool sceller(int fdListe) noexcept {
  std::uint64_t champs[nbChamps];
  if (!etat(fdListe, champs)) return false;
  // Only the list this program left: a change by someone else is never vouched for.
  if (douteux || !note || !memeEtat(champs, notes)) {
    briserSceau();
    return false;
  }
  // The seal already says so: nothing to write (a quit after questions that only read).
  if (scelleConnu && memeEtat(champs, scelle)) return true;
  char texte[ligneMax];
  const std::size_t l = ligne(champs, texte);
  scelleConnu = remplacerFichier(cheminSceau, texte, l);
  if (scelleConnu) std::memcpy(scelle, champs, sizeof scelle);
  return scelleConnu;
}

bool sceauIntact(int fdListe) noexcept {
  // What this run knows of the seal's file follows what it holds now.
  scelleConnu = false;
  std::uint64_t champs[nbChamps];
  if (!etat(fdListe, champs)) return false;
  int fd = -1;
  if (ouvrirRegulier(cheminSceau, O_RDONLY, fd) != Ouverture::Ouvert) return false;
  char lu[256];
  std::size_t n = 0;
  for (;;) {
    ssize_t lus = ::read(fd, lu + n, sizeof lu - n);
    if (lus < 0 && errno == EINTR) continue;
    if (lus <= 0) break;
    n += static_cast<std::size_t>(lus);
    if (n == sizeof lu) break;
  }
  ::close(fd);
  // The exact line this program writes, nothing else.
  char attendu[ligneMax];
  const std::size_t l = ligne(champs, attendu);
  scelleConnu = n == l && std::memcmp(lu, attendu, l) == 0;
  if (scelleConnu) std::memcpy(scelle, champs, sizeof scelle);
  return scelleConnu;
}

void briserSceau() noexcept {
  scelleConnu = false;
  ::unlink(cheminSceau);
}

}  // namespace premiers
