// Ownership and extended attributes of files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "errs/errs.h"

namespace platform {

struct FileOwner {
    uint32_t uid = 0;
    uint32_t gid = 0;
};

// Owner and group of path (links followed).
errs::Result<FileOwner> OwnerOf(const std::string& path);
// Gives path the owner and group; needs privilege unless nothing changes.
errs::Error Chown(const std::string& path, FileOwner owner);
// Whether the process runs with the privileges of the superuser.
bool IsPrivileged();

// The name of the extended attribute that holds a file's POSIX access ACL.
inline constexpr const char* kAccessACLAttr = "system.posix_acl_access";

// The value of an extended attribute; nullopt when the file has no such
// attribute or its file system keeps none.
errs::Result<std::optional<std::string>> GetXattr(const std::string& path, const std::string& name);
errs::Error SetXattr(const std::string& path, const std::string& name, const std::string& value);
// Removes an extended attribute; one that is not there is success.
errs::Error RemoveXattr(const std::string& path, const std::string& name);

}  // namespace platform
