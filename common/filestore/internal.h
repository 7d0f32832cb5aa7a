// The steps of file storage, shared by its source files.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "errs/errs.h"
#include "filestore/filestore.h"
#include "platform/dir.h"
#include "platform/file.h"
#include "platform/file_write.h"
#include "platform/lease.h"

namespace filestore {

// How long a reader or writer waits for another one to finish with the file.
inline constexpr std::chrono::milliseconds kLockWait{30000};
// How long a save waits for another program to close the file it holds open
// for writing.
inline constexpr std::chrono::milliseconds kWriterWait{3000};

// A permission failure turned into a permError for path; any other error, or
// one that already holds a permError, unchanged.
errs::Error fileErr(const std::string& path, const errs::Error& err, bool write);

// The directory part and the last element of a path.
std::string dirOf(const std::string& path);
std::string baseOf(const std::string& path);

// The backup's path beside the file.
inline std::string backupPath(const std::string& path) { return path + ".bak"; }

// The file a save works on: an entry of a directory held open for the whole
// save, whose companions (copy, backup, temporary files) are entries of the
// same directory.
struct Site {
    const platform::Dir& dir;
    std::string name;  // the file's entry in dir
    std::string path;  // the file, for messages
    bool followLink = true;

    std::string backupName() const { return name + ".bak"; }
    std::string backupShown() const { return backupPath(path); }
    std::string recoveryName() const { return name + msg::kRecoverySuffix; }
    std::string recoveryShown() const { return RecoveryPath(path); }
};

// The user's state folder standing in for the directory beside a file that
// takes no new file: the file's copies go there under a name made of its full
// path. site() lives only as long as the slot.
struct StateSlot {
    platform::Dir dir;
    std::string name;  // stands for the file's name

    Site site() const { return Site{dir, name, dir.PathOf(name)}; }
};
// The name that stands for the file at the resolved path realPath there.
std::string stateNameOf(std::string_view realPath);
// The state folder's slot for the file at path (links resolved); nullopt when
// there is no state folder, or it does not exist and create is false, or it
// cannot be opened.
std::optional<StateSlot> stateSlotOf(const std::string& path, bool create);
// Whether the directory refused a new file for good (no permission, a
// read-only file system), rather than for want of space or by accident.
bool dirTakesNoFile(const errs::Error& err);

// Gives target the access rules of source: its POSIX access ACL and, when
// running privileged, its owner and group.
errs::Error copyACL(const platform::File& source, const platform::WriteHandle& target);

// A complete copy of content in a fresh temporary file beside the site's
// file, with perm plus owner write and the access rules of source; returns
// its entry name. Nothing is left behind on failure.
errs::Result<std::string> writeCopy(const Site& site, const platform::File& source, std::string_view content,
                                    uint32_t perm);
// Refuses anything but a regular file (or nothing) at the backup's entry: a
// link, directory or FIFO there is never replaced.
errs::Error checkBackupSlot(const Site& site);
// Writes the backup through a temporary file renamed over <file>.bak, with
// the message of a failed backup.
errs::Error backupStep(const Site& site, const platform::File& source, std::string_view content, uint32_t perm);

// Writes data into a fresh temporary file beside the site's file and gives
// it perm, and the access rules of source when given; returns its entry
// name. Nothing is left behind on failure.
errs::Result<std::string> writeTemp(const Site& site, std::string_view data, uint32_t perm,
                                    const platform::File* source = nullptr);
// Whether name is one of our temporary files for path ("." + base + ".N.tmp").
bool isTempOf(std::string_view name, std::string_view base);
// Removes temporary files of the site's file left by interrupted runs: only
// ours and only those older than a minute, so that a save in progress keeps
// its own.
void removeStaleTemps(const Site& site);

// The refusal of a file that appeared after it was found missing.
errs::Error createdMeanwhile(const std::string& path);

// What an open on the way to the file ran into, in the user's words.
errs::Error openErr(const Place& place, const errs::Error& err);
// The directory of the file as the place says it is to be reached.
errs::Result<platform::Dir> openDir(const Place& place, const std::string& name);
// A confined save writes only the file the policy approved.
errs::Error checkApproved(const platform::File& file, const Place& place);

// The file open for a save and locked against other brix writers and readers.
// The lock is waited for without holding the file open meanwhile, so that a
// waiting save never counts as another writer of the file.
errs::Result<platform::File> openLocked(const platform::Dir& dir, const std::string& name, const Place& place,
                                        platform::Access access);
// Holds other programs' opens of the open file back from now until the lease
// is released, where the system allows. While another program keeps the file
// open for writing, waits up to kWriterWait and then refuses; with only
// readers, or without leases, holds nothing back. To tell writers from
// readers the file is given up for a moment and opened and locked again, so
// this comes before anything is written; the content is compared once more.
errs::Result<platform::WriteLease> holdOthersBack(platform::File& file, const Site& site, const Place& place,
                                                  std::string_view orig);
// The file is still the one that was read, with the same content.
errs::Error checkUnchanged(const platform::File& file, const Site& site, std::string_view orig);

// A file that did not exist when read: created complete through a rename.
errs::Error createNew(const std::string& path, std::string_view data, uint32_t perm);

// Whether the open file holds exactly content, read in pieces.
errs::Result<bool> holds(const platform::File& file, std::string_view content);

// The points of an in-place save, in order, where a test can stop the process,
// change the file, or make the step fail (a returned error counts as the
// step's own failure).
enum class Step {
    Open,       // before the directory and the file are opened
    Check,      // locked, before the content is compared with what was read
    Copy,       // before the copy of the previous content is written
    Recheck,    // the copy is durable; before the last comparison
    Reserve,    // before space is reserved for the new content
    Overwrite,  // before each piece of the new content is written
    Flush,      // written; before it is flushed to stable storage
    ReadBack,   // flushed; before it is read back
    Finish,     // verified; before the copy becomes the backup or goes
    // A replacement (ReplaceFile) passes Open, Check, Copy (before the backup
    // and the new copy are written) and Recheck, then:
    Swap,  // compared for the last time; before the new copy is renamed over the file
};
using StepHook = std::function<errs::Error(Step)>;

// WriteFile with a hook called at each step.
errs::Error writeFileWith(const Place& place, std::optional<std::string_view> orig, std::string_view data,
                          const WriteOptions& opts, const StepHook& hook);
errs::Error writeFileWith(const std::string& path, std::optional<std::string_view> orig, std::string_view data,
                          const WriteOptions& opts, const StepHook& hook);

// ReplaceFile with a hook called at each of its steps.
errs::Error replaceFileWith(const std::string& path, std::optional<std::string_view> orig, std::string_view data,
                            const ReplaceOptions& opts, const StepHook& hook);

using RenameFunc = std::function<errs::Error(const std::string&, const std::string&)>;
using PauseFunc = std::function<void()>;

// A rename within the site's directory that replaces to and waits out a
// briefly busy target: at most 20 attempts, 50 ms apart, retried only while
// the target is busy.
errs::Error renameReplace(const platform::Dir& dir, const std::string& from, const std::string& to);
// The same with the rename and the pause given.
errs::Error renameReplaceWith(const std::string& from, const std::string& to, const RenameFunc& rename,
                              const PauseFunc& pause);

}  // namespace filestore
