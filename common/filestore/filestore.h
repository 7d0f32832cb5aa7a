// File storage: whole files read as bytes and replaced safely.
//
// WriteFile writes only when the file on disk still holds exactly the content
// that was read (ErrChanged otherwise), makes the backup <file>.bak first when
// asked (with the source's permissions and access ACL; the file stays untouched
// when the backup fails), overwrites an existing file in place and reads it
// back, and brings a new file into being through a temporary file and a
// rename, so that it is never seen half-written. No temporary file is left
// behind. Refused permissions come back as short messages (permError).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "errs/errs.h"
#include "filestore/messages.h"

namespace filestore {

// Every refusal because the file changed since it was read wraps this.
inline const errs::Error ErrChanged = errs::Sentinel(msg::kErrChangedText);

// A refused permission: its text names only the path (the system's own text
// is left out); the underlying error stays wrapped, so is-a tests for the
// permission class still match.
struct permError {
    std::string path;  // the file or directory concerned
    bool write = false;  // writing was refused (false: reading)
    errs::Error err;
};

struct ReadResult {
    std::string data;
    bool exists = false;  // false: the file or a directory on its path is missing
};

// The whole content of a file. A missing file is no error: it yields empty
// data with exists = false.
errs::Result<ReadResult> ReadFile(const std::string& path);

struct WriteOptions {
    // Write <file>.bak with the previous content before changing an existing file.
    bool Backup = false;
    // The backup's content; the content read when absent.
    std::optional<std::string> BackupData;
    // Replace an existing file through a temporary file and a rename instead
    // of overwriting it in place.
    bool Atomic = false;
    // Permission bits of a new file; 0 means 0644.
    uint32_t Perm = 0;
};

// Replaces the content of path with data. orig is the content ReadFile gave,
// absent when the file did not exist then. Equal orig and data write nothing.
errs::Error WriteFile(const std::string& path, const std::optional<std::string>& orig,
                      std::string_view data, const WriteOptions& opts = {});

}  // namespace filestore
