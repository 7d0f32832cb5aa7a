// Ownership and extended attributes of files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "errs/errs.h"
#include "platform/file.h"
#include "platform/file_write.h"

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

// The name of the extended attribute that holds a file's POSIX access ACL. On
// Windows the same name stands for the file's discretionary ACL (its value a
// security descriptor that holds only that list), and the owner calls do
// nothing: there the ACL alone carries a file's access rules.
inline constexpr const char* kAccessACLAttr = "system.posix_acl_access";

// Setting a file's access ACL failed where the rules must not be given up: the
// source's list is protected from inheritance, so the target would be left
// with other rules. Only Windows, where the access ACL is the file's
// discretionary ACL, reports it; elsewhere a failed copy is plain.
inline const errs::Error ErrACLNotCopied = errs::Sentinel("a jogosultságlista nem vihető át");

// The value of an extended attribute; nullopt when the file has no such
// attribute or its file system keeps none.
errs::Result<std::optional<std::string>> GetXattr(const std::string& path, const std::string& name);
errs::Error SetXattr(const std::string& path, const std::string& name, const std::string& value);
// Removes an extended attribute; one that is not there is success.
errs::Error RemoveXattr(const std::string& path, const std::string& name);

// The same on open files, so that the rules are read from and put on exactly
// the files that were opened, whatever happens to their names meanwhile.
errs::Result<FileOwner> OwnerOf(const File& file);
errs::Error Chown(const WriteHandle& file, FileOwner owner);
errs::Result<std::optional<std::string>> GetXattr(const File& file, const std::string& name);
errs::Error SetXattr(const WriteHandle& file, const std::string& name, const std::string& value);
errs::Error RemoveXattr(const WriteHandle& file, const std::string& name);

}  // namespace platform
