/// @file  causes.cpp
/// @brief The French causes of the errno values met on files, outputs and processes.
#include "base/causes.hpp"

#include <cerrno>
#include <cstring>

namespace premiers {

namespace {

// Turns an errno value into a short French cause, through a switch that returns string literals,
// so nothing is allocated or freed here. A value without a case gives a null pointer, which
// causeErreur takes as the signal to ask the C library for its own text. No state is kept between
// calls.
const char* enFrancais(int erreur) {
  switch (erreur) {
    // Without this case, 0 would reach strerror, whose text for it speaks of success.
    case 0: return "cause inconnue";
    // Absent or unreachable.
    case ENOENT: return "fichier introuvable";
    case ENOTDIR: return "un element du chemin n'est pas un repertoire";
    case EISDIR: return "c'est un repertoire";
    // open with O_NOFOLLOW also gives ELOOP when the last component is a symbolic link, hence the
    // two causes in one text.
    case ELOOP: return "trop de liens symboliques, ou lien symbolique refuse";
    case ENAMETOOLONG: return "nom de fichier trop long";
    case ENXIO: return "peripherique ou adresse introuvable";
    case ENODEV: return "peripherique introuvable";
    case ESTALE: return "fichier reseau devenu invalide";
    // Rights.
    case EACCES:
    case EPERM: return "droits insuffisants";
    case EROFS: return "systeme de fichiers en lecture seule";
    // Room and limits.
    case ENOSPC: return "disque plein";
    case EDQUOT: return "quota disque atteint";
    case EFBIG: return "limite de taille de fichier atteinte";
    case EOVERFLOW: return "taille ou position trop grande";
    case EMFILE: return "trop de fichiers ouverts";
    case ENFILE: return "trop de fichiers ouverts sur le systeme";
    case ENOMEM: return "memoire insuffisante";
    case ENOLCK: return "plus de verrou disponible";
    case EMLINK: return "trop de liens";
    // The device or the file at work.
    case EIO: return "erreur d'entree-sortie du disque";
    case EBUSY: return "fichier ou peripherique occupe";
    case ETXTBSY: return "fichier en cours d'execution";
    case EAGAIN: return "ressource momentanement indisponible";
#if EWOULDBLOCK != EAGAIN
    // Where both names have one value, as on Linux, a second label would be a duplicate case and
    // would not compile.
    case EWOULDBLOCK: return "ressource momentanement indisponible";
#endif
    case EINTR: return "appel interrompu par un signal";
    // Descriptors and the kind of file behind them.
    case EBADF: return "descripteur de fichier ferme ou invalide";
    case EPIPE: return "tube ferme par son lecteur";
    case ESPIPE: return "position impossible sur un tube ou un terminal";
    case ENOTTY: return "ce n'est pas un terminal";
    case EINVAL: return "argument invalide";
    case EOPNOTSUPP: return "operation non prise en charge";
#if ENOTSUP != EOPNOTSUPP
    // Guarded for the same reason: Linux gives both names the same number.
    case ENOTSUP: return "operation non prise en charge";
#endif
    case ECONNRESET: return "connexion coupee par l'autre bout";
    case ETIMEDOUT: return "delai depasse";
    // Names in a directory.
    case EEXIST: return "le fichier existe deja";
    case ENOTEMPTY: return "repertoire non vide";
    case EXDEV: return "systemes de fichiers differents";
    default: return nullptr;
  }
}

}  // namespace

// The errno comes in by value: save it before any call that may change it, such as a close or a
// write.
std::string causeErreur(int erreur) {
  if (const char* texte = enFrancais(erreur)) return texte;
  // strerror may reuse its buffer at a later call; the returned string holds its own copy.
  return std::strerror(erreur);
}

}  // namespace premiers
