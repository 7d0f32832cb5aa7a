#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "platform/oserror.h"
#include "platform/path.h"

namespace filestore {

namespace {

constexpr uint32_t kDefaultPerm = 0644;
// New content goes to disk in pieces of this size; a test can stop the
// process between them.
constexpr size_t kWritePiece = 1 << 20;

errs::Error changedMeanwhile(const std::string& path) { return errs::Errorf(msg::kChangedMeanwhile, path, ErrChanged); }

errs::Error deletedMeanwhile(const std::string& path) { return errs::Errorf(msg::kDeletedMeanwhile, path, ErrChanged); }

errs::Error replacedMeanwhile(const std::string& path) {
    return errs::Errorf(msg::kReplacedMeanwhile, path, errs::Join({ErrReplaced, ErrChanged}));
}

}  // namespace

errs::Error openErr(const Place& place, const errs::Error& err) {
    if (errs::Is(err, platform::ErrNotExist)) return deletedMeanwhile(place.path);
    if (errs::Is(err, platform::ErrLinkInPath)) return replacedMeanwhile(place.path);
    return fileErr(place.path, err, true);
}

errs::Result<platform::Dir> openDir(const Place& place, const std::string& name) {
    if (!place.confined) return platform::Dir::Open(place.dir);
    return platform::Dir::OpenBeneath(place.dir, std::string_view(place.rel).substr(0, place.rel.size() - name.size()));
}

errs::Error checkApproved(const platform::File& file, const Place& place) {
    if (!place.confined) return {};
    auto info = file.Info();
    if (!info.ok()) return fileErr(place.path, info.error(), false);
    if (info.value().device != place.device || info.value().inode != place.inode) return replacedMeanwhile(place.path);
    if (info.value().links >= 2) return errs::Errorf(msg::kMoreLinks, place.path, info.value().links);
    return {};
}

namespace {

// A copy left by an interrupted save of the file at path, under the recovery
// name of site: the same content as the file means the save never got to
// change it, so it goes; anything else is the user's to look at, and no save
// may replace it.
errs::Error leftoverCopy(const platform::File& file, const Site& site, const std::string& path) {
    auto info = site.dir.Stat(site.recoveryName(), false);
    if (!info.ok()) return {};
    if (info.value().isRegular) {
        auto copy = site.dir.OpenFile(site.recoveryName(), platform::Access::Read, false);
        if (copy.ok()) {
            auto content = copy.value().ReadAll();
            if (content.ok()) {
                auto same = holds(file, content.value());
                if (same.ok() && same.value() && !site.dir.Remove(site.recoveryName())) return {};
            }
        }
    }
    return errs::Errorf(msg::kLeftoverRefused, path, site.recoveryShown());
}

// The previous content, complete and durable under the site's recovery name.
errs::Error putPrevious(const Site& site, const platform::File& file, std::string_view orig, uint32_t perm) {
    auto copy = writeCopy(site, file, orig, perm);
    if (!copy.ok()) return copy.error();
    if (auto err = site.dir.RenameNoReplace(copy.value(), site.recoveryName())) {
        (void)site.dir.Remove(copy.value());
        return err;
    }
    if (auto err = site.dir.Sync()) {
        (void)site.dir.Remove(site.recoveryName());
        return err;
    }
    return {};
}

// Where the previous content is kept while the file changes: beside it, or
// in the state folder when the directory takes no new file and the copy is
// not to become the backup (a backup needs the directory anyway).
class PreviousCopy {
public:
    explicit PreviousCopy(const Site& beside) : beside_(beside) {}

