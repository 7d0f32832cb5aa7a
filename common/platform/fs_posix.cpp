/*
 * Reads file status and content through POSIX calls. Stat and Lstat differ only in whether a final
 * symbolic link is followed, and both pass their result through statInfo, which WriteHandle::Info
 * shares, so all three fill FileInfo alike.
 */
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"
#include "platform/fs.h"
#include "platform/oserror.h"
#include "platform/posix_internal.h"

namespace platform {

FileInfo statInfo(const struct stat& st) {
    FileInfo fi;
    fi.isRegular = S_ISREG(st.st_mode);
    fi.isDir = S_ISDIR(st.st_mode);
    fi.isSymlink = S_ISLNK(st.st_mode);
    fi.mode = static_cast<uint32_t>(st.st_mode & 0777);
    fi.size = static_cast<uint64_t>(st.st_size);
    fi.links = static_cast<uint64_t>(st.st_nlink);
    // Seconds are widened to 64 bits before multiplying, so a narrower time_t cannot overflow: 2 s
    // and 5 ns give 2000000005.
    fi.mtimeNanos = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    fi.device = static_cast<uint64_t>(st.st_dev);
    fi.inode = static_cast<uint64_t>(st.st_ino);
    return fi;
}

errs::Result<std::string> ReadFile(const std::string& path) {
    auto f = OpenFile(path, Access::Read);
    if (!f.ok()) return f.error();
    return f.value().ReadAll();
}

errs::Result<FileInfo> Stat(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return osError("stat", path, errno);
    return statInfo(st);
}

errs::Result<FileInfo> Lstat(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return osError("lstat", path, errno);
    return statInfo(st);
}

}  // namespace platform
