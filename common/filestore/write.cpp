#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/fs.h"
#include "platform/oserror.h"

namespace filestore {

namespace {

constexpr uint32_t kDefaultPerm = 0644;

// The file must still hold exactly what was read; otherwise nothing is written.
errs::Error checkUnchanged(const std::string& path, const std::string& orig) {
    auto current = platform::ReadFile(path);
    if (!current.ok()) {
        if (errs::Is(current.error(), platform::ErrNotExist))
            return errs::Errorf(msg::kDeletedMeanwhile, path, ErrChanged);
        return fileErr(path, current.error(), false);
    }
    if (current.value() != orig) return errs::Errorf(msg::kChangedMeanwhile, path, ErrChanged);
    return {};
}

errs::Error readBack(const std::string& path, std::string_view data, bool backup) {
    auto back = platform::ReadFile(path);
    if (!back.ok()) return fileErr(path, back.error(), false);
    if (back.value() == data) return {};
    std::string text = errs::Sprintf(msg::kReadBackDiffers, path);
    if (backup) text += msg::kPreviousContentAt + backupPath(path);
    return errs::New(std::move(text));
}

}  // namespace

errs::Error writeOpened(platform::WriteHandle& file, std::string_view data) {
    std::vector<errs::Error> failures;
    auto truncated = file.Truncate();
    failures.push_back(truncated);
    // Writing after a failed truncation could leave old bytes behind the new ones.
    if (!truncated) failures.push_back(file.Write(data));
    failures.push_back(file.Sync());
    failures.push_back(file.Close());
    return errs::Join(failures);
}

errs::Error WriteFile(const std::string& path, const std::optional<std::string>& orig, std::string_view data,
                      const WriteOptions& opts) {
    if (!orig) return createNew(path, data, opts.Perm ? opts.Perm : kDefaultPerm);
    if (*orig == data) return {};
    if (auto err = checkUnchanged(path, *orig)) return err;

    auto info = platform::Stat(path);
    if (!info.ok()) return fileErr(path, info.error(), false);
    const uint32_t perm = info.value().mode & 0777;
    const std::string_view backupContent = opts.BackupData ? std::string_view(*opts.BackupData) : *orig;
    if (opts.Atomic) return replaceAtomic(path, data, perm, opts.Backup, backupContent);

    // Opened before the backup, so that a file that cannot be written gets none.
    auto file = platform::OpenExistingForWrite(path);
    if (!file.ok()) return fileErr(path, file.error(), true);
    if (opts.Backup) {
        if (auto err = backupStep(path, backupContent, perm)) {
            (void)file.value().Close();
            return err;
        }
    }
    if (auto err = writeOpened(file.value(), data)) {
        err = fileErr(path, err, true);
        if (!opts.Backup) return err;
        return errs::Errorf(msg::kWriteFailedWithBackup, err, backupPath(path));
    }
    return readBack(path, data, opts.Backup);
}

}  // namespace filestore
