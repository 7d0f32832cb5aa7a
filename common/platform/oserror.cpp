#include "platform/oserror.h"

#include <cerrno>
#include <cstring>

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
        case EROFS: return "a fájlrendszer csak olvasható";
        case ENAMETOOLONG: return "a fájlnév túl hosszú";
        case ELOOP: return "túl sok szimbolikus hivatkozás";
        default: break;
    }
    return std::strerror(code);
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
        default: break;
    }
    std::string text = op + " " + path + ": " + describe(code);
    return errs::Record(OsError{op, path, code}, std::move(text), {sentinel});
}

}  // namespace platform
