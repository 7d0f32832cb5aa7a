#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "platform/oserror.h"

namespace filestore {

std::string RecoveryPath(const std::string& path) { return path + msg::kRecoverySuffix; }

errs::Result<ReadResult> ReadFile(const std::string& path) {
    auto opened = platform::OpenFile(path, platform::Access::Read);
    if (!opened.ok()) {
        // A missing file is a document that may still be created.
        if (errs::Is(opened.error(), platform::ErrNotExist)) return ReadResult{};
        return fileErr(path, opened.error(), false);
    }
    platform::File& file = opened.value();
    // A writer holds the exclusive lock while the content is in flux.
    if (auto err = file.Lock(platform::LockMode::Shared, kLockWait)) return err;
    auto data = file.ReadAll();
    if (!data.ok()) return fileErr(path, data.error(), false);
    (void)file.Close();
    ReadResult r{std::move(data.value()), true, {}};
    const std::string recovery = RecoveryPath(path);
    if (platform::Lstat(recovery).ok()) r.notice = errs::Sprintf(msg::kLeftoverCopy, path, recovery);
    return r;
}

}  // namespace filestore
