#include <algorithm>
#include <vector>

#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "platform/oserror.h"

namespace filestore {

namespace {

constexpr uint32_t kDefaultPerm = 0644;
// New content goes to disk in pieces of this size; a test can stop the
// process between them.
constexpr size_t kWritePiece = 1 << 20;

errs::Error changedMeanwhile(const std::string& path) { return errs::Errorf(msg::kChangedMeanwhile, path, ErrChanged); }

// The file open for the save and locked against other brix writers and readers.
errs::Result<platform::File> openLocked(const std::string& path) {
    auto opened = platform::OpenFile(path, platform::Access::ReadWrite);
    if (!opened.ok()) {
        if (errs::Is(opened.error(), platform::ErrNotExist))
            return errs::Errorf(msg::kDeletedMeanwhile, path, ErrChanged);
        return fileErr(path, opened.error(), true);
    }
    platform::File& file = opened.value();
    if (auto err = file.Lock(platform::LockMode::Exclusive, kLockWait)) return err;
    return std::move(file);
}

// The file is still the one that was read, with the same content.
errs::Error checkUnchanged(const platform::File& file, const std::string& path, std::string_view orig) {
    if (!file.IsAt(path)) {
        if (!platform::Lstat(path).ok()) return errs::Errorf(msg::kDeletedMeanwhile, path, ErrChanged);
        return changedMeanwhile(path);
    }
    auto same = holds(file, orig);
    if (!same.ok()) return fileErr(path, same.error(), false);
    if (!same.value()) return changedMeanwhile(path);
    return {};
}

// A copy left by an interrupted save: the same content as the file means the
// save never got to change it, so it goes; anything else is the user's to
// look at, and no save may replace it.
errs::Error leftoverCopy(const platform::File& file, const std::string& path, const std::string& recovery) {
    auto info = platform::Lstat(recovery);
    if (!info.ok()) return {};
    if (info.value().isRegular) {
        auto copy = platform::OpenFile(recovery, platform::Access::Read);
        if (copy.ok()) {
            auto content = copy.value().ReadAll();
            if (content.ok()) {
                auto same = holds(file, content.value());
                if (same.ok() && same.value() && !platform::Remove(recovery)) return {};
            }
        }
    }
    return errs::Errorf(msg::kLeftoverRefused, path, recovery);
}

// The previous content, complete and durable under the recovery name.
errs::Error keepPrevious(const std::string& path, const std::string& recovery, std::string_view orig, uint32_t perm,
                         bool backup) {
    auto failed = [&](const errs::Error& err) {
        if (backup) return errs::Errorf(msg::kBackupFailed, fileErr(backupPath(path), err, true));
        return errs::Errorf(msg::kCopyFailed, fileErr(recovery, err, true));
    };
    auto copy = writeCopy(path, orig, perm);
    if (!copy.ok()) return failed(copy.error());
    if (auto err = platform::RenameNoReplace(copy.value(), recovery)) {
        (void)platform::Remove(copy.value());
        return failed(err);
    }
    if (auto err = platform::SyncDir(dirOf(path))) {
        (void)platform::Remove(recovery);
        return failed(err);
    }
    return {};
}

// Only the bytes from the first difference on are written (for equal lengths
// only up to the last one); the rest already holds the right content.
struct Span {
    size_t from = 0;
    size_t to = 0;
};

Span changedSpan(std::string_view orig, std::string_view data) {
    auto first = std::mismatch(orig.begin(), orig.end(), data.begin(), data.end());
    Span s{static_cast<size_t>(first.second - data.begin()), data.size()};
    if (orig.size() == data.size()) {
        auto last = std::mismatch(orig.rbegin(), orig.rend(), data.rbegin(), data.rend());
        s.to = data.size() - static_cast<size_t>(last.second - data.rbegin());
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
errs::Error finish(const std::string& path, const std::string& recovery, bool intoBackup) {
    if (!intoBackup) return platform::Remove(recovery);
    if (auto err = renameReplace(recovery, backupPath(path))) return err;
    return platform::SyncDir(dirOf(path));
}

errs::Error inPlace(platform::File& file, const std::string& path, std::string_view orig, std::string_view data,
                    const WriteOptions& opts, uint32_t perm, const StepHook& hook) {
    const std::string recovery = RecoveryPath(path);
    if (opts.Backup) {
        if (auto err = checkBackupSlot(backupPath(path)))
            return errs::Errorf(msg::kBackupFailed, fileErr(backupPath(path), err, true));
    }
    if (auto err = leftoverCopy(file, path, recovery)) return err;
    removeStaleTemps(path);
    // A backup with content of its own is written first, like any backup;
    // otherwise the copy of the previous content becomes the backup at the end.
    const bool ownBackup = opts.Backup && opts.BackupData && *opts.BackupData != orig;
    const bool copyIsBackup = opts.Backup && !ownBackup;
    if (ownBackup) {
        if (auto err = backupStep(path, *opts.BackupData, perm)) return err;
    }

    if (auto err = hook(Step::Copy)) return err;
    if (auto err = keepPrevious(path, recovery, orig, perm, copyIsBackup)) return err;
    // From here on the previous content is safe; the copy goes only once the
    // file is unchanged or holds the verified new content.
    auto dropCopy = [&](errs::Error err) {
        (void)platform::Remove(recovery);
        return err;
    };
    if (auto err = hook(Step::Recheck)) return dropCopy(err);
    // Another program may have written since the first comparison, while the
    // copy was made; this is the last moment to notice.
    if (auto err = checkUnchanged(file, path, orig)) return dropCopy(err);
    if (auto err = hook(Step::Reserve)) return dropCopy(errs::Errorf(msg::kNotChanged, fileErr(path, err, true)));
    if (auto err = file.Reserve(data.size()))
        return dropCopy(errs::Errorf(msg::kNotChanged, fileErr(path, err, true)));

    // The file changes now. On failure it may be torn, so the copy stays where
    // the message says and blocks later saves until the user has looked: a
    // later save must not make a backup of a torn file over the good copy.
    if (auto err = overwrite(file, orig, data, hook)) return withPrevious(fileErr(path, err, true), recovery);
    if (auto err = hook(Step::ReadBack)) return withPrevious(err, recovery);
    auto same = holds(file, data);
    if (!same.ok()) return withPrevious(fileErr(path, same.error(), false), recovery);
    if (!same.value()) return errs::New(errs::Sprintf(msg::kReadBackDiffers, path) + msg::kPreviousContentAt + recovery);

    if (auto err = hook(Step::Finish)) return err;
    if (auto err = finish(path, recovery, copyIsBackup)) {
        if (!copyIsBackup) return {};  // the new content is in place; a stray copy is only reported
        return errs::Errorf(msg::kBackupNotMoved, path, err, platform::Lstat(recovery).ok() ? recovery : backupPath(path));
    }
    return {};
}

}  // namespace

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

errs::Error writeFileWith(const std::string& path, std::optional<std::string_view> orig, std::string_view data,
                          const WriteOptions& opts, const StepHook& hook) {
    if (!orig) return createNew(path, data, opts.Perm ? opts.Perm : kDefaultPerm);
    if (*orig == data) return {};

    auto opened = openLocked(path);
    if (!opened.ok()) return opened.error();
    platform::File& file = opened.value();
    if (auto err = hook(Step::Check)) return err;
    if (auto err = checkUnchanged(file, path, *orig)) return err;

    auto info = file.Info();
    if (!info.ok()) return fileErr(path, info.error(), false);
    const uint32_t perm = info.value().mode & 0777;
    if (opts.Atomic) {
        const std::string_view backupContent = opts.BackupData ? std::string_view(*opts.BackupData) : *orig;
        return replaceAtomic(path, data, perm, opts.Backup, backupContent);
    }
    auto err = inPlace(file, path, *orig, data, opts, perm, hook);
    (void)file.Close();
    return err;
}

errs::Error WriteFile(const std::string& path, std::optional<std::string_view> orig, std::string_view data,
                      const WriteOptions& opts) {
    return writeFileWith(path, orig, data, opts, [](Step) { return errs::Error(); });
}

}  // namespace filestore
