// The causes of failed system calls: French for every errno the program can meet on its
// files and outputs, the system's words only for the others, and the store's lines
// through the same table.
#include "base/causes.hpp"
#include "store/format/messages.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

using namespace premiers;

namespace {

struct Cause {
  int erreur;
  const char* texte;
};

// The texts that users and tests already know, and those the program now says instead of
// "Too many open files", "No such file or directory", "Input/output error".
const Cause connues[] = {
    {ENOSPC, "disque plein"},
    {EDQUOT, "quota disque atteint"},
    {EROFS, "systeme de fichiers en lecture seule"},
    {EACCES, "droits insuffisants"},
    {EPERM, "droits insuffisants"},
    {EFBIG, "limite de taille de fichier atteinte"},
    {EMFILE, "trop de fichiers ouverts"},
    {ENOENT, "fichier introuvable"},
    {EIO, "erreur d'entree-sortie du disque"},
};

TEST(Causes, textes_connus) {
  for (const Cause& c : connues) {
    SCOPED_TRACE(c.texte);
    EXPECT_EQ(causeErreur(c.erreur), c.texte);
  }
}

// Every errno that opening, reading, writing, mapping, locking or renaming a store file,
// or writing standard output, can give.
const int rencontrees[] = {ENOENT, EACCES, EPERM, EROFS, ENOSPC, EDQUOT, EFBIG, EMFILE, ENFILE,
                           ENOMEM, EIO, EBADF, EISDIR, ENOTDIR, ELOOP, ENAMETOOLONG, EBUSY, ETXTBSY,
                           EAGAIN, EWOULDBLOCK, EINTR, EPIPE, ENXIO, ENODEV, EOVERFLOW, EINVAL,
                           ESTALE, ENOLCK, EXDEV, EEXIST, ENOTEMPTY};

TEST(Causes, en_francais_pour_chaque_erreur_rencontree) {
  for (int e : rencontrees) {
    SCOPED_TRACE(std::string("errno ") + std::to_string(e) + " (" + std::strerror(e) + ")");
    const std::string cause = causeErreur(e);
    EXPECT_NE(cause, std::strerror(e));
    // Like every text of the program: lower case words, no accent, no final full stop
    // (the cause goes between parentheses inside a line).
    ASSERT_FALSE(cause.empty());
    EXPECT_TRUE(cause[0] >= 'a' && cause[0] <= 'z') << cause;
    EXPECT_NE(cause.back(), '.');
    for (char c : cause) EXPECT_TRUE(c >= ' ' && c <= '~') << cause;
  }
  // Two errors the table tells apart.
  EXPECT_NE(causeErreur(EMFILE), causeErreur(ENFILE));
  EXPECT_NE(causeErreur(EEXIST), causeErreur(ENOTEMPTY));
  // No "Success" inside a French line for a failure whose errno was lost.
  EXPECT_NE(causeErreur(0), std::strerror(0));
}

TEST(Causes, mots_du_systeme_hors_de_la_table) {
  // Errors no file or output gives: said as the system says them.
  for (int e : {ECHILD, EDOM, ERANGE, ESRCH}) {
    SCOPED_TRACE(e);
    EXPECT_EQ(causeErreur(e), std::strerror(e));
  }
}

TEST(Causes, les_lignes_du_stock_par_la_meme_table) {
  EXPECT_EQ(ecritureImpossible("liste1.txt", EMFILE), "ecriture impossible dans liste1.txt (trop de fichiers ouverts)");
  EXPECT_EQ(ecritureImpossible("NN1.txt", EIO), "ecriture impossible dans NN1.txt (erreur d'entree-sortie du disque)");
  for (int e = 0; e < 134; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(ecritureImpossible("liste1.txt", e), "ecriture impossible dans liste1.txt (" + causeErreur(e) + ")");
  }
}

}  // namespace
