#include <chrono>

#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/file.h"
#include "platform/file_write.h"
#include "platform/fs.h"
#include "platform/oserror.h"

namespace filestore {

namespace {

errs::Error createdMeanwhile(const std::string& path) {
    return errs::Errorf(msg::kCreatedMeanwhile, path, ErrChanged);
}

// Moves a complete temporary file to path, which must still be free; the
// rename itself refuses a file that appeared at the last moment.
errs::Error renameInto(const std::string& path, std::string_view data, uint32_t perm) {
    auto tmp = writeTemp(path, data, perm);
    if (!tmp.ok()) return tmp.error();
    const std::string& name = tmp.value();
    errs::Error err;
    if (platform::Lstat(path).ok())
        err = createdMeanwhile(path);
    else if (auto moved = platform::RenameNoReplace(name, path))
        err = errs::Is(moved, platform::ErrExist) ? createdMeanwhile(path) : fileErr(path, moved, true);
    if (err) (void)platform::Remove(name);
    return err;
}

}  // namespace

errs::Result<std::string> writeTemp(const std::string& path, std::string_view data, uint32_t perm) {
    const std::string dir = dirOf(path);
    auto created = platform::CreateTemp(dir, "." + baseOf(path) + ".", ".tmp");
    if (!created.ok()) return fileErr(dir, created.error(), true);
    platform::TempFile& tmp = created.value();
    if (auto err = errs::Join({tmp.file.Write(data), tmp.file.Sync(), tmp.file.Close()})) {
        (void)platform::Remove(tmp.path);
        return fileErr(tmp.path, err, true);
    }
    (void)platform::Chmod(tmp.path, perm);
    return tmp.path;
}

bool isTempOf(std::string_view name, std::string_view base) {
    const std::string_view suffix = ".tmp";
    if (name.size() < base.size() + 2 + suffix.size() || name[0] != '.') return false;
    name.remove_prefix(1);
    if (!name.starts_with(base) || name[base.size()] != '.') return false;
    name.remove_prefix(base.size() + 1);
    if (!name.ends_with(suffix)) return false;
    name.remove_suffix(suffix.size());
    if (name.empty()) return false;
    for (char c : name)
        if (c < '0' || c > '9') return false;
    return true;
}

void removeStaleTemps(const std::string& path) {
    constexpr int64_t kMinuteNanos = 60'000'000'000;
    const std::string dir = dirOf(path);
    const std::string base = baseOf(path);
    auto names = platform::ListDir(dir);
    if (!names.ok()) return;
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    for (const auto& name : names.value()) {
        if (!isTempOf(name, base)) continue;
        const std::string full = dir + "/" + name;
        auto info = platform::Lstat(full);
        if (!info.ok() || !info.value().isRegular) continue;
        if (now - info.value().mtimeNanos > kMinuteNanos) (void)platform::Remove(full);
    }
}

errs::Error createNew(const std::string& path, std::string_view data, uint32_t perm) {
    auto existing = platform::Lstat(path);
    if (existing.ok()) return createdMeanwhile(path);
    if (!errs::Is(existing.error(), platform::ErrNotExist)) return fileErr(path, existing.error(), false);
    removeStaleTemps(path);
    const std::string dir = dirOf(path);
    if (auto err = platform::MkdirAll(dir, 0755)) return fileErr(dir, err, true);
    return renameInto(path, data, perm);
}

}  // namespace filestore
