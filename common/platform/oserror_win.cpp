/*
 * Gives Windows error codes their Hungarian text and their sentinel, so that callers of osError
 * can test for the same conditions as on POSIX. Both functions switch over the same codes
 * separately: a code added to describe alone gets a readable message but stays invisible to tests
 * by sentinel, while one added to sentinelOf alone is matched but shown only as a number.
 */
#include "platform/oserror.h"
#include "platform/oserror_internal.h"
#include "platform/win_internal.h"

namespace platform {

namespace {

// Not named in every set of Windows headers.
constexpr int kDiskQuotaExceeded = 1295;

}  // namespace

std::string describe(int code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND: return "a rendszer nem találja a megadott fájlt";
        // A missing directory, drive, server or share is described as a path not found, apart from
        // a missing file; sentinelOf joins them all under ErrNotExist.
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: return "a rendszer nem találja a megadott elérési utat";
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD: return "hozzáférés megtagadva";
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return "a fájl már létezik";
        case ERROR_DIRECTORY: return "a könyvtárnév érvénytelen";
        case ERROR_SHARING_VIOLATION: return "a fájlt egy másik folyamat használja";
        // Only a byte range is locked here, while a sharing violation concerns the whole open; the
        // texts differ, but both lead to ErrBusy.
        case ERROR_LOCK_VIOLATION: return "a fájl egy részét egy másik folyamat zárolja";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return "nincs elég hely a lemezen";
        case kDiskQuotaExceeded: return "elfogyott a lemezkvóta";
        case ERROR_FILE_TOO_LARGE: return "a fájl túl nagy";
        case ERROR_WRITE_PROTECT: return "a lemez írásvédett";
        case ERROR_FILENAME_EXCED_RANGE: return "a fájlnév túl hosszú";
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME: return "a fájlnév, a könyvtárnév vagy a kötetcímke szintaxisa helytelen";
        case ERROR_CANT_RESOLVE_FILENAME: return "túl sok szimbolikus hivatkozás";
        case ERROR_CRC:
        case ERROR_IO_DEVICE: return "be- és kiviteli hiba";
        case ERROR_INVALID_FUNCTION:
        case ERROR_INVALID_PARAMETER: return "érvénytelen művelet ezen a fájlon";
        case ERROR_NOT_READY: return "az eszköz nem áll készen";
        case ERROR_TOO_MANY_OPEN_FILES: return "túl sok megnyitott fájl";
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return "nincs elég memória";
        case ERROR_NOT_SAME_DEVICE: return "a fájl nem helyezhető át másik meghajtóra";
        case ERROR_DIR_NOT_EMPTY: return "a könyvtár nem üres";
        case ERROR_NOT_SUPPORTED: return "a fájlrendszer nem támogatja ezt a műveletet";
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA: return "a csővezeték másik vége lezárult";
        case ERROR_INVALID_HANDLE: return "érvénytelen leíró";
        case ERROR_MORE_DATA: return "több adat áll rendelkezésre, mint amennyi elfér";
        case ERROR_NO_UNICODE_TRANSLATION: return "az útvonal nem érvényes UTF-8 szöveg";
        default: break;
    }
    // The number is shown in decimal, so code 1450 reads "rendszerhiba (Windows-hibakód: 1450)".
    return errs::Sprintf("rendszerhiba (Windows-hibakód: %d)", code);
}

errs::Error sentinelOf(int code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: return ErrNotExist;
        // Windows also reports ERROR_ACCESS_DENIED for things other than missing rights, such as
        // opening a directory as a plain file, so ErrPermission alone does not prove a rights
        // problem.
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD: return ErrPermission;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return ErrExist;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return ErrBusy;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case kDiskQuotaExceeded: return ErrNoSpace;
        case ERROR_WRITE_PROTECT: return ErrReadOnlyFS;
        // An empty error stands for no matching condition; the caller still has the code in the
        // OsError record.
        default: return {};
    }
}

}  // namespace platform
