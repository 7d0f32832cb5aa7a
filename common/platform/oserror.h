// Errors of the operating system, as error values.
//
// Each carries the failed operation and path in its text and an OsError record
// with the system's error number; the common conditions wrap one of the
// sentinels below so that callers can test for them by identity.
#pragma once

#include <string>

#include "errs/errs.h"

namespace platform {

inline const errs::Error ErrNotExist = errs::Sentinel("a fájl nem létezik");
inline const errs::Error ErrExist = errs::Sentinel("a fájl már létezik");
inline const errs::Error ErrPermission = errs::Sentinel("hozzáférés megtagadva");
inline const errs::Error ErrBusy = errs::Sentinel("a fájlt egy másik folyamat használja");
inline const errs::Error ErrNoSpace = errs::Sentinel("nincs elég hely a lemezen");
// The file system (or the medium) takes no writes at all.
inline const errs::Error ErrReadOnlyFS = errs::Sentinel("csak olvasható fájlrendszer");

struct OsError {
    std::string op;
    std::string path;
    int code = 0;  // errno on POSIX, the GetLastError code on Windows
};

// The system's description of an error number, in Hungarian where we have one.
std::string describe(int code);

// "path: description (operation)", in Hungarian, wrapping the matching sentinel (if any) and carrying
// an OsError record.
errs::Error osError(const std::string& op, const std::string& path, int code);

}  // namespace platform
