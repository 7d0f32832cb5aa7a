#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/file_write.h"
#include "platform/fs.h"
#include "platform/oserror.h"

namespace filestore {

namespace {

// The access rules copied from the source may lack owner write; the next save
// must be able to overwrite the backup.
void keepOwnerWritable(const std::string& path) {
    auto info = platform::Stat(path);
    if (info.ok() && !(info.value().mode & 0200)) (void)platform::Chmod(path, info.value().mode | 0200);
}

}  // namespace

errs::Error writeBackup(const std::string& backup, const std::string& source, std::string_view content,
                        uint32_t perm) {
    perm |= 0200;
    auto opened = platform::OpenForOverwrite(backup, perm);
    if (!opened.ok() && errs::Is(opened.error(), platform::ErrPermission)) {
        // A read-only backup from an earlier save: make it writable and try once more.
        if (!platform::Chmod(backup, perm)) opened = platform::OpenForOverwrite(backup, perm);
    }
    if (!opened.ok()) return opened.error();
    platform::WriteHandle& file = opened.value();
    if (auto err = platform::Chmod(backup, perm)) {
        (void)file.Close();
        return err;
    }
    if (auto err = copyACL(source, backup)) {
        (void)file.Close();
        (void)platform::Remove(backup);
        return errs::Errorf(msg::kBackupACLFailed, err);
    }
    keepOwnerWritable(backup);
    return errs::Join({file.Write(content), file.Sync(), file.Close()});
}

errs::Error backupStep(const std::string& path, std::string_view content, uint32_t perm) {
    const std::string backup = backupPath(path);
    if (auto err = writeBackup(backup, path, content, perm))
        return errs::Errorf(msg::kBackupFailed, fileErr(backup, err, true));
    return {};
}

}  // namespace filestore
