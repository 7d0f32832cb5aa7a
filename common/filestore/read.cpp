#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "platform/oserror.h"

namespace filestore {

std::string RecoveryPath(const std::string& path) { return path + msg::kRecoverySuffix; }

namespace {

// The user's line on a copy an interrupted save left beside the file or in
// the state folder; empty when there is none.
std::string leftoverNotice(const std::string& path) {
    const std::string recovery = RecoveryPath(path);
    if (platform::Lstat(recovery).ok()) return errs::Sprintf(msg::kLeftoverCopy, path, recovery);
    auto slot = stateSlotOf(path, false);
    if (!slot || !slot->dir.Stat(slot->site().recoveryName(), false).ok()) return {};
    return errs::Sprintf(msg::kLeftoverCopy, path, slot->site().recoveryShown());
}

}  // namespace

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
    r.notice = leftoverNotice(path);
    return r;
}

}  // namespace filestore
