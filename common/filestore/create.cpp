/*
 * Writes complete temporary files beside a target and brings new files into being by renaming
 * them. createNew prepares the folder, clears old leftovers and hands over to renameInto, which
 * refuses to replace an existing entry. writeTemp also serves the backup copies, whose source
 * passes its access rules on through finishTemp.
 */
#include <chrono>

#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/dir.h"
#include "platform/file.h"
#include "platform/file_write.h"
#include "platform/fs.h"
#include "platform/oserror.h"

namespace filestore {

errs::Error createdMeanwhile(const std::string& path) {
    return errs::Errorf(msg::kCreatedMeanwhile, path, ErrChanged);
}

namespace {

// Moves a complete temporary file to the site's name, which must still be
// free; the rename itself refuses a file that appeared at the last moment.
errs::Error renameInto(const Site& site, std::string_view data, uint32_t perm) {
    auto tmp = writeTemp(site, data, perm);
    if (!tmp.ok()) return tmp.error();
    const std::string& name = tmp.value();
    errs::Error err;
    if (site.dir.Stat(site.name, false).ok())
        err = createdMeanwhile(site.path);
    else if (auto moved = site.dir.RenameNoReplace(name, site.name))
        err = errs::Is(moved, platform::ErrExist) ? createdMeanwhile(site.path) : fileErr(site.path, moved, true);
    if (err) (void)site.dir.Remove(name);
    return err;
}

// Access rules are carried over before the content is made durable, so that
// the file never exists on disk with others' rules.
errs::Error finishTemp(platform::TempFile& tmp, std::string_view data, uint32_t perm, const platform::File* source) {
    if (auto err = tmp.file.Write(data)) return err;
    (void)tmp.file.Chmod(perm);
    // The mode must be set before this: if the rules cannot be carried over, copyACL narrows the
    // current bits, 0644 to 0600, and a later Chmod to perm would open them again.
    if (source) {
        if (auto err = copyACL(*source, tmp.file)) return errs::Errorf(msg::kBackupACLFailed, err);
        // The rules copied from the source may lack owner write; the copy
        // stays writable by its owner, as a backup always has been.
        auto info = tmp.file.Info();
        if (info.ok() && !(info.value().mode & 0200)) (void)tmp.file.Chmod(info.value().mode | 0200);
    }
    // A braced list is evaluated left to right, so the sync comes before the close, and the close
    // runs even when the sync fails.
    return errs::Join({tmp.file.Sync(), tmp.file.Close()});
}

}  // namespace

errs::Result<std::string> writeTemp(const Site& site, std::string_view data, uint32_t perm,
                                    const platform::File* source) {
    // isTempOf recognises leftovers by this same prefix and suffix, so the two must change
    // together.
    auto created = site.dir.CreateTemp("." + site.name + ".", ".tmp");
    if (!created.ok()) return fileErr(site.dir.path().empty() ? "." : site.dir.path(), created.error(), true);
    platform::TempFile& tmp = created.value();
    if (auto err = finishTemp(tmp, data, perm, source)) {
        (void)site.dir.Remove(tmp.name);
        return fileErr(tmp.path, err, true);
    }
    return tmp.name;
}

bool isTempOf(std::string_view name, std::string_view base) {
    const std::string_view suffix = ".tmp";
    // The length check keeps the index name[base.size()] below in range: for base "a.txt" a name
    // needs at least 5 + 2 + 4 = 11 characters.
    if (name.size() < base.size() + 2 + suffix.size() || name[0] != '.') return false;
    name.remove_prefix(1);
    if (!name.starts_with(base) || name[base.size()] != '.') return false;
    name.remove_prefix(base.size() + 1);
    if (!name.ends_with(suffix)) return false;
    name.remove_suffix(suffix.size());
    // ".a.txt..tmp" passes the length check but leaves nothing here, and the digit loop would
    // accept an empty rest.
    if (name.empty()) return false;
    // Digits alone keep apart files whose names share a beginning: for base "a", ".a.b.5.tmp"
    // leaves "b.5" and is not taken.
    for (char c : name)
        if (c < '0' || c > '9') return false;
    return true;
}

void removeStaleTemps(const Site& site) {
    constexpr int64_t kMinuteNanos = 60'000'000'000;
    auto names = site.dir.List();
    if (!names.ok()) return;
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    for (const auto& name : names.value()) {
        if (!isTempOf(name, site.name)) continue;
        auto info = site.dir.Stat(name, false);
        if (!info.ok() || !info.value().isRegular) continue;
        // A modification time in the future gives a negative age, so such a file stays.
        if (now - info.value().mtimeNanos > kMinuteNanos) (void)site.dir.Remove(name);
    }
}

errs::Error createNew(const std::string& path, std::string_view data, uint32_t perm) {
    auto existing = platform::Lstat(path);
    // Lstat sees the link itself, so even a dangling link at path counts as an existing file.
    if (existing.ok()) return createdMeanwhile(path);
    if (!errs::Is(existing.error(), platform::ErrNotExist)) return fileErr(path, existing.error(), false);
    const std::string dir = dirOf(path);
    if (auto err = platform::MkdirAll(dir, 0755)) return fileErr(dir, err, true);
    const Place place = PlaceOf(path);
    auto opened = platform::Dir::Open(place.dir);
    if (!opened.ok()) return fileErr(dir, opened.error(), true);
    // Site keeps only a reference to the directory, so opened must outlive it.
    const Site site{opened.value(), place.rel, path};
    removeStaleTemps(site);
    return renameInto(site, data, perm);
}

}  // namespace filestore
