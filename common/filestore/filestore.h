// File storage: whole files read as bytes and replaced safely.
//
// Only regular files are read or written. Reading takes a shared lock on the
// file and writing an exclusive one, so no brix reader sees a half-written
// file and two writers never interleave; a writer waits for the other.
//
// WriteFile writes only when the file on disk still holds exactly the content
// that was read (ErrChanged otherwise; checked again right before the first
// byte changes). Before an existing file is overwritten in place, a complete
// copy of its previous content is made durable beside it (<file>.brix-elozo;
// without a backup, where the directory takes no new file, in the user's
// state folder under a name made of the file's full path) and the space for
// the new content is reserved, so a full disk changes nothing and a kill at
// any instant leaves the previous content either in the file or in that copy.
// From before the copy through the read-back other programs are held back
// where the system allows (a write lease on Linux, a handle that shares no
// write access on Windows): their opens of the file wait, and a program that
// keeps the file open for writing meanwhile makes the save wait a moment and
// then refuse (ErrWriterOpen). After the new content is flushed and read back,
// the copy becomes <file>.bak (with the source's permissions and access ACL)
// or, without a backup, is removed. A copy left behind by an interrupted or
// failed save is reported by the next read and blocks further saves until the
// user removes it. A new file comes into being through a temporary file and a
// rename, so it is never seen half-written; temporary files of interrupted
// saves are cleared away by the next save or read. Refused permissions come
// back as short messages (permError).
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
// Every refusal because another program kept the file open for writing
// wraps this.
inline const errs::Error ErrWriterOpen = errs::Sentinel(msg::kErrWriterOpenText);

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
    // One line for the user when an interrupted save left the previous content
    // beside the file; empty otherwise.
    std::string notice;
};

// The whole content of a file. A missing file is no error: it yields empty
// data with exists = false.
errs::Result<ReadResult> ReadFile(const std::string& path);

struct WriteOptions {
    // Write <file>.bak with the previous content before changing an existing file.
    bool Backup = false;
    // The backup's content; the content read when absent.
    std::optional<std::string> BackupData;
    // Permission bits of a new file; 0 means 0644.
    uint32_t Perm = 0;
};

// Where a save lands. The directory is opened when the save starts and held
// until it ends: the file, its copy, its backup and the temporary files are
// all entries of that one directory.
struct Place {
    std::string path;  // the file, for messages
    std::string dir;   // opened as named; empty: the working directory
    std::string rel;   // the file below dir
    // Confined: no component of rel is followed as a link (the file itself
    // included), and only the file with this identity is written, and only
    // while it has a single link.
    bool confined = false;
    uint64_t device = 0;
    uint64_t inode = 0;
};

// The file a user named: its directory as the system resolves it, and a link
// at its name followed to the file it leads to.
Place PlaceOf(const std::string& path);
// A file below a write root as the write policy approved it: reached from
// root without following any link, and written only while it is still the
// approved file (device and inode) with one link.
Place PlaceBelow(const std::string& root, const std::string& rel, const std::string& shown, uint64_t device,
                 uint64_t inode);

// Every refusal because a confined save would reach another file than the
// approved one wraps this (and ErrChanged).
inline const errs::Error ErrReplaced = errs::Sentinel(msg::kErrReplacedText);

// Replaces the content of the file at place with data. orig is the content
// ReadFile gave, absent when the file did not exist then. Equal orig and
// data write nothing.
errs::Error WriteFile(const Place& place, std::optional<std::string_view> orig, std::string_view data,
                      const WriteOptions& opts = {});
// The same for PlaceOf(path).
errs::Error WriteFile(const std::string& path, std::optional<std::string_view> orig, std::string_view data,
                      const WriteOptions& opts = {});

// Replacing a file whole through a rename, for files that other programs read
// and rewrite without taking any lock (an application's own settings): a
// reader sees the previous content or the new one, never a torn file. The new
// content is written complete, with the file's permission bits, access ACL
// and (when running privileged) owner, waits under <file><Staged>, and is
// renamed over the file right after a last comparison with orig under the
// file's exclusive lock; a file changed since it was read is refused, never
// overwritten, and one that cannot be opened for writing is refused before
// anything is written. A link at path is followed: the file it leads to is
// replaced and the link stays. Missing folders of a new file are created.
struct ReplaceOptions {
    // The previous content goes to <file>.bak first, with the file's
    // access rules, through a fresh file renamed there: whatever stood at that
    // name (a stale copy, a link) is replaced, never written through.
    bool Backup = false;
    // The suffix under which the complete new content waits for the rename
    // (replaced likewise); empty: it waits under a temporary name.
    std::string Staged;
    // Permission bits of a new file; 0 means 0644.
    uint32_t Perm = 0;
};

// The part of a replacement that failed, so that callers can word it: the
// error prints as err does and wraps it.
enum class ReplaceStage {
    Folder,   // creating the file's folders (path: the folder)
    Backup,   // writing the backup (path: <file>.bak)
    NewCopy,  // writing the new content beside the file (path: <file><Staged>)
    Swap,     // opening, locking, comparing or renaming over the file (path: the file)
};
struct replaceFailure {
    ReplaceStage stage;
    std::string path;
    errs::Error err;
};

// Replaces the content of the file at path (orig: as ReadFile gave it, absent
// when the file did not exist) with data. Equal orig and data write nothing.
errs::Error ReplaceFile(const std::string& path, std::optional<std::string_view> orig, std::string_view data,
                        const ReplaceOptions& opts = {});

// Where an interrupted save of path keeps the previous content beside it.
std::string RecoveryPath(const std::string& path);

// Removes the temporary files that interrupted saves of the file at place
// left beside it (and in the state folder) over a minute ago.
void RemoveStaleTemps(const Place& place);

}  // namespace filestore
