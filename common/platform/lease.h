// Holding other programs back while a file is rewritten in place.
//
// Linux grants a write lease on a file that no one else has open: until the
// lease is released, every other open of the file (and so every truncation
// and write that starts with one) waits in the kernel. The wait is bounded by
// the system's lease-break time (/proc/sys/fs/lease-break-time); past it the
// kernel breaks the lease by force and lets the open go on. Programs that had
// the file open before the lease, writers through a mapping, other machines
// writing over a network file system, and files the process does not own
// (without CAP_LEASE) are out of its reach; no lease is granted then, or the
// file system grants none at all.
//
// Windows has no leases: a file opened with Access::ReadWriteAlone keeps
// other writers out through its sharing mode instead, so Take reports
// Unavailable there.
#pragma once

#include <chrono>

#include "platform/file.h"

namespace platform {

enum class LeaseState {
    Held,         // other programs' opens of the file wait until it is released
    OthersOpen,   // another open of the file exists (for reading or writing)
    Unavailable,  // the system, the file system or the process's rights grant none
};

// A write lease on an open file; released when the object dies. The file must
// stay open while the lease is held.
class WriteLease {
public:
    WriteLease() = default;
    WriteLease(WriteLease&& other) noexcept;
    WriteLease& operator=(WriteLease&& other) noexcept;
    WriteLease(const WriteLease&) = delete;
    WriteLease& operator=(const WriteLease&) = delete;
    ~WriteLease() { (void)Release(); }

    // Tries to take a write lease on the file, which must be this process's
    // only open of it.
    static WriteLease Take(const File& file);

    LeaseState state() const { return state_; }
    // Lets the waiting opens go on. False when the lease was held so long that
    // the system may have broken it by force: others may have opened the file
    // meanwhile. A lease that was not held releases as true.
    bool Release();

private:
    int fd_ = -1;
    LeaseState state_ = LeaseState::Unavailable;
    std::chrono::steady_clock::time_point forcedAt_;  // the earliest moment of a forced break
};

// Whether another program has the file open for writing. file must be open
// for reading only and be this process's only open of the file; false when
// the system cannot tell (no leases here).
bool OpenForWritingElsewhere(const File& file);

}  // namespace platform
