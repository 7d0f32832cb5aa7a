/*
 * Reads and changes ownership and extended attributes through the Linux system calls. Ownership
 * and attribute calls come in two forms: one takes a path and follows links, the other works on
 * the descriptor of an open file and uses its path only for error text. A missing or unsupported
 * attribute is an ordinary answer when reading or removing, but an error when setting. No state is
 * kept between calls.
 */
#include <cerrno>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/file_attr.h"
#include "platform/oserror.h"

namespace platform {

errs::Result<FileOwner> OwnerOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return osError("stat", path, errno);
    return FileOwner{static_cast<uint32_t>(st.st_uid), static_cast<uint32_t>(st.st_gid)};
}

// Linux can clear the set-user-ID and set-group-ID bits when ownership changes, so a caller that
// restores such a mode has to do it after this call.
errs::Error Chown(const std::string& path, FileOwner owner) {
    if (::chown(path.c_str(), static_cast<uid_t>(owner.uid), static_cast<gid_t>(owner.gid)) != 0)
        return osError("chown", path, errno);
    return {};
}

// Looks at the effective user, so a process that holds only single capabilities under another user
// counts as unprivileged.
bool IsPrivileged() { return ::geteuid() == 0; }

namespace {

// ENODATA means the file lacks the attribute, ENOTSUP that its file system keeps none. Takes the
// code as an argument, so errno has to be read before another call can change it.
bool noAttribute(int code) { return code == ENODATA || code == ENOTSUP; }

}  // namespace

errs::Result<std::optional<std::string>> GetXattr(const std::string& path, const std::string& name) {
    // The value may grow between asking for its size and reading it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // With a null buffer and size 0 the call only reports how large the value is.
        ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) {
            if (noAttribute(errno)) return std::optional<std::string>();
            return osError("getxattr", path, errno);
        }
        std::string value(static_cast<size_t>(size), '\0');
        ssize_t n = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (n >= 0) {
            // The value may also have shrunk: if 40 bytes were announced and 28 read, the string
            // is cut to 28 so that no padding NULs remain.
            value.resize(static_cast<size_t>(n));
            return std::optional<std::string>(std::move(value));
        }
        // ERANGE means the value outgrew the buffer, and the next round asks for the size again.
        // The attribute may also have been removed between the two calls, hence the second check
        // for its absence.
        if (errno != ERANGE) {
            if (noAttribute(errno)) return std::optional<std::string>();
            return osError("getxattr", path, errno);
        }
    }
    // The value outgrew its buffer in all four rounds. The bound keeps a constantly changing
    // attribute from holding the caller here forever.
    return osError("getxattr", path, ERANGE);
}

// Flags of 0 create the attribute or replace an existing one.
errs::Error SetXattr(const std::string& path, const std::string& name, const std::string& value) {
    if (::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) != 0)
        return osError("setxattr", path, errno);
    return {};
}

errs::Error RemoveXattr(const std::string& path, const std::string& name) {
    if (::removexattr(path.c_str(), name.c_str()) != 0 && !noAttribute(errno))
        return osError("removexattr", path, errno);
    return {};
}

errs::Result<FileOwner> OwnerOf(const File& file) {
    struct stat st {};
    if (::fstat(file.descriptor(), &st) != 0) return osError("stat", file.path(), errno);
    return FileOwner{static_cast<uint32_t>(st.st_uid), static_cast<uint32_t>(st.st_gid)};
}

errs::Error Chown(const WriteHandle& file, FileOwner owner) {
    if (::fchown(file.descriptor(), static_cast<uid_t>(owner.uid), static_cast<gid_t>(owner.gid)) != 0)
        return osError("chown", file.path(), errno);
    return {};
}

// Same two-step read as the path form, but both calls use one descriptor, so a rename between them
// cannot pair the size of one file with the value of another.
errs::Result<std::optional<std::string>> GetXattr(const File& file, const std::string& name) {
    const int fd = file.descriptor();
    for (int attempt = 0; attempt < 4; ++attempt) {
        ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) {
            if (noAttribute(errno)) return std::optional<std::string>();
            return osError("getxattr", file.path(), errno);
        }
        std::string value(static_cast<size_t>(size), '\0');
        ssize_t n = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (n >= 0) {
            value.resize(static_cast<size_t>(n));
            return std::optional<std::string>(std::move(value));
        }
        if (errno != ERANGE) {
            if (noAttribute(errno)) return std::optional<std::string>();
            return osError("getxattr", file.path(), errno);
        }
    }
    return osError("getxattr", file.path(), ERANGE);
}

errs::Error SetXattr(const WriteHandle& file, const std::string& name, const std::string& value) {
    if (::fsetxattr(file.descriptor(), name.c_str(), value.data(), value.size(), 0) != 0)
        return osError("setxattr", file.path(), errno);
    return {};
}

errs::Error RemoveXattr(const WriteHandle& file, const std::string& name) {
    if (::fremovexattr(file.descriptor(), name.c_str()) != 0 && !noAttribute(errno))
        return osError("removexattr", file.path(), errno);
    return {};
}

}  // namespace platform
