/*
 * Reads file status and content on Windows. Status is taken from an opened handle rather than from
 * the path, with Stat and Lstat sharing one helper that differs by open flags and link reporting.
 */
#include "platform/file.h"
#include "platform/fs.h"
#include "platform/oserror.h"
#include "platform/win_internal.h"

namespace platform {

namespace {

errs::Result<FileInfo> statWith(const char* op, const std::string& path, DWORD flags, bool reportLinks) {
    auto wide = winPath(op, path);
    if (!wide.ok()) return wide.error();
    ScopedHandle h(openForQuery(wide.value(), flags));
    if (!h.valid()) return lastError(op, path);
    return handleInfo(h.get(), path, reportLinks);
}

}  // namespace

errs::Result<std::string> ReadFile(const std::string& path) {
    auto f = OpenFile(path, Access::Read);
    if (!f.ok()) return f.error();
    return f.value().ReadAll();
}

errs::Result<FileInfo> Stat(const std::string& path) { return statWith("stat", path, 0, false); }

errs::Result<FileInfo> Lstat(const std::string& path) {
    // The flag opens a symbolic link itself instead of its target.
    return statWith("lstat", path, FILE_FLAG_OPEN_REPARSE_POINT, true);
}

}  // namespace platform
