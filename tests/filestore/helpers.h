// Helpers for file-storage tests on real files.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filestore/internal.h"

namespace fstest {

// Contents large enough to be written in three pieces, so that a kill can
// tear the file, and with their own first lines.
const std::string& bigOld();
const std::string& bigNew();

uint64_t inodeOf(const std::string& path);
uint32_t modeOf(const std::string& path);  // permission bits
// Names in dir that look like our temporary files (".*.tmp").
std::vector<std::string> tempFiles(const std::string& dir);

// A POSIX access ACL (extended-attribute form) granting user uid read on top
// of owner rw; the owning group gets nothing.
std::string aclGrantingUser(uint32_t uid);

// Runs fn in a forked child process; its wait status.
int inChild(const std::function<void()>& fn);
// A step hook that acts the n-th time the step comes (1-based).
filestore::StepHook at(filestore::Step step, int n, std::function<errs::Error()> act);
// Kills this process outright, as a crash or a power cut would stop it.
errs::Error killSelf();

// A descriptor of path, opened with flags as open(2) takes them, held until
// the object dies.
class HeldOpen {
public:
    HeldOpen(const std::string& path, int flags);
    ~HeldOpen();
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// Why this process gets no write lease on a file of its own in dir (the file
// system grants none, or the process may not take one); empty when it does.
std::string noLeaseReason(const std::string& dir);

// Runs fn in a forked child as a user who may write the file at path but not
// create files in its directory: as root the child drops to nobody (the file
// and stateHome are given to nobody and the directory opened to all for
// reading), otherwise the directory is made read-only. XDG_STATE_HOME is
// stateHome in the child. Returns what fn returned ("killed" when the child
// was killed instead); the directory's permissions are restored afterwards.
std::string inReadOnlyDir(const std::string& path, const std::string& stateHome,
                          const std::function<std::string()>& fn);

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
