/*
 * Stands between the platform layer's UTF-8 paths and descriptors and the UTF-16 paths and handles
 * of Windows. A path passes through winPath, which uses widen and adds the long prefix where
 * needed; openForQuery can then open it, and handleInfo turns the open handle's attributes into a
 * FileInfo. Failed Windows calls become errors through lastError, which reads the thread's last
 * error code, so it has to run before another call can replace it.
 */
#include "platform/win_internal.h"

#include <fcntl.h>
#include <io.h>

#include "platform/oserror.h"

namespace platform {

namespace {

// Paths this long are given the long-path prefix; CreateDirectoryW already
// stops at MAX_PATH less room for an 8.3 name.
constexpr size_t kLongPath = MAX_PATH - 12;

// FILETIME counts 100 ns steps from 1601; the rest of the system counts
// nanoseconds from 1970.
constexpr int64_t kEpochDifference = 116444736000000000LL;

// The difference is taken off in ticks, before scaling: 10000000 ticks past it are one second and
// give 1000000000.
int64_t unixNanos(const FILETIME& ft) {
    int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    return (ticks - kEpochDifference) * 100;
}

bool isLinkTag(DWORD tag) { return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT; }

}  // namespace

std::optional<std::wstring> widen(std::string_view text) {
    // The file calls get the text through c_str(), which would end it at the first NUL.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    // A length of 0 makes MultiByteToWideChar fail, so empty text has to be answered first.
    if (text.empty()) return std::wstring();
    int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr,
                                  0);
    if (n <= 0) return std::nullopt;
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string narrow(std::wstring_view text) {
    if (text.empty()) return {};
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                  nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                              nullptr);
    return out;
}

errs::Result<std::wstring> winPath(const std::string& op, const std::string& path) {
    // Looked for before widen, whose nullopt would not tell a NUL from bad UTF-8.
    if (path.find('\0') != std::string::npos) return osError(op, path, ERROR_INVALID_NAME);
    auto wide = widen(path);
    if (!wide) return osError(op, path, ERROR_NO_UNICODE_TRANSLATION);
    std::wstring& w = *wide;
    // With MAX_PATH at 260 the limit is 248: a path of 247 units passes unchanged, one of 248 gets
    // the prefix.
    if (w.size() < kLongPath || w.starts_with(L"\\\\?\\")) return std::move(w);
    // The prefix switches off every normalisation: the path must be absolute,
    // with backslashes only and no "." or "..", which GetFullPathNameW does.
    DWORD n = ::GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
    if (n == 0) return lastError(op, path);
    // The measuring call counts the closing NUL, the filling one does not, so the resize below
    // drops it.
    std::wstring full(n, L'\0');
    n = ::GetFullPathNameW(w.c_str(), n, full.data(), nullptr);
    if (n == 0) return lastError(op, path);
    full.resize(n);
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
    // \\srv\share becomes \\?\UNC\srv\share: the two leading backslashes go.
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::string withoutLongPrefix(std::wstring_view path) {
    if (path.starts_with(L"\\\\?\\UNC\\")) return "\\\\" + narrow(path.substr(8));
    if (path.starts_with(L"\\\\?\\")) path.remove_prefix(4);
    return narrow(path);
}

errs::Error lastError(const std::string& op, const std::string& path) {
    return osError(op, path, static_cast<int>(::GetLastError()));
}

HANDLE openForQuery(const std::wstring& path, DWORD flags) {
    return ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

errs::Result<FileInfo> handleInfo(HANDLE h, const std::string& path, bool reportLinks) {
    BY_HANDLE_FILE_INFORMATION bh{};
    if (!::GetFileInformationByHandle(h, &bh)) return lastError("stat", path);
    FileInfo fi;
    fi.isDir = (bh.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (reportLinks && (bh.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) && isLinkTag(tag.ReparseTag)) {
            fi.isSymlink = true;
            // A link to a directory carries the directory attribute too; clearing isDir keeps the
            // two flags from both being set.
            fi.isDir = false;
        }
    }
    fi.isRegular = !fi.isDir && !fi.isSymlink && ::GetFileType(h) == FILE_TYPE_DISK;
    const bool readOnly = (bh.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    fi.mode = fi.isDir ? (readOnly ? 0555 : 0777) : (readOnly ? 0444 : 0666);
    // The halves join as high times 2^32 plus low: high 1 and low 5 make 4294967301.
    fi.size = (static_cast<uint64_t>(bh.nFileSizeHigh) << 32) | bh.nFileSizeLow;
    fi.links = bh.nNumberOfLinks;
    fi.mtimeNanos = unixNanos(bh.ftLastWriteTime);
    fi.device = bh.dwVolumeSerialNumber;
    fi.inode = (static_cast<uint64_t>(bh.nFileIndexHigh) << 32) | bh.nFileIndexLow;
    return fi;
}

bool isReadOnly(HANDLE h) {
    FILE_BASIC_INFO info{};
    return ::GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info) &&
           (info.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

int descriptorOf(HANDLE h) {
    int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
    // h is taken over either way, so the caller must not close it after a failure.
    if (fd < 0) ::CloseHandle(h);
    return fd;
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

bool closeDescriptor(int fd) { return ::_close(fd) == 0; }

}  // namespace platform
