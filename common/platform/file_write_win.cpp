#include <algorithm>
#include <random>
#include <vector>

#include "platform/file_write.h"
#include "platform/fs.h"
#include "platform/oserror.h"
#include "platform/win_internal.h"

namespace platform {

errs::Error WriteHandle::Truncate() {
    if (fd_.get() < 0) return osError("truncate", path_, ERROR_INVALID_HANDLE);
    FILE_END_OF_FILE_INFO info{};
    if (!::SetFileInformationByHandle(handleOf(fd_.get()), FileEndOfFileInfo, &info, sizeof info))
        return lastError("truncate", path_);
    return {};
}

errs::Error WriteHandle::Write(std::string_view data) {
    if (fd_.get() < 0) return osError("write", path_, ERROR_INVALID_HANDLE);
    while (!data.empty()) {
        DWORD want = static_cast<DWORD>(std::min<size_t>(data.size(), DWORD{1} << 30));
        DWORD put = 0;
        if (!::WriteFile(handleOf(fd_.get()), data.data(), want, &put, nullptr)) return lastError("write", path_);
        data.remove_prefix(put);
    }
    return {};
}

errs::Error WriteHandle::Sync() {
    if (fd_.get() < 0) return osError("sync", path_, ERROR_INVALID_HANDLE);
    if (!::FlushFileBuffers(handleOf(fd_.get()))) return lastError("sync", path_);
    return {};
}

errs::Error WriteHandle::Close() {
    if (fd_.get() < 0) return osError("close", path_, ERROR_INVALID_HANDLE);
    int fd = fd_.release();
    if (!closeDescriptor(fd)) return osError("close", path_, ERROR_INVALID_HANDLE);
    return {};
}

bool IsReadOnlyMode(uint32_t mode) { return (mode & 0222) == 0; }

// Windows keeps no permission bits; the read-only attribute stands for them.
errs::Error WriteHandle::Chmod(uint32_t perm) const { return platform::Chmod(path_, perm); }

errs::Result<FileInfo> WriteHandle::Info() const { return handleInfo(handleOf(fd_.get()), path_, false); }

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Permission bits without a write bit stand for the read-only attribute.
DWORD attributesFor(uint32_t perm) {
    return IsReadOnlyMode(perm & 0777) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

// A write handle as a WriteHandle; only regular files are kept, and a
// read-only one is refused even where the system let it open (a privileged
// user on some systems).
errs::Result<WriteHandle> adopt(ScopedHandle& h, const std::string& path) {
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) return osError("open", path, ERROR_INVALID_FUNCTION);
    if (isReadOnly(h.get())) return osError("open", path, ERROR_ACCESS_DENIED);
    int fd = descriptorOf(h.release());
    if (fd < 0) return osError("open", path, ERROR_TOO_MANY_OPEN_FILES);
    return WriteHandle(fd, path);
}

errs::Error setReadOnly(const std::wstring& wide, const std::string& path, bool readOnly) {
    DWORD attrs = ::GetFileAttributesW(wide.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return lastError("chmod", path);
    DWORD wanted = readOnly ? (attrs | FILE_ATTRIBUTE_READONLY) : (attrs & ~DWORD{FILE_ATTRIBUTE_READONLY});
    if (wanted == attrs) return {};
    if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileAttributesW(wide.c_str(), wanted)) return lastError("chmod", path);
    return {};
}

bool isSep(char c) { return c == '/' || c == '\\'; }

// The parent of a path; "" when there is none to create (a drive's root, the
// share of a UNC path, or a bare name).
std::string parentOf(const std::string& p) {
    size_t sep = p.find_last_of("/\\");
    if (sep == std::string::npos) return {};
    size_t end = sep;
    while (end > 0 && isSep(p[end - 1])) --end;
    if (end == 0) return {};
    std::string parent = p.substr(0, end);
    if (parent.size() == 2 && parent[1] == ':') return {};
    return parent;
}

}  // namespace

