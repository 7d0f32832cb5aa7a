/*
 * Puts new content in place of a file by writing it complete under a temporary name and renaming
 * that over the target. replaceAtomic leaves the rename to the end, so an error in an earlier step
 * reaches the caller with the target's content unchanged. renameReplace supplies the real rename
 * and sleep to the retry loop in renameReplaceWith.
 */
#include <chrono>
#include <thread>

#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/file_write.h"
#include "platform/fs.h"
#include "platform/oserror.h"

namespace filestore {

namespace {

constexpr int kRenameAttempts = 20;
constexpr auto kRenamePause = std::chrono::milliseconds(50);

}  // namespace

errs::Error renameReplaceWith(const std::string& from, const std::string& to, const RenameFunc& rename,
                              const PauseFunc& pause) {
    errs::Error last;
    for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
        // No pause precedes the first attempt, so 20 busy attempts sleep 19 times 50 ms, 950 ms in
        // all.
        if (attempt > 0) pause();
        last = rename(from, to);
        if (!last || !errs::Is(last, platform::ErrBusy)) return last;
    }
    // Reached only when every attempt found the target busy; the caller gets the last of those
    // errors.
    return last;
}

errs::Error renameReplace(const std::string& from, const std::string& to) {
    return renameReplaceWith(from, to, platform::Rename, [] { std::this_thread::sleep_for(kRenamePause); });
}

errs::Error replaceAtomic(const std::string& path, std::string_view data, uint32_t perm, bool backup,
                          std::string_view backupContent) {
    // A symbolic link stays a link: its target is what gets replaced.
    std::string target = path;
    auto link = platform::Lstat(path);
    if (link.ok() && link.value().isSymlink) {
        auto real = platform::RealPath(path);
        if (!real.ok()) return fileErr(path, real.error(), false);
        target = real.value();
    }
    {
        // A file that cannot be written is refused before anything is created.
        auto probe = platform::OpenExistingForWrite(target);
        if (!probe.ok()) return fileErr(path, probe.error(), true);
        (void)probe.value().Close();
    }
    auto tmp = writeTemp(target, data, perm);
    if (!tmp.ok()) return tmp.error();
    const std::string& name = tmp.value();
    errs::Error err;
    if (auto acl = copyACL(target, name))
        err = errs::Errorf(msg::kTempACLFailed, path, acl);
    else if (backup)
        err = backupStep(path, backupContent, perm);
    if (!err) {
        if (auto moved = renameReplace(name, target)) err = fileErr(path, moved, true);
    }
    // After a successful rename the temporary name no longer exists, so only a failure has
    // something to remove.
    if (err) (void)platform::Remove(name);
    return err;
}

}  // namespace filestore
