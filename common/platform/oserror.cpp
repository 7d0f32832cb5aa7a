#include "platform/oserror.h"

#include <cerrno>
#include <cstring>

#include "errs/errs.h"

namespace platform {

namespace {

// The operation as the user reads it.
std::string opLabel(const std::string& op) {
    static const struct {
        const char* op;
        const char* label;
    } labels[] = {
        {"open", "megnyitás"},
        {"read", "olvasás"},
        {"write", "írás"},
        {"sync", "lemezre írás"},
        {"close", "lezárás"},
        {"truncate", "méretre vágás"},
        {"reserve", "helyfoglalás"},
        {"lock", "zárolás"},
        {"rename", "átnevezés"},
        {"remove", "törlés"},
        {"chmod", "jogosultság beállítása"},
        {"chown", "tulajdonos beállítása"},
        {"mkdir", "könyvtár létrehozása"},
        {"opendir", "könyvtár olvasása"},
        {"realpath", "útvonal feloldása"},
        {"createtemp", "ideiglenes fájl létrehozása"},
        {"stat", "állapot lekérdezése"},
        {"lstat", "állapot lekérdezése"},
        {"readlink", "hivatkozás olvasása"},
        {"getxattr", "jogosultságlista olvasása"},
        {"setxattr", "jogosultságlista írása"},
        {"removexattr", "jogosultságlista törlése"},
    };
    for (const auto& l : labels)
        if (op == l.op) return l.label;
    return op;
}

}  // namespace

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
        case EOPNOTSUPP: return "a fájlrendszer nem támogatja ezt a műveletet";
        case ESTALE: return "a fájlra mutató hivatkozás elavult";
        default: break;
    }
    const char* name = ::strerrorname_np(code);
    return errs::Sprintf("rendszerhiba (%s)", name ? std::string(name) : std::to_string(code));
}

errs::Error osError(const std::string& op, const std::string& path, int code) {
    errs::Error sentinel;
    switch (code) {
        case ENOENT:
        case ENOTDIR: sentinel = ErrNotExist; break;
        case EACCES:
        case EPERM: sentinel = ErrPermission; break;
        case EEXIST: sentinel = ErrExist; break;
        case EBUSY:
        case ETXTBSY: sentinel = ErrBusy; break;
        case ENOSPC:
        case EDQUOT: sentinel = ErrNoSpace; break;
        default: break;
    }
    std::string text = path + ": " + describe(code) + " (" + opLabel(op) + ")";
    return errs::Record(OsError{op, path, code}, std::move(text), {sentinel});
}

}  // namespace platform
