// File-system calls. Paths are byte strings in the system's own form.
#pragma once

#include <cstdint>
#include <string>

#include "errs/errs.h"

namespace platform {

struct FileInfo {
    bool isRegular = false;
    bool isDir = false;
    bool isSymlink = false;   // only from Lstat
    uint32_t mode = 0;        // permission bits (& 0777)
    uint64_t size = 0;
    uint64_t links = 0;       // hard links
    int64_t mtimeNanos = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
};

// The whole content of a file.
errs::Result<std::string> ReadFile(const std::string& path);

// Status of the path, following symbolic links.
errs::Result<FileInfo> Stat(const std::string& path);
// Status of the path itself (a symbolic link is not followed).
errs::Result<FileInfo> Lstat(const std::string& path);

}  // namespace platform
