/*
 * Stores a file's previous content as its backup. backupStep first has checkBackupSlot approve
 * what stands at the backup's name, then renames a complete copy from writeCopy over it and syncs
 * the directory.
 */
#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "platform/oserror.h"

namespace filestore {

errs::Result<std::string> writeCopy(const Site& site, const platform::File& source, std::string_view content,
                                    uint32_t perm) {
    // Owner write is added to the requested bits, so 0444 becomes 0644; passing source makes
    // writeTemp carry its access rules over as well.
    return writeTemp(site, content, perm | 0200, &source);
}

errs::Error checkBackupSlot(const Site& site) {
    const std::string backup = site.backupShown();
    // The entry itself is examined without following a link, which the isSymlink test below
    // depends on.
    auto info = site.dir.Stat(site.backupName(), false);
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

errs::Error backupStep(const Site& site, const platform::File& source, std::string_view content, uint32_t perm) {
    const std::string backup = site.backupShown();
    auto failed = [&](const errs::Error& err) { return errs::Errorf(msg::kBackupFailed, fileErr(backup, err, true)); };
    if (auto err = checkBackupSlot(site)) return failed(err);
    auto copy = writeCopy(site, source, content, perm);
    if (!copy.ok()) return failed(copy.error());
    if (auto err = renameReplace(site.dir, copy.value(), site.backupName())) {
        (void)site.dir.Remove(copy.value());
        return failed(err);
    }
    // The new backup already stands at its name here, yet a failed sync still counts as a failed
    // backup.
    if (auto err = site.dir.Sync()) return failed(err);
    return {};
}

}  // namespace filestore
