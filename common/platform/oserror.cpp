/*
 * Turns a failed system call into an error value. osError asks sentinelOf for the condition behind
 * the number and describe for its text, each implemented per system, then adds the Hungarian label
 * of the operation. The text is for the user; the OsError record keeps the untranslated operation
 * and the number for code to test.
 */
#include "platform/oserror.h"

#include "errs/errs.h"
#include "platform/oserror_internal.h"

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
    // An operation without an entry is shown as it is, such as "getrandom" from RandomBytes.
    return op;
}

}  // namespace

errs::Error osError(const std::string& op, const std::string& path, int code) {
    errs::Error sentinel = sentinelOf(code);
    // On POSIX "open", "/x" and ENOENT give "/x: a rendszer nem találja a megadott fájlt
    // (megnyitás)".
    std::string text = path + ": " + describe(code) + " (" + opLabel(op) + ")";
    return errs::Record(OsError{op, path, code}, std::move(text), {sentinel});
}

}  // namespace platform
