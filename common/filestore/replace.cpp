#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/dir.h"
#include "platform/file.h"
#include "platform/file_write.h"
#include "platform/fs.h"
#include "platform/oserror.h"
#include "platform/path.h"

namespace filestore {

namespace {

constexpr uint32_t kDefaultPerm = 0644;

errs::Error failure(ReplaceStage stage, std::string path, const errs::Error& err) {
    std::string text = err.text();
    return errs::Record(replaceFailure{stage, std::move(path), err}, std::move(text), {err});
}

// The file that is replaced: a link at path stays, the file it leads to
// changes.
errs::Result<std::string> targetOf(const std::string& path) {
    auto link = platform::Lstat(path);
    if (!link.ok() || !link.value().isSymlink) return path;
    return platform::RealPath(path);
}

// content complete in a fresh file beside the site's file, with perm and the
// access rules of source when given, then renamed to name (replacing whatever
// stood there) unless name is empty; returns the entry's name. On failure
// nothing of it stays.
errs::Result<std::string> putBeside(const Site& site, std::string_view content, uint32_t perm,
                                    const platform::File* source, const std::string& name) {
    auto tmp = writeTemp(site, content, perm, source);
    if (!tmp.ok()) return tmp.error();
    if (name.empty()) return tmp.value();
    if (auto err = renameReplace(site.dir, tmp.value(), name)) {
        (void)site.dir.Remove(tmp.value());
        return err;
    }
    return name;
}

// Where the new content waits for the rename; empty: under its temporary name.
std::string stagedName(const Site& site, const ReplaceOptions& opts) {
    return opts.Staged.empty() ? std::string() : site.name + opts.Staged;
}

// The staged copy moves over the file. Windows replaces no open file, not
// even one our own locked handle holds: the comparison before was the last,
// so the handle goes and the rename is tried again, waiting out a client that
// holds the file briefly. Elsewhere the first rename does not fail this way.
errs::Error swapIn(const Site& site, const std::string& staged, platform::File& file) {
    auto err = site.dir.Rename(staged, site.name);
    if (err && errs::Is(err, platform::ErrBusy)) {
        (void)file.Close();
        err = renameReplace(site.dir, staged, site.name);
    }
    return err;
}

// Replaces an existing file that still holds orig.
errs::Error replaceExisting(const Site& site, std::string_view orig, std::string_view data,
                            const ReplaceOptions& opts, const StepHook& hook) {
    const std::string& path = site.path;
    auto swapFailed = [&](const errs::Error& err) { return failure(ReplaceStage::Swap, path, err); };
    auto opened = openLocked(site.dir, site.name, PlaceOf(path), platform::Access::ReadWrite);
    if (!opened.ok()) return swapFailed(opened.error());
    platform::File& file = opened.value();
    if (auto err = hook(Step::Check)) return err;
    if (auto err = checkUnchanged(file, site, orig)) return swapFailed(err);
    auto info = file.Info();
    if (!info.ok()) return swapFailed(info.error());
    const uint32_t perm = info.value().mode & 0777;
    removeStaleTemps(site);

    if (auto err = hook(Step::Copy)) return err;
    if (opts.Backup) {
        auto backup = putBeside(site, orig, perm, &file, site.backupName());
        if (!backup.ok()) return failure(ReplaceStage::Backup, site.backupShown(), backup.error());
    }
    auto copy = putBeside(site, data, perm, &file, stagedName(site, opts));
    if (!copy.ok()) return failure(ReplaceStage::NewCopy, path + opts.Staged, copy.error());
    const std::string& staged = copy.value();
    auto dropStaged = [&](const errs::Error& err) {
        (void)site.dir.Remove(staged);
        return err;
    };
    if (auto err = hook(Step::Recheck)) return dropStaged(err);
    // The client may have written while the copies were made.
    if (auto err = checkUnchanged(file, site, orig)) return dropStaged(swapFailed(err));
    if (auto err = hook(Step::Swap)) return dropStaged(err);
    if (auto err = swapIn(site, staged, file)) return dropStaged(swapFailed(err));
    (void)site.dir.Sync();
    return {};
}

// A file that did not exist when read: the rename never replaces one that
// appeared meanwhile.
errs::Error createFresh(const Site& site, std::string_view data, const ReplaceOptions& opts, const StepHook& hook) {
    const std::string& path = site.path;
    removeStaleTemps(site);
    if (auto err = hook(Step::Copy)) return err;
    auto copy = putBeside(site, data, opts.Perm ? opts.Perm : kDefaultPerm, nullptr, stagedName(site, opts));
    if (!copy.ok()) return failure(ReplaceStage::NewCopy, path + opts.Staged, copy.error());
    const std::string& name = copy.value();
    if (auto err = hook(Step::Swap)) {
        (void)site.dir.Remove(name);
        return err;
    }
    if (auto err = site.dir.RenameNoReplace(name, site.name)) {
        (void)site.dir.Remove(name);
        return failure(ReplaceStage::Swap, path,
                       errs::Is(err, platform::ErrExist) ? createdMeanwhile(path) : err);
    }
    (void)site.dir.Sync();
    return {};
}

}  // namespace

errs::Error replaceFileWith(const std::string& path, std::optional<std::string_view> orig, std::string_view data,
                            const ReplaceOptions& opts, const StepHook& hook) {
    if (orig && *orig == data) return {};
    const std::string folder = platform::DirName(path);
    if (auto err = platform::MkdirAll(folder, 0755)) return failure(ReplaceStage::Folder, folder, err);
    if (auto err = hook(Step::Open)) return err;
    auto target = orig ? targetOf(path) : errs::Result<std::string>(path);
    if (!target.ok()) return failure(ReplaceStage::Swap, path, target.error());
    const Place place = PlaceOf(target.value());
    auto dir = platform::Dir::Open(place.dir);
    if (!dir.ok()) return failure(ReplaceStage::Swap, place.path, dir.error());
    const Site site{dir.value(), place.rel, place.path};
    if (!orig) return createFresh(site, data, opts, hook);
    return replaceExisting(site, *orig, data, opts, hook);
}

errs::Error ReplaceFile(const std::string& path, std::optional<std::string_view> orig, std::string_view data,
                        const ReplaceOptions& opts) {
    return replaceFileWith(path, orig, data, opts, [](Step) { return errs::Error(); });
}

}  // namespace filestore
