#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "platform/oserror.h"

namespace filestore {

namespace {

// The access rules copied from the source may lack owner write; the backup
// stays writable by its owner, as a backup always has been.
void keepOwnerWritable(const std::string& path) {
    auto info = platform::Stat(path);
    if (info.ok() && !(info.value().mode & 0200)) (void)platform::Chmod(path, info.value().mode | 0200);
}

}  // namespace

errs::Result<std::string> writeCopy(const std::string& path, std::string_view content, uint32_t perm) {
    auto tmp = writeTemp(path, content, perm | 0200);
    if (!tmp.ok()) return tmp.error();
    if (auto err = copyACL(path, tmp.value())) {
        (void)platform::Remove(tmp.value());
        return errs::Errorf(msg::kBackupACLFailed, err);
    }
    keepOwnerWritable(tmp.value());
    return tmp;
}

errs::Error checkBackupSlot(const std::string& backup) {
    auto info = platform::Lstat(backup);
    if (!info.ok()) {
        if (errs::Is(info.error(), platform::ErrNotExist)) return {};
        return info.error();
    }
    if (info.value().isRegular) return {};
    // Replacing a link would be harmless, but whoever put it there expects
    // the backup behind it; say so instead of quietly cutting it off.
    if (info.value().isSymlink)
        return errs::Errorf("%s: %w, hanem szimbolikus hivatkozás", backup, platform::ErrNotRegular);
    return errs::Errorf("%s: %w", backup, platform::ErrNotRegular);
}

errs::Error backupStep(const std::string& path, std::string_view content, uint32_t perm) {
    const std::string backup = backupPath(path);
    auto failed = [&](const errs::Error& err) { return errs::Errorf(msg::kBackupFailed, fileErr(backup, err, true)); };
    if (auto err = checkBackupSlot(backup)) return failed(err);
    auto copy = writeCopy(path, content, perm);
    if (!copy.ok()) return failed(copy.error());
    if (auto err = renameReplace(copy.value(), backup)) {
        (void)platform::Remove(copy.value());
        return failed(err);
    }
    if (auto err = platform::SyncDir(dirOf(path))) return failed(err);
    return {};
}

}  // namespace filestore
