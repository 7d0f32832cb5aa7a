/*
 * Implements the directory operations on Windows by full path names, not relative to a handle.
 * What keeps those names meaningful is the set of open handles: each directory from the root down
 * to the current one is held without delete sharing, so none can be renamed or replaced while the
 * object lives. Open and descend obtain these handles through heldDir, and the other operations
 * build a path with PathOf or path_ and pass it to the platform's general file functions.
 */
#include "platform/dir.h"
#include "platform/oserror.h"
#include "platform/win_internal.h"

namespace platform {

namespace {

bool isSep(char c) { return c == '/' || c == '\\'; }

// A directory held without delete sharing cannot be renamed, moved or removed
// while the handle lives, so a path through held directories keeps leading
// where it led when they were opened. A link or junction is opened as itself
// unless followLink.
HANDLE holdDir(const std::wstring& path, bool followLink) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a directory at all; leaving
    // FILE_SHARE_DELETE out of the share mode is what pins it.
    return ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

errs::Error linkInPath(const std::string& shown) {
    return errs::Record(OsError{"open", shown, ERROR_CANT_RESOLVE_FILENAME},
                        errs::Sprintf("%s: %s", shown, ErrLinkInPath.text()), {ErrLinkInPath});
}

// The held directory at path as a descriptor, or why there is none.
errs::Result<int> heldDir(const std::string& path, bool followLink) {
    auto wide = winPath("open", path.empty() ? "." : path);
    if (!wide.ok()) return wide.error();
    ScopedHandle h(holdDir(wide.value(), followLink));
    if (!h.valid()) return lastError("open", path);
    auto info = handleInfo(h.get(), path, !followLink);
    if (!info.ok()) return info.error();
    // Opening a link as itself succeeds, so the refusal has to come from this check. Below a root
    // a plain file is refused with the same ErrLinkInPath as a link; a path opened with links
    // followed gets ERROR_DIRECTORY instead.
    if (info.value().isSymlink || !info.value().isDir) {
        if (!followLink) return linkInPath(path);
        return osError("open", path, ERROR_DIRECTORY);
    }
    int fd = descriptorOf(h.release());
    if (fd < 0) return osError("open", path, ERROR_TOO_MANY_OPEN_FILES);
    return fd;
}

}  // namespace

Dir::Dir(Dir&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)), held_(std::move(other.held_)) {
    // The descriptors now belong to the new object alone; the moved-from one must have nothing
    // left to close.
    other.fd_ = -1;
    other.held_.clear();
}

Dir& Dir::operator=(Dir&& other) noexcept {
    if (this != &other) {
        this->~Dir();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        held_ = std::move(other.held_);
        other.fd_ = -1;
        other.held_.clear();
    }
    return *this;
}

Dir::~Dir() {
    if (fd_ >= 0) closeDescriptor(fd_);
    fd_ = -1;
    for (int fd : held_) closeDescriptor(fd);
    held_.clear();
}

errs::Result<Dir> Dir::Open(const std::string& path) {
    auto fd = heldDir(path, true);
    if (!fd.ok()) return fd.error();
    return Dir(fd.value(), path);
}

errs::Error Dir::descend(const std::string& name) {
    const std::string shown = PathOf(name);
    auto fd = heldDir(shown, false);
    if (!fd.ok()) return fd.error();
    // The parent is kept open, not closed: after going from root into a and then b, held_ has root
    // and a while fd_ is b. Closing a here would let another program rename it and so change where
    // the path leads. A failed open returned earlier, with nothing changed.
    held_.push_back(fd_);
    fd_ = fd.value();
    path_ = shown;
    return {};
}

std::string Dir::PathOf(std::string_view name) const {
    if (path_.empty()) return std::string(name);
    std::string out = path_;
    // A bare drive gets no separator, because "C:a" is relative to that drive's current directory
    // while "C:\a" lies in its root. An existing slash of either kind is kept.
    if (!isSep(out.back()) && out.back() != ':') out += '\\';
    out += name;
    return out;
}

errs::Result<File> Dir::OpenFile(std::string_view name, Access access, bool followLink) const {
    const std::string path = PathOf(name);
    if (!followLink) {
        // A failing Lstat is not reported here; the open that follows returns its own result for
        // the name.
        auto info = Lstat(path);
        if (info.ok() && info.value().isSymlink) return linkInPath(path);
    }
    return platform::OpenFile(path, access);
}

errs::Result<FileInfo> Dir::Stat(std::string_view name, bool followLink) const {
    return followLink ? platform::Stat(PathOf(name)) : platform::Lstat(PathOf(name));
}

errs::Result<TempFile> Dir::CreateTemp(const std::string& prefix, const std::string& suffix) const {
    return platform::CreateTemp(path_, prefix, suffix);
}

errs::Error Dir::Rename(std::string_view from, std::string_view to) const {
    return platform::Rename(PathOf(from), PathOf(to));
}

errs::Error Dir::RenameNoReplace(std::string_view from, std::string_view to) const {
    return platform::RenameNoReplace(PathOf(from), PathOf(to));
}

errs::Error Dir::Remove(std::string_view name) const { return platform::Remove(PathOf(name)); }

errs::Error Dir::Sync() const { return SyncDir(path_); }

// An empty path_ stands for the working directory, as in heldDir.
errs::Result<std::vector<std::string>> Dir::List() const { return ListDir(path_.empty() ? "." : path_); }

}  // namespace platform
