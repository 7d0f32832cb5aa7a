#include "filestore/filestore.h"
#include "filestore/internal.h"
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

errs::Error createNew(const std::string& path, std::string_view data, uint32_t perm) {
    auto existing = platform::Lstat(path);
    if (existing.ok()) return createdMeanwhile(path);
    if (!errs::Is(existing.error(), platform::ErrNotExist)) return fileErr(path, existing.error(), false);
    const std::string dir = dirOf(path);
    if (auto err = platform::MkdirAll(dir, 0755)) return fileErr(dir, err, true);
    return renameInto(path, data, perm);
}

}  // namespace filestore
