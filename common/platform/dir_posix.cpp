/*
 * Implements the directory operations on POSIX with calls relative to an open descriptor. Open
 * resolves a path once and descend swaps the descriptor for that of a child; from then on stat,
 * rename, remove, sync and list act on that descriptor, even if the directory is renamed
 * meanwhile. The stored path only grows along with descend, so in error messages it shows the way
 * the directory was reached, not where it is now.
 */
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dir.h"
#include "platform/oserror.h"
#include "platform/posix_internal.h"

namespace platform {

namespace {

int openDirAt(int dirfd, const char* name, bool followLink) {
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    int fd;
    do {
        fd = ::openat(dirfd, name, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Reports ELOOP whichever check refused the component, and attaches ErrLinkInPath as the cause to
// test for.
errs::Error linkInPath(const std::string& shown) {
    return errs::Record(OsError{"open", shown, ELOOP}, errs::Sprintf("%s: %s", shown, ErrLinkInPath.text()),
                        {ErrLinkInPath});
}

}  // namespace

Dir::Dir(Dir&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)), held_(std::move(other.held_)) {
    // Without this both objects would close the same number, which by the second close may already
    // belong to another open file.
    other.fd_ = -1;
}

Dir& Dir::operator=(Dir&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        held_ = std::move(other.held_);
        other.fd_ = -1;
    }
    return *this;
}

Dir::~Dir() {
    if (fd_ >= 0) ::close(fd_);
}

errs::Result<Dir> Dir::Open(const std::string& path) {
    // An empty path opens the working directory, yet path_ stays empty, so PathOf("a") gives "a"
    // and not "./a".
    const std::string shown = path.empty() ? "." : path;
    int fd = openDirAt(AT_FDCWD, shown.c_str(), true);
    if (fd < 0) return osError("open", shown, errno);
    return Dir(fd, path);
}

// The child is opened before the current descriptor is closed, both because the open is relative
// to it and so that a failure leaves this object as it was.
errs::Error Dir::descend(const std::string& name) {
    const std::string shown = PathOf(name);
    int fd = openDirAt(fd_, name.c_str(), false);
    if (fd < 0) {
        // O_NOFOLLOW answers a link with ELOOP, O_DIRECTORY anything else
        // but a directory with ENOTDIR.
        if (errno == ELOOP || errno == ENOTDIR) return linkInPath(shown);
        return osError("open", shown, errno);
    }
    ::close(fd_);
    fd_ = fd;
    path_ = shown;
    return {};
}

std::string Dir::PathOf(std::string_view name) const {
    if (path_.empty()) return std::string(name);
    std::string out = path_;
    // The root keeps its single slash: "/" and "a" give "/a", while "/srv" and "a" give "/srv/a".
    if (!out.ends_with('/')) out += '/';
    out += name;
    return out;
}

errs::Result<File> Dir::OpenFile(std::string_view name, Access access, bool followLink) const {
    return openRegularAt(fd_, std::string(name), PathOf(name), access, followLink);
}

errs::Result<FileInfo> Dir::Stat(std::string_view name, bool followLink) const {
    struct stat st {};
    const std::string n(name);
    if (::fstatat(fd_, n.c_str(), &st, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return osError(followLink ? "stat" : "lstat", PathOf(name), errno);
    return statInfo(st);
}

errs::Result<TempFile> Dir::CreateTemp(const std::string& prefix, const std::string& suffix) const {
    return createTempAt(fd_, path_, prefix, suffix);
}

errs::Error Dir::Rename(std::string_view from, std::string_view to) const {
    const std::string f(from), t(to);
    if (::renameat(fd_, f.c_str(), fd_, t.c_str()) != 0) return osError("rename", PathOf(from) + " " + PathOf(to), errno);
    return {};
}

errs::Error Dir::RenameNoReplace(std::string_view from, std::string_view to) const {
    const std::string f(from), t(to);
    if (::renameat2(fd_, f.c_str(), fd_, t.c_str(), RENAME_NOREPLACE) == 0) return {};
    // EINVAL and ENOSYS mean that the flag or the call is not supported, and only these reach the
    // fallback; an existing target ends here with EEXIST.
    if (errno != EINVAL && errno != ENOSYS) return osError("rename", PathOf(from) + " " + PathOf(to), errno);
    // A file system without the no-replace flag: a hard link also refuses an
    // existing target, and the temporary name is then dropped.
    if (::linkat(fd_, f.c_str(), fd_, t.c_str(), 0) != 0)
        return osError("rename", PathOf(from) + " " + PathOf(to), errno);
    (void)::unlinkat(fd_, f.c_str(), 0);
    return {};
}

errs::Error Dir::Remove(std::string_view name) const {
    const std::string n(name);
    if (::unlinkat(fd_, n.c_str(), 0) != 0) return osError("remove", PathOf(name), errno);
    return {};
}

// Rename and Remove do not flush by themselves, so a caller who needs their effect to survive a
// crash calls this afterwards.
errs::Error Dir::Sync() const {
    int rc;
    do {
        rc = ::fsync(fd_);
    } while (rc != 0 && errno == EINTR);
    // Some file systems cannot flush a directory; the entries are then as
    // durable as they get.
    if (rc != 0 && errno != EINVAL && errno != EROFS) return osError("sync", path_, errno);
    return {};
}

// Opening "." anew also gives the listing its own read position; a duplicated descriptor would
// share it, and a second listing would start where the first one stopped.
errs::Result<std::vector<std::string>> Dir::List() const {
    // The stream takes over the descriptor it is given, so it gets its own.
    int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return osError("opendir", path_, errno);
    DIR* d = ::fdopendir(fd);
    if (!d) {
        // Saved first because close may overwrite errno.
        int code = errno;
        ::close(fd);
        return osError("opendir", path_, code);
    }
    return namesIn(d);
}

}  // namespace platform
