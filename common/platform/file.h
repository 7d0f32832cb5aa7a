// An open regular file for an edit: locking, positional reading and writing,
// space reservation and flushing.
//
// Only regular files are opened: a directory, FIFO, device or socket is
// refused before a byte is read (the open never blocks, so a FIFO without a
// writer cannot hang it). The lock is advisory and per open file: two opens in
// one process exclude each other just as two processes do.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"
#include "platform/descriptor.h"
#include "platform/fs.h"

namespace platform {

// Something other than a regular file stands at the path.
inline const errs::Error ErrNotRegular = errs::Sentinel("nem közönséges fájl");
// Another process (or another open in this one) held the lock for too long.
inline const errs::Error ErrLocked = errs::Sentinel("a fájlt egy másik folyamat zárolja");

// ReadWriteAlone: for reading and writing while no one else writes. On
// Windows the handle shares no write access: the open fails with ErrBusy while
// another program has the file open for writing, and other programs' write
// opens fail while it is held. Elsewhere it is ReadWrite (see lease.h).
enum class Access { Read, ReadWrite, ReadWriteAlone };
enum class LockMode { Shared, Exclusive };

class File {
public:
    File() = default;
    File(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // Waits for the lock up to timeout; ErrLocked after that. Closing the
    // file releases it.
    errs::Error Lock(LockMode mode, std::chrono::milliseconds timeout);
    // Status of the open file.
    errs::Result<FileInfo> Info() const;
    // Whether path still names this very file (not one renamed over it).
    bool IsAt(const std::string& path) const;

    // The whole content from offset 0.
    errs::Result<std::string> ReadAll() const;
    // Reads up to size bytes at offset; fewer only at the end of the file.
    errs::Result<size_t> ReadAt(uint64_t offset, char* buf, size_t size) const;
    // Writes all of data at offset.
    errs::Error WriteAt(uint64_t offset, std::string_view data);
    // Makes sure the file can grow to size bytes without running out of
    // space; its size and content stay as they are. A file system that
    // cannot reserve space is no error.
    errs::Error Reserve(uint64_t size);
    // Cuts or extends the file to size bytes.
    errs::Error Resize(uint64_t size);
    // Flushes the file's data to stable storage.
    errs::Error Sync();
    // The descriptor, for the platform layer's own calls on the open file.
    int descriptor() const { return fd_.get(); }
    errs::Error Close();

private:
    Descriptor fd_;
    std::string path_;
};

// Opens an existing regular file. For writing, a read-only file (no write bit
// for anyone) is refused with a permission error, even for the superuser. An
// open held back by another program's lease waits until the lease is released
// (the system bounds that wait).
errs::Result<File> OpenFile(const std::string& path, Access access);

// Flushes a directory's entries (renames, creations) to stable storage.
errs::Error SyncDir(const std::string& dir);

// Names of the entries of a directory ("." and ".." left out).
errs::Result<std::vector<std::string>> ListDir(const std::string& dir);

}  // namespace platform
