/*
 * Opens, writes, renames and removes files through POSIX calls, turning errno into errors that
 * name the operation and the path. An open of a named file checks the descriptor for a read-only
 * mode before a WriteHandle takes it over and becomes its owner. Temporary files are created
 * relative to a directory descriptor, and missing directories from the topmost one down. Open,
 * write, sync and truncate calls are repeated when a signal interrupts them; close is not.
 */
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/file_write.h"
#include "platform/oserror.h"
#include "platform/posix_internal.h"

namespace platform {

errs::Error WriteHandle::Truncate() {
    if (fd_.get() < 0) return osError("truncate", path_, EBADF);
    while (::ftruncate(fd_.get(), 0) != 0) {
        if (errno != EINTR) return osError("truncate", path_, errno);
    }
    return {};
}

errs::Error WriteHandle::Write(std::string_view data) {
    // Checked before the loop, so a closed handle is an error even when data is empty.
    if (fd_.get() < 0) return osError("write", path_, EBADF);
    while (!data.empty()) {
        ssize_t n = ::write(fd_.get(), data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return osError("write", path_, errno);
        }
        // A write may take only part of the data: if 4 of 10 bytes went out, the next round offers
        // the remaining 6.
        data.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

errs::Error WriteHandle::Sync() {
    if (fd_.get() < 0) return osError("sync", path_, EBADF);
    while (::fsync(fd_.get()) != 0) {
        if (errno != EINTR) return osError("sync", path_, errno);
    }
    return {};
}

errs::Error WriteHandle::Close() {
    if (fd_.get() < 0) return osError("close", path_, EBADF);
    // The descriptor is given up before the close, so neither a second Close nor the destructor
    // can close a number that the system may have handed out again.
    int fd = fd_.release();
    // A close interrupted by a signal has still released the descriptor on
    // Linux, so it is not retried.
    if (::close(fd) != 0 && errno != EINTR) return osError("close", path_, errno);
    return {};
}

errs::Error WriteHandle::Chmod(uint32_t perm) const {
    if (::fchmod(fd_.get(), static_cast<mode_t>(perm & 0777)) != 0) return osError("chmod", path_, errno);
    return {};
}

errs::Result<FileInfo> WriteHandle::Info() const {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) return osError("stat", path_, errno);
    return statInfo(st);
}

// Tests the write bits of owner, group and others together: 0444 & 0222 is 0, so read-only, while
// 0644 leaves 0200.
bool IsReadOnlyMode(uint32_t mode) { return (mode & 0222) == 0; }

namespace {

// Refuses a read-only regular file on an open descriptor; closes it then.
errs::Error refuseReadOnly(int fd, const std::string& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Kept aside because the close below may change errno.
        int code = errno;
        ::close(fd);
        return osError("open", path, code);
    }
    // Only regular files are judged by their bits; a device or a FIFO passes whatever its mode.
    if (S_ISREG(st.st_mode) && IsReadOnlyMode(static_cast<uint32_t>(st.st_mode & 0777))) {
        ::close(fd);
        return osError("open", path, EACCES);
    }
    return {};
}

// Gives -1 on failure with errno still set, which callers must read before any other call.
int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

errs::Result<WriteHandle> OpenExistingForWrite(const std::string& path) {
    int fd = openRetrying(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return osError("open", path, errno);
    // On refusal the descriptor is already closed, so it must not reach a WriteHandle, which would
    // close it again.
    if (auto err = refuseReadOnly(fd, path)) return err;
    return WriteHandle(fd, path);
}

errs::Result<WriteHandle> OpenForOverwrite(const std::string& path, uint32_t perm) {
    // Non-blocking, so that a FIFO without a reader fails instead of hanging;
    // regular files ignore the flag.
    int fd = openRetrying(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          static_cast<mode_t>(perm & 0777));
    if (fd < 0) return osError("open", path, errno);
    if (auto err = refuseReadOnly(fd, path)) return err;
    WriteHandle h(fd, path);
    // Cutting is a separate step because O_TRUNC would empty a read-only file before its mode
    // could be checked. If it fails, h closes the descriptor on return.
    if (auto err = h.Truncate()) return err;
    return h;
}

errs::Result<TempFile> createTempAt(int dirfd, const std::string& shownDir, const std::string& prefix,
                                    const std::string& suffix) {
    std::random_device seed;
    std::mt19937 rng(seed());
    // Used only for the paths reported back, since the file itself is opened relative to dirfd:
    // "/tmp" becomes "/tmp/", while "/tmp/" and "" stay as they are.
    const std::string base = shownDir.empty() || shownDir.ends_with('/') ? shownDir : shownDir + "/";
    int code = EEXIST;
    for (int attempt = 0; attempt < 10000; ++attempt) {
        std::string name = prefix + std::to_string(rng()) + suffix;
        int fd;
        do {
            // O_EXCL makes the creation itself the test for a free name, so two processes drawing
            // the same number cannot both get the file.
            fd = ::openat(dirfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) return TempFile{WriteHandle(fd, base + name), base + name, name};
        code = errno;
        // Only a taken name is worth another number; other errors end the loop at once. After
        // 10000 taken names, code is still EEXIST.
        if (code != EEXIST) break;
    }
    return osError("createtemp", base + prefix + "*" + suffix, code);
}

errs::Result<TempFile> CreateTemp(const std::string& dir, const std::string& prefix,
                                  const std::string& suffix) {
    if (dir.empty()) return createTempAt(AT_FDCWD, "./", prefix, suffix);
    int fd;
    do {
        fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return osError("createtemp", dir, errno);
    // The open descriptor keeps every attempt in the same directory, even if dir is renamed
    // meanwhile.
    auto made = createTempAt(fd, dir, prefix, suffix);
    ::close(fd);
    return made;
}

errs::Error Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return osError("rename", from + " " + to, errno);
    return {};
}

errs::Error RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    // EINVAL and ENOSYS can mean that the file system or the kernel lacks the flag, so they lead
    // to the fallback; others, such as EEXIST for a taken target, are final.
    if (errno != EINVAL && errno != ENOSYS) return osError("rename", from + " " + to, errno);
    // A file system without the no-replace flag: a hard link also refuses an
    // existing target, and the temporary name is then dropped.
    if (::link(from.c_str(), to.c_str()) != 0) return osError("rename", from + " " + to, errno);
    (void)::unlink(from.c_str());
    return {};
}

errs::Error Remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return osError("remove", path, errno);
    return {};
}

errs::Error Chmod(const std::string& path, uint32_t perm) {
    if (::chmod(path.c_str(), static_cast<mode_t>(perm & 0777)) != 0) return osError("chmod", path, errno);
    return {};
}

namespace {

std::string parentOf(const std::string& p) {
    size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) return {};
    // Skips a run of slashes: "a//b" gives "a". When nothing but slashes comes before the last
    // element, as in "/a", the parent is "/"; a bare name has none and gives "".
    size_t end = p.find_last_not_of('/', slash);
    return end == std::string::npos ? std::string("/") : p.substr(0, end + 1);
}

}  // namespace

errs::Error MkdirAll(const std::string& path, uint32_t perm) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    // Walk up to the first existing ancestor, then create downwards.
    std::vector<std::string> missing;
    while (!p.empty()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return osError("mkdir", p, ENOTDIR);
            break;
        }
        if (errno != ENOENT) return osError("mkdir", p, errno);
        // Deepest first, hence the reverse walk below: for "a/b/c" with only "a" present, the list
        // is "a/b/c", "a/b", and "a/b" is made first.
        missing.push_back(p);
        p = parentOf(p);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), static_cast<mode_t>(perm & 0777)) == 0) continue;
        int code = errno;
        struct stat st {};
        // Another process may have made the directory since the walk up, which counts as success.
        // The mkdir error was saved in code because this stat can overwrite errno.
        if (code == EEXIST && ::stat(it->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        return osError("mkdir", *it, code);
    }
    return {};
}

errs::Result<std::string> RealPath(const std::string& path) {
    // With a null buffer realpath allocates the result itself, so it has to be freed after
    // copying.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return osError("realpath", path, errno);
    std::string out(resolved);
    std::free(resolved);
    return out;
}

}  // namespace platform
