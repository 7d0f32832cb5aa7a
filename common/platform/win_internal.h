// Shared by the Windows sources of the platform layer only.
//
// Paths are UTF-8 everywhere else and become UTF-16 at each call. File and
// WriteHandle keep a C runtime descriptor that owns the Windows handle
// (_open_osfhandle), so that their layout is the same on every system;
// handleOf gives the handle back.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "errs/errs.h"
#include "platform/fs.h"

namespace platform {

// UTF-8 to UTF-16; nullopt when text is not valid UTF-8 or holds a NUL.
std::optional<std::wstring> widen(std::string_view text);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view text);

// The UTF-16 form of a path for the file API. A path too long for the
// classic limit is made absolute and given the \\?\ (or \\?\UNC\) prefix,
// which lifts it. A path that is not UTF-8 fails with
// ERROR_NO_UNICODE_TRANSLATION, one with a NUL with ERROR_INVALID_NAME.
errs::Result<std::wstring> winPath(const std::string& op, const std::string& path);

// A path from the system without the \\?\ prefix it may carry (\\?\UNC\srv
// becomes \\srv).
std::string withoutLongPrefix(std::wstring_view path);

// The error of the last failed Windows call, for op on path.
errs::Error lastError(const std::string& op, const std::string& path);

// Opens path with access 0 (attributes only), sharing everything, directories
// included; flags are added to FILE_FLAG_BACKUP_SEMANTICS. INVALID_HANDLE_VALUE
// on failure, with the error left in GetLastError.
HANDLE openForQuery(const std::wstring& path, DWORD flags = 0);

// The status of an open handle; reparse points count as symbolic links only
// when asked (Lstat).
errs::Result<FileInfo> handleInfo(HANDLE h, const std::string& path, bool reportLinks);

// Whether the open file carries the read-only attribute.
bool isReadOnly(HANDLE h);

// A C runtime descriptor that owns h; -1 (and h closed) on failure.
int descriptorOf(HANDLE h);
HANDLE handleOf(int fd);
// Closes a descriptor from descriptorOf (and so its handle).
bool closeDescriptor(int fd);

// Closes a handle when it goes out of scope.
class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE h) : h_(h) {}
    ~ScopedHandle() {
        if (valid()) ::CloseHandle(h_);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }
    // Gives up ownership.
    HANDLE release() {
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h;
    }

private:
    HANDLE h_;
};

}  // namespace platform
