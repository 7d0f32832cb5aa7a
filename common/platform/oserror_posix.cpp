/*
 * Gives errno values their Hungarian text and their sentinel, the two halves that osError puts
 * together. The two switches are independent: describe tells more cases apart than sentinelOf, so
 * a number may have a text of its own and still match no sentinel, as EAGAIN does.
 */
#include <cerrno>
#include <cstring>

#include "platform/oserror.h"
#include "platform/oserror_internal.h"

namespace platform {

std::string describe(int code) {
    switch (code) {
        case ENOENT: return "a rendszer nem találja a megadott fájlt";
        case ENOTDIR: return "a rendszer nem találja a megadott elérési utat";
        case EACCES:
        case EPERM: return "hozzáférés megtagadva";
        case EEXIST: return "a fájl már létezik";
        case EISDIR: return "ez egy könyvtár";
        case EBUSY:
        case ETXTBSY: return "a fájlt egy másik folyamat használja";
        case ENOSPC: return "nincs elég hely a lemezen";
        case EDQUOT: return "elfogyott a lemezkvóta";
        case EFBIG: return "a fájl túl nagy";
        case EROFS: return "a fájlrendszer csak olvasható";
        case ENAMETOOLONG: return "a fájlnév túl hosszú";
        case ELOOP: return "túl sok szimbolikus hivatkozás";
        case EIO: return "be- és kiviteli hiba";
        case EINVAL: return "érvénytelen művelet ezen a fájlon";
        case ENXIO:
        case ENODEV: return "nincs ilyen eszköz";
        case EMFILE:
        case ENFILE: return "túl sok megnyitott fájl";
        case ENOMEM: return "nincs elég memória";
        case EAGAIN: return "az erőforrás átmenetileg nem érhető el";
        case EXDEV: return "a fájl nem helyezhető át másik fájlrendszerre";
        case ENOTEMPTY: return "a könyvtár nem üres";
        // On Linux ENOTSUP has the same value, so it is covered here; a case of its own would not
        // compile there.
        case EOPNOTSUPP: return "a fájlrendszer nem támogatja ezt a műveletet";
        case ESTALE: return "a fájlra mutató hivatkozás elavult";
        default: break;
    }
    // Gives the symbolic name, which does not depend on the locale, or null for an unknown number:
    // EPIPE ends as "rendszerhiba (EPIPE)", an unknown 99999 as "rendszerhiba (99999)".
    const char* name = ::strerrorname_np(code);
    return errs::Sprintf("rendszerhiba (%s)", name ? std::string(name) : std::to_string(code));
}

errs::Error sentinelOf(int code) {
    errs::Error sentinel;
    switch (code) {
        case ENOENT:
        // ENOTDIR means that a component before the last is no directory, so nothing can exist at
        // that path.
        case ENOTDIR: sentinel = ErrNotExist; break;
        case EACCES:
        case EPERM: sentinel = ErrPermission; break;
        case EEXIST: sentinel = ErrExist; break;
        case EBUSY:
        case ETXTBSY: sentinel = ErrBusy; break;
        case ENOSPC:
        // A used-up quota counts as a full disk for callers; only the text differs.
        case EDQUOT: sentinel = ErrNoSpace; break;
        case EROFS: sentinel = ErrReadOnlyFS; break;
        default: break;
    }
    return sentinel;
}

}  // namespace platform
