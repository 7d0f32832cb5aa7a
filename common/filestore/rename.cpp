/*
 * Renames a file over another within a directory, trying again while the target is busy; the loop
 * takes the rename and the pause as functions, and renameReplace supplies the real ones.
 */
#include <chrono>
#include <thread>

#include "filestore/internal.h"
#include "platform/oserror.h"

namespace filestore {

namespace {

// 20 attempts have 19 pauses between them, so a target that stays busy costs at least 950 ms.
constexpr int kRenameAttempts = 20;
constexpr auto kRenamePause = std::chrono::milliseconds(50);

}  // namespace

errs::Error renameReplaceWith(const std::string& from, const std::string& to, const RenameFunc& rename,
                              const PauseFunc& pause) {
    errs::Error last;
    for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
        if (attempt > 0) pause();
        last = rename(from, to);
        if (!last || !errs::Is(last, platform::ErrBusy)) return last;
    }
    // Still busy after the last attempt: the caller gets that ErrBusy.
    return last;
}

errs::Error renameReplace(const platform::Dir& dir, const std::string& from, const std::string& to) {
    return renameReplaceWith(
        from, to, [&dir](const std::string& f, const std::string& t) { return dir.Rename(f, t); },
        [] { std::this_thread::sleep_for(kRenamePause); });
}

}  // namespace filestore