    errs::Error keep(const platform::File& file, std::string_view orig, uint32_t perm, bool backup) {
        auto err = putPrevious(beside_, file, orig, perm);
        if (err && !backup && dirTakesNoFile(err)) {
            slot_ = stateSlotOf(beside_.dir.PathOf(beside_.name), true);
            if (slot_ && !putPrevious(stateSite_.emplace(slot_->site()), file, orig, perm)) return {};
            stateSite_.reset();
        }
        if (!err) return {};
        if (backup) return errs::Errorf(msg::kBackupFailed, fileErr(beside_.backupShown(), err, true));
        return errs::Errorf(msg::kCopyFailed, fileErr(beside_.recoveryShown(), err, true));
    }
    // The site whose recovery name holds the copy.
    const Site& site() const { return stateSite_ ? *stateSite_ : beside_; }

private:
    const Site& beside_;
    std::optional<StateSlot> slot_;
    std::optional<Site> stateSite_;
};

// The file's present content, durable beside it under the found name (or,
// when that is taken, under its temporary name); the name for the message,
// or nothing when it could not be kept.
std::optional<std::string> keepFound(const Site& site, const platform::File& file) {
    auto content = file.ReadAll();
    if (!content.ok()) return std::nullopt;
    auto info = file.Info();
    auto copy = writeTemp(site, content.value(), (info.ok() ? info.value().mode : 0600) | 0200, &file);
    if (!copy.ok()) return std::nullopt;
    const bool named = !site.dir.RenameNoReplace(copy.value(), site.name + msg::kFoundSuffix);
    (void)site.dir.Sync();
    return named ? site.path + msg::kFoundSuffix : site.dir.PathOf(copy.value());
}

// Only the bytes from the first difference on are written (for equal lengths
// only up to the last one); the rest already holds the right content.
struct Span {
    size_t from = 0;
    size_t to = 0;
};

// Files are compared a block at a time: memcmp runs far ahead of a byte loop.
constexpr size_t kCompareBlock = 4096;

size_t commonPrefix(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (n - i >= kCompareBlock && std::memcmp(a.data() + i, b.data() + i, kCompareBlock) == 0) i += kCompareBlock;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

size_t commonSuffix(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    const char* ea = a.data() + a.size();
    const char* eb = b.data() + b.size();
    size_t i = 0;
    while (n - i >= kCompareBlock && std::memcmp(ea - i - kCompareBlock, eb - i - kCompareBlock, kCompareBlock) == 0)
        i += kCompareBlock;
    while (i < n && ea[-1 - static_cast<ptrdiff_t>(i)] == eb[-1 - static_cast<ptrdiff_t>(i)]) ++i;
    return i;
}

Span changedSpan(std::string_view orig, std::string_view data) {
    Span s{commonPrefix(orig, data), data.size()};
    if (orig.size() == data.size()) {
        s.to = data.size() - commonSuffix(orig, data);
        if (s.to < s.from) s.to = s.from;
    }
    return s;
}

errs::Error overwrite(platform::File& file, std::string_view orig, std::string_view data, const StepHook& hook) {
    const Span span = changedSpan(orig, data);
    for (size_t at = span.from; at < span.to; at += kWritePiece) {
        if (auto err = hook(Step::Overwrite)) return err;
        if (auto err = file.WriteAt(at, data.substr(at, std::min(kWritePiece, span.to - at)))) return err;
    }
    if (data.size() < orig.size()) {
        if (auto err = file.Resize(data.size())) return err;
    }
    if (auto err = hook(Step::Flush)) return err;
    return file.Sync();
}

// The user's line on where the previous content is after a failed write.
errs::Error withPrevious(const errs::Error& err, const std::string& where) {
    return errs::Errorf(msg::kWriteFailedWithBackup, err, where);
}

// The previous content leaves the recovery name: as the backup, or gone.
errs::Error finish(const Site& site, bool intoBackup) {
    if (!intoBackup) return site.dir.Remove(site.recoveryName());
    if (auto err = renameReplace(site.dir, site.recoveryName(), site.backupName())) return err;
    return site.dir.Sync();
}

// The checks and clean-up before a save's copy: a copy left by an
// interrupted save (beside the file or in the state folder) and stale
// temporary files of either place.
errs::Error beforeCopy(const platform::File& file, const Site& site) {
    if (auto err = leftoverCopy(file, site, site.path)) return err;
    removeStaleTemps(site);
    if (auto slot = stateSlotOf(site.dir.PathOf(site.name), false)) {
        if (auto err = leftoverCopy(file, slot->site(), site.path)) return err;
        removeStaleTemps(slot->site());
    }
    return {};
}

errs::Error inPlace(platform::File& file, platform::WriteLease& lease, const Site& site, std::string_view orig,
                    std::string_view data, const WriteOptions& opts, uint32_t perm, const StepHook& hook) {
    const std::string& path = site.path;
    if (opts.Backup) {
        if (auto err = checkBackupSlot(site))
            return errs::Errorf(msg::kBackupFailed, fileErr(site.backupShown(), err, true));
    }
    if (auto err = beforeCopy(file, site)) return err;
    // A backup with content of its own is written first, like any backup;
    // otherwise the copy of the previous content becomes the backup at the end.
    const bool ownBackup = opts.Backup && opts.BackupData && *opts.BackupData != orig;
    const bool copyIsBackup = opts.Backup && !ownBackup;
    if (ownBackup) {
        if (auto err = backupStep(site, file, *opts.BackupData, perm)) return err;
    }

    if (auto err = hook(Step::Copy)) return err;
    PreviousCopy previous(site);
    if (auto err = previous.keep(file, orig, perm, copyIsBackup)) return err;
    const Site& copySite = previous.site();
    const std::string recovery = copySite.recoveryShown();
    // From here on the previous content is safe; the copy goes only once the
    // file is unchanged or holds the verified new content.
    auto dropCopy = [&](errs::Error err) {
        (void)copySite.dir.Remove(copySite.recoveryName());
        return err;
    };
    if (auto err = hook(Step::Recheck)) return dropCopy(err);
    // Another program may have written since the first comparison, while the
    // copy was made; this is the last moment to notice.
    if (auto err = checkUnchanged(file, site, orig)) return dropCopy(err);
    if (auto err = hook(Step::Reserve)) return dropCopy(errs::Errorf(msg::kNotChanged, fileErr(path, err, true)));
    if (auto err = file.Reserve(data.size()))
        return dropCopy(errs::Errorf(msg::kNotChanged, fileErr(path, err, true)));

    // The file changes now. On failure it may be torn, so the copy stays where
    // the message says and blocks later saves until the user has looked: a
    // later save must not make a backup of a torn file over the good copy.
    if (auto err = overwrite(file, orig, data, hook)) return withPrevious(fileErr(path, err, true), recovery);
    if (auto err = hook(Step::ReadBack)) return withPrevious(err, recovery);
    auto same = holds(file, data);
    // Held past the system's lease-break time, the lease may have been broken
    // and others let in: then only the comparison counts, made once more now
    // that they can no longer be waiting.
    if (!lease.Release() && same.ok() && same.value()) same = holds(file, data);
    if (!same.ok()) return withPrevious(fileErr(path, same.error(), false), recovery);
    if (!same.value()) {
        // Someone else wrote meanwhile: what stands in the file now is kept
        // too, so that neither their version nor the previous one is lost.
        std::string text = errs::Sprintf(msg::kReadBackDiffers, path) + msg::kPreviousContentAt + recovery;
        if (auto found = keepFound(copySite, file)) text += msg::kFoundContentAt + *found;
        return errs::New(std::move(text));
    }

    if (auto err = hook(Step::Finish)) return err;
    if (auto err = finish(copySite, copyIsBackup)) {
        if (!copyIsBackup) return {};  // the new content is in place; a stray copy is only reported
        return errs::Errorf(msg::kBackupNotMoved, path, err,
                            site.dir.Stat(site.recoveryName(), false).ok() ? recovery : site.backupShown());
    }
    return {};
}

}  // namespace

errs::Error checkUnchanged(const platform::File& file, const Site& site, std::string_view orig) {
    auto there = site.dir.Stat(site.name, site.followLink);
    if (!there.ok()) return deletedMeanwhile(site.path);
    auto mine = file.Info();
    if (!mine.ok() || mine.value().device != there.value().device || mine.value().inode != there.value().inode)
        return changedMeanwhile(site.path);
    auto same = holds(file, orig);
    if (!same.ok()) return fileErr(site.path, same.error(), false);
    if (!same.value()) return changedMeanwhile(site.path);
    return {};
}

errs::Result<bool> holds(const platform::File& file, std::string_view content) {
    auto info = file.Info();
    if (!info.ok()) return info.error();
    if (info.value().size != content.size()) return false;
    std::vector<char> buf(std::min<size_t>(content.size(), 1 << 18) + 1);
    uint64_t at = 0;
    for (;;) {
        auto n = file.ReadAt(at, buf.data(), buf.size());
        if (!n.ok()) return n.error();
        if (n.value() == 0) return at == content.size();
        if (at + n.value() > content.size()) return false;
        if (std::string_view(buf.data(), n.value()) != content.substr(at, n.value())) return false;
        at += n.value();
    }
}

Place PlaceOf(const std::string& path) {
    Place p;
    p.path = path;
    p.rel = platform::BaseName(path);
    p.dir = path.substr(0, path.size() - p.rel.size());
    return p;
}

Place PlaceBelow(const std::string& root, const std::string& rel, const std::string& shown, uint64_t device,
                 uint64_t inode) {
    return Place{shown, root, rel, true, device, inode};
}

errs::Error writeFileWith(const Place& place, std::optional<std::string_view> orig, std::string_view data,
                          const WriteOptions& opts, const StepHook& hook) {
    if (!orig) {
        // A file below a write root is only ever changed, never created.
        if (place.confined) return deletedMeanwhile(place.path);
        return createNew(place.path, data, opts.Perm ? opts.Perm : kDefaultPerm);
    }
    if (*orig == data) return {};

    if (auto err = hook(Step::Open)) return err;
    const std::string name = platform::BaseName(place.rel);
    auto dir = openDir(place, name);
    if (!dir.ok()) return openErr(place, dir.error());
    const Site site{dir.value(), name, place.path, !place.confined};
    auto opened = openLocked(site.dir, name, place, platform::Access::ReadWriteAlone);
    if (!opened.ok()) return opened.error();
    platform::File& file = opened.value();
    if (auto err = hook(Step::Check)) return err;
    if (auto err = checkUnchanged(file, site, *orig)) return err;
    auto lease = holdOthersBack(file, site, place, *orig);
    if (!lease.ok()) return lease.error();

    auto info = file.Info();
    if (!info.ok()) return fileErr(place.path, info.error(), false);
    const uint32_t perm = info.value().mode & 0777;
    auto err = inPlace(file, lease.value(), site, *orig, data, opts, perm, hook);
    (void)lease.value().Release();
    (void)file.Close();
    return err;
}

errs::Error writeFileWith(const std::string& path, std::optional<std::string_view> orig, std::string_view data,
                          const WriteOptions& opts, const StepHook& hook) {
    return writeFileWith(PlaceOf(path), orig, data, opts, hook);
}

errs::Error WriteFile(const Place& place, std::optional<std::string_view> orig, std::string_view data,
                      const WriteOptions& opts) {
    return writeFileWith(place, orig, data, opts, [](Step) { return errs::Error(); });
}

errs::Error WriteFile(const std::string& path, std::optional<std::string_view> orig, std::string_view data,
                      const WriteOptions& opts) {
    return WriteFile(PlaceOf(path), orig, data, opts);
}

}  // namespace filestore
