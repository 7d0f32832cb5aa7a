// Helpers for file-storage tests on real files.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fstest {

uint64_t inodeOf(const std::string& path);
uint32_t modeOf(const std::string& path);  // permission bits
// Names in dir that look like our temporary files (".*.tmp").
std::vector<std::string> tempFiles(const std::string& dir);

// A POSIX access ACL (extended-attribute form) granting user uid read on top
// of owner rw; the owning group gets nothing.
std::string aclGrantingUser(uint32_t uid);

// Limits the size of files this process may write, so that a write fails
// with "file too large" past the limit; restored when the guard dies.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit old_ {};
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace fstest
