#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs.h"
#include "platform/oserror.h"

namespace platform {

namespace {

FileInfo fromStat(const struct stat& st) {
    FileInfo fi;
    fi.isRegular = S_ISREG(st.st_mode);
    fi.isDir = S_ISDIR(st.st_mode);
    fi.isSymlink = S_ISLNK(st.st_mode);
    fi.mode = static_cast<uint32_t>(st.st_mode & 0777);
    fi.size = static_cast<uint64_t>(st.st_size);
    fi.links = static_cast<uint64_t>(st.st_nlink);
    fi.mtimeNanos = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    fi.device = static_cast<uint64_t>(st.st_dev);
    fi.inode = static_cast<uint64_t>(st.st_ino);
    return fi;
}

}  // namespace

errs::Result<std::string> ReadFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return osError("open", path, errno);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return osError("read", path, EISDIR);
    }
    std::string data;
    if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int code = errno;
            ::close(fd);
            return osError("read", path, code);
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

errs::Result<FileInfo> Stat(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return osError("stat", path, errno);
    return fromStat(st);
}

errs::Result<FileInfo> Lstat(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return osError("lstat", path, errno);
    return fromStat(st);
}

}  // namespace platform
