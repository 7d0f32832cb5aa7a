// The steps of file storage, shared by its source files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "errs/errs.h"
#include "platform/file_write.h"

namespace filestore {

// A permission failure turned into a permError for path; any other error, or
// one that already holds a permError, unchanged.
errs::Error fileErr(const std::string& path, const errs::Error& err, bool write);

// The directory part and the last element of a path.
std::string dirOf(const std::string& path);
std::string baseOf(const std::string& path);

// The backup's path beside the file.
inline std::string backupPath(const std::string& path) { return path + ".bak"; }

// Gives target the access rules of source: its POSIX access ACL and, when
// running privileged, its owner and group.
errs::Error copyACL(const std::string& source, const std::string& target);

// Writes the backup at backup with content, carrying perm (plus owner write)
// and the access rules of source.
errs::Error writeBackup(const std::string& backup, const std::string& source, std::string_view content,
                        uint32_t perm);
// The backup step of a replacement, with the message of a failed backup.
errs::Error backupStep(const std::string& path, std::string_view content, uint32_t perm);

// Truncates, writes data, flushes and closes an opened file; all failures joined.
errs::Error writeOpened(platform::WriteHandle& file, std::string_view data);

// Writes data into a fresh temporary file beside path and gives it perm;
// returns its name. Nothing is left behind on failure.
errs::Result<std::string> writeTemp(const std::string& path, std::string_view data, uint32_t perm);

// A file that did not exist when read: created complete through a rename.
errs::Error createNew(const std::string& path, std::string_view data, uint32_t perm);

// Replaces an existing file through a temporary file (no read-back).
errs::Error replaceAtomic(const std::string& path, std::string_view data, uint32_t perm, bool backup,
                          std::string_view backupContent);

using RenameFunc = std::function<errs::Error(const std::string&, const std::string&)>;
using PauseFunc = std::function<void()>;

// A rename that replaces to and waits out a briefly busy target: at most
// 20 attempts, 50 ms apart, retried only while the target is busy.
errs::Error renameReplace(const std::string& from, const std::string& to);
// The same with the rename and the pause given.
errs::Error renameReplaceWith(const std::string& from, const std::string& to, const RenameFunc& rename,
                              const PauseFunc& pause);

}  // namespace filestore