errs::Result<WriteHandle> OpenExistingForWrite(const std::string& path) {
    auto wide = winPath("open", path);
    if (!wide.ok()) return wide.error();
    // A read-only file refuses the write access itself.
    ScopedHandle h(::CreateFileW(wide.value().c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) return lastError("open", path);
    return adopt(h, path);
}

errs::Result<WriteHandle> OpenForOverwrite(const std::string& path, uint32_t perm) {
    auto wide = winPath("open", path);
    if (!wide.ok()) return wide.error();
    // The link itself is opened, so that it can be refused rather than
    // followed; a read-only file refuses the write access before any byte is
    // cut.
    ScopedHandle h(::CreateFileW(wide.value().c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                                 attributesFor(perm) | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h.valid()) return lastError("open", path);
    BY_HANDLE_FILE_INFORMATION bh{};
    if (!::GetFileInformationByHandle(h.get(), &bh)) return lastError("open", path);
    if (bh.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return osError("open", path, ERROR_CANT_RESOLVE_FILENAME);
    auto opened = adopt(h, path);
    if (!opened.ok()) return opened.error();
    if (auto err = opened.value().Truncate()) return err;
    return opened;
}

errs::Result<TempFile> CreateTemp(const std::string& dir, const std::string& prefix, const std::string& suffix) {
    std::random_device seed;
    std::mt19937 rng(seed());
    const std::string base =
        (dir.empty() ? std::string(".") : dir) + (!dir.empty() && isSep(dir.back()) ? "" : "\\");
    DWORD code = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 10000; ++attempt) {
        std::string name = base + prefix + std::to_string(rng()) + suffix;
        auto wide = winPath("createtemp", name);
        if (!wide.ok()) return wide.error();
        ScopedHandle h(::CreateFileW(wide.value().c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (h.valid()) {
            auto opened = adopt(h, name);
            if (!opened.ok()) return opened.error();
            return TempFile{std::move(opened.value()), name, name.substr(base.size())};
        }
        code = ::GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) break;
    }
    return osError("createtemp", base + prefix + "*" + suffix, static_cast<int>(code));
}

errs::Error Rename(const std::string& from, const std::string& to) {
    auto wfrom = winPath("rename", from);
    if (!wfrom.ok()) return wfrom.error();
    auto wto = winPath("rename", to);
    if (!wto.ok()) return wto.error();
    if (::MoveFileExW(wfrom.value().c_str(), wto.value().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    auto err = lastError("rename", from + " " + to);
    // A target that a scanner or an indexer holds open is refused as access
    // denied as often as a sharing violation: both are worth waiting out.
    if (errs::As<OsError>(err)->code == ERROR_ACCESS_DENIED) return errs::Wrap(err.text(), {err, ErrBusy});
    return err;
}

errs::Error RenameNoReplace(const std::string& from, const std::string& to) {
    auto wfrom = winPath("rename", from);
    if (!wfrom.ok()) return wfrom.error();
    auto wto = winPath("rename", to);
    if (!wto.ok()) return wto.error();
    if (::MoveFileExW(wfrom.value().c_str(), wto.value().c_str(), MOVEFILE_WRITE_THROUGH)) return {};
    return lastError("rename", from + " " + to);
}

errs::Error Remove(const std::string& path) {
    auto wide = winPath("remove", path);
    if (!wide.ok()) return wide.error();
    if (::DeleteFileW(wide.value().c_str())) return {};
    auto err = lastError("remove", path);
    // A read-only file is removed all the same, as the directory's rights
    // decide elsewhere.
    DWORD attrs = ::GetFileAttributesW(wide.value().c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_READONLY) || (attrs & FILE_ATTRIBUTE_DIRECTORY))
        return err;
    if (setReadOnly(wide.value(), path, false)) return err;
    if (::DeleteFileW(wide.value().c_str())) return {};
    err = lastError("remove", path);
    (void)setReadOnly(wide.value(), path, true);
    return err;
}

// Windows keeps no permission bits: a write bit for anyone clears the
// read-only attribute, none sets it.
errs::Error Chmod(const std::string& path, uint32_t perm) {
    auto wide = winPath("chmod", path);
    if (!wide.ok()) return wide.error();
    return setReadOnly(wide.value(), path, IsReadOnlyMode(perm & 0777));
}

errs::Error MkdirAll(const std::string& path, uint32_t) {
    std::string p = path;
    while (p.size() > 1 && isSep(p.back()) && !(p.size() == 3 && p[1] == ':')) p.pop_back();
    // Walk up to the first existing ancestor, then create downwards.
    std::vector<std::string> missing;
    while (!p.empty()) {
        auto info = Stat(p);
        if (info.ok()) {
            // A file where a folder should be: the path cannot be found.
            if (!info.value().isDir) return osError("mkdir", p, ERROR_PATH_NOT_FOUND);
            break;
        }
        if (!errs::Is(info.error(), ErrNotExist)) return osError("mkdir", p, errs::As<OsError>(info.error())->code);
        missing.push_back(p);
        p = parentOf(p);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        auto wide = winPath("mkdir", *it);
        if (!wide.ok()) return wide.error();
        if (::CreateDirectoryW(wide.value().c_str(), nullptr)) continue;
        auto err = lastError("mkdir", *it);
        auto info = Stat(*it);
        if (errs::Is(err, ErrExist) && info.ok() && info.value().isDir) continue;
        return err;
    }
    return {};
}

errs::Result<std::string> RealPath(const std::string& path) {
    auto wide = winPath("realpath", path);
    if (!wide.ok()) return wide.error();
    ScopedHandle h(openForQuery(wide.value()));
    if (!h.valid()) return lastError("realpath", path);
    std::wstring buf(512, L'\0');
    DWORD n = 0;
    // The length asked for is given back when the buffer is too small; some
    // systems only say that more is needed.
    for (int attempt = 0; attempt < 8; ++attempt) {
        n = ::GetFinalPathNameByHandleW(h.get(), buf.data(), static_cast<DWORD>(buf.size()), 0);
        if (n != 0 && n < buf.size()) break;
        if (n == 0 && ::GetLastError() != ERROR_MORE_DATA && ::GetLastError() != ERROR_NOT_ENOUGH_MEMORY)
            return lastError("realpath", path);
        buf.assign(std::max<size_t>(n + 1, buf.size() * 2), L'\0');
    }
    if (n == 0 || n >= buf.size()) return lastError("realpath", path);
    buf.resize(n);
    return withoutLongPrefix(buf);
}

}  // namespace platform
