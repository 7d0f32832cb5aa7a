/*
 * Opens regular files and carries out locking, positional input and output, space reservation and
 * flushing on their descriptors, and lists and flushes directories. OpenFile goes through
 * openRegularAt, which checks the opened object before it hands out a File; the methods then work
 * on that descriptor, whatever happens to the name. Reads and writes carry their own offsets, so
 * they do not depend on a shared file position. Reads, writes, locks and flushes interrupted by a
 * signal are repeated, while close is not.
 */
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/dir.h"
#include "platform/file.h"
#include "platform/file_write.h"
#include "platform/oserror.h"
#include "platform/posix_internal.h"

namespace platform {

namespace {

// On failure errno is still that of the last open, and the caller reads it from there.
int openRetrying(const std::string& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Expects that regular files and links have been ruled out; what is left after the three tests is
// a character or block device.
const char* kindOf(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "könyvtár";
    if (S_ISFIFO(st.st_mode)) return "csővezeték (FIFO)";
    if (S_ISSOCK(st.st_mode)) return "socket";
    return "eszköz";
}

// The record carries a system code (EISDIR for a directory, EINVAL for the rest) together with
// ErrNotRegular, so a caller can go by either.
errs::Error notRegular(const std::string& op, const std::string& path, const struct stat& st) {
    int code = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    std::string text = errs::Sprintf("%s: %s, hanem %s; csak közönséges fájl olvasható és írható", path,
                                     ErrNotRegular.text(), kindOf(st));
    return errs::Record(OsError{op, path, code}, std::move(text), {ErrNotRegular});
}

}  // namespace

// Drops the result of close, unlike File::Close, which reports it. Setting -1 makes a repeated
// call do nothing.
void Descriptor::closeQuietly() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Opens name relative to dirfd; shown is used for the messages and as the path of the File.
// ReadWriteAlone is treated like ReadWrite here.
errs::Result<File> openRegularAt(int dirfd, const std::string& name, const std::string& shown, Access access,
                                 bool followLink) {
    // Non-blocking, so that opening a FIFO returns at once; the type is
    // checked on the open descriptor before anything is read.
    int flags = (access == Access::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // The flag concerns only the last component of name: links in earlier components are still
    // followed.
    if (!followLink) flags |= O_NOFOLLOW;
    int fd;
    auto pause = std::chrono::microseconds(200);
    while ((fd = ::openat(dirfd, name.c_str(), flags)) < 0) {
        if (errno == EINTR) continue;
        // Only a lease makes a non-blocking open of a regular file wait: its
        // holder is writing the file, and the system ends a lease in bounded
        // time.
        if (errno != EWOULDBLOCK) break;
        std::this_thread::sleep_for(pause);
        // The waits run 200, 400, 800 and so on up to 12800 microseconds, then stay at 20000, so a
        // short lease costs little delay and a long one little processor time.
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
    if (fd < 0) {
        // Saved first because the fstatat below may overwrite errno.
        int code = errno;
        struct stat st {};
        // Looks at the same object the open tried: the target when links are followed, otherwise
        // the link itself.
        const int statFlags = followLink ? 0 : AT_SYMLINK_NOFOLLOW;
        if (code != ENOENT && code != ENOTDIR && ::fstatat(dirfd, name.c_str(), &st, statFlags) == 0) {
            if (S_ISLNK(st.st_mode))
                return errs::Record(OsError{"open", shown, ELOOP},
                                    errs::Sprintf("%s: %s", shown, ErrLinkInPath.text()), {ErrLinkInPath});
            // A directory cannot be opened for writing, nor a socket at
            // all; say what stands there instead.
            if (!S_ISREG(st.st_mode)) return notRegular("open", shown, st);
        }
        return osError("open", shown, code);
    }
    // f holds the descriptor from here on, so the checks below refer to the object that was opened
    // and not to whatever the name may mean by now.
    File f(fd, shown);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return osError("stat", shown, errno);
    if (!S_ISREG(st.st_mode)) return notRegular("open", shown, st);
    // The superuser's open succeeds even on a file of mode 0444, so the permission bits are
    // checked here and EACCES is returned by hand.
    if (access != Access::Read && IsReadOnlyMode(static_cast<uint32_t>(st.st_mode & 0777)))
        return osError("open", shown, EACCES);
    // Regular files ignore the flag, but blocking semantics are what the
    // rest expects.
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) (void)::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return f;
}

errs::Result<File> OpenFile(const std::string& path, Access access) {
    return openRegularAt(AT_FDCWD, path, path, access, true);
}

// flock has no timeout of its own, so the lock is polled without blocking. The deadline is checked
// after an attempt, so a timeout of 0 still tries once. On a file already locked through the same
// open, the call converts the lock to the new mode, and that conversion is not atomic: another
// locker may get in between.
errs::Error File::Lock(LockMode mode, std::chrono::milliseconds timeout) {
    const int op = (mode == LockMode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        if (::flock(fd_.get(), op) == 0) return {};
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return osError("lock", path_, errno);
        if (std::chrono::steady_clock::now() >= deadline)
            return errs::Record(OsError{"lock", path_, EWOULDBLOCK},
                                errs::Sprintf("%s: %s; próbáld újra később", path_, ErrLocked.text()),
                                {ErrLocked});
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

errs::Result<FileInfo> File::Info() const {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) return osError("stat", path_, errno);
    return statInfo(st);
}

// Device and inode together identify a file. The path is followed through links, and a failure to
// query either side counts as no.
bool File::IsAt(const std::string& path) const {
    struct stat mine {};
    struct stat there {};
    if (::fstat(fd_.get(), &mine) != 0 || ::stat(path.c_str(), &there) != 0) return false;
    return mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

// pread may return less than asked before the end, so the loop goes on until the buffer is full or
// a read gives 0. ReadAll relies on this: it takes a short count as the end of the file.
errs::Result<size_t> File::ReadAt(uint64_t offset, char* buf, size_t size) const {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd_.get(), buf + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return osError("read", path_, errno);
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

// After a partial write data and offset advance together: of 10 bytes at offset 100, if 4 are
// written, the remaining 6 go to offset 104. An error may leave the first part written.
errs::Error File::WriteAt(uint64_t offset, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::pwrite(fd_.get(), data.data(), data.size(), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return osError("write", path_, errno);
        }
        data.remove_prefix(static_cast<size_t>(n));
        offset += static_cast<uint64_t>(n);
    }
    return {};
}

errs::Error File::Reserve(uint64_t size) {
    // fallocate rejects a length of 0 with EINVAL.
    if (size == 0) return {};
    int rc;
    do {
        rc = ::fallocate(fd_.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return {};
    // Success here does not promise the space: where reservation is unsupported, a later write can
    // still run out of it.
    if (errno == EOPNOTSUPP || errno == ENOSYS) return {};
    return osError("reserve", path_, errno);
}

errs::Error File::Resize(uint64_t size) {
    while (::ftruncate(fd_.get(), static_cast<off_t>(size)) != 0) {
        if (errno != EINTR) return osError("truncate", path_, errno);
    }
    return {};
}

// Covers the file itself but not its name; a new or renamed entry needs SyncDir on its directory.
errs::Error File::Sync() {
    while (::fsync(fd_.get()) != 0) {
        if (errno != EINTR) return osError("sync", path_, errno);
    }
    return {};
}

errs::Error File::Close() {
    if (fd_.get() < 0) return {};
    // Released before closing, so the number is not closed twice and a second Close returns
    // success. After EINTR Linux has already freed the descriptor; closing again could hit a
    // number that another thread has just been given.
    int fd = fd_.release();
    if (::close(fd) != 0 && errno != EINTR) return osError("close", path_, errno);
    return {};
}

errs::Error SyncDir(const std::string& dir) {
    int fd = openRetrying(dir.empty() ? "." : dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return osError("open", dir, errno);
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    // Kept before close can change errno; it only counts when rc reports a failure.
    int code = errno;
    ::close(fd);
    // Some file systems cannot flush a directory; the entries are then as
    // durable as they get.
    if (rc != 0 && code != EINVAL && code != EROFS) return osError("sync", dir, code);
    return {};
}

// Takes over d and closes it. The names come in the order the file system gives them, unsorted,
// and are copied because the next readdir may overwrite the entry.
std::vector<std::string> namesIn(DIR* d) {
    std::vector<std::string> names;
    while (struct dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        names.emplace_back(name);
    }
    ::closedir(d);
    return names;
}

errs::Result<std::vector<std::string>> ListDir(const std::string& dir) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return osError("opendir", dir, errno);
    return namesIn(d);
}

}  // namespace platform
