// Writing, creating, renaming and removing files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "errs/errs.h"
#include "platform/descriptor.h"
#include "platform/fs.h"

namespace platform {

// A file open for writing. It starts at offset 0 and is closed when the
// object dies unless Close was called; only Close reports a failure to close.
class WriteHandle {
public:
    WriteHandle() = default;
    WriteHandle(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    bool isOpen() const { return fd_.get() >= 0; }
    const std::string& path() const { return path_; }

    // Cuts the file to length 0.
    errs::Error Truncate();
    // Writes all of data at the current offset.
    errs::Error Write(std::string_view data);
    // Flushes the file's data to stable storage.
    errs::Error Sync();
    // Sets the permission bits (& 0777) of the open file.
    errs::Error Chmod(uint32_t perm) const;
    // Status of the open file.
    errs::Result<FileInfo> Info() const;
    // The descriptor, for the platform layer's own calls on the open file.
    int descriptor() const { return fd_.get(); }
    errs::Error Close();

private:
    Descriptor fd_;
    std::string path_;
};

// Whether permission bits mark a file read-only: nobody may write it. The
// system lets a privileged user write such a file anyway, so the write opens
// below refuse it themselves, as a read-only attribute would.
bool IsReadOnlyMode(uint32_t mode);

// Opens an existing file for writing only: it is neither created nor
// truncated. A read-only file is refused with a permission error.
errs::Result<WriteHandle> OpenExistingForWrite(const std::string& path);

// Opens a file for writing, creating it with the permission bits perm (less
// the process's mask) when it is missing and truncating it otherwise. A
// symbolic link at path is refused rather than followed, and an existing
// read-only file is refused with a permission error before it is truncated
// (so perm should keep a write bit, or a new file is refused as well).
errs::Result<WriteHandle> OpenForOverwrite(const std::string& path, uint32_t perm);

struct TempFile {
    WriteHandle file;
    std::string path;
    std::string name;  // the last element of path
};

// Creates a new file exclusively in dir, named prefix + a random decimal
// number + suffix, with permission bits 0600; another number is tried while
// the name is taken.
errs::Result<TempFile> CreateTemp(const std::string& dir, const std::string& prefix,
                                  const std::string& suffix);

// Renames from onto to, replacing to atomically when it exists.
errs::Error Rename(const std::string& from, const std::string& to);
// Renames from onto to only while to does not exist: an existing target is
// refused with ErrExist and stays as it is.
errs::Error RenameNoReplace(const std::string& from, const std::string& to);
// Removes a file (not a directory).
errs::Error Remove(const std::string& path);
// Sets the permission bits (& 0777) of path.
errs::Error Chmod(const std::string& path, uint32_t perm);
// Creates the directory path and any missing ancestors with the permission
// bits perm (less the process's mask); an existing directory is success.
errs::Error MkdirAll(const std::string& path, uint32_t perm);
// The absolute path with every symbolic link, "." and ".." resolved.
errs::Result<std::string> RealPath(const std::string& path);

}  // namespace platform
