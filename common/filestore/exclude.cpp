#include <algorithm>
#include <chrono>
#include <thread>

#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/lease.h"
#include "platform/oserror.h"

namespace filestore {

namespace {

constexpr std::chrono::milliseconds kWriterPoll{50};

errs::Error writerOpen(const std::string& path) { return errs::Errorf(msg::kWriterOpen, path, ErrWriterOpen); }

// Whether another program has the file open for writing; asked while this
// process has no write open of it.
bool writerElsewhere(const Site& site) {
    auto probe = site.dir.OpenFile(site.name, platform::Access::Read, site.followLink);
    return probe.ok() && platform::OpenForWritingElsewhere(probe.value());
}

}  // namespace

errs::Result<platform::File> openLocked(const platform::Dir& dir, const std::string& name, const Place& place,
                                        platform::Access access) {
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        const bool late = std::chrono::steady_clock::now() >= deadline;
        auto opened = dir.OpenFile(name, access, !place.confined);
        // On Windows a file opened to be written alone is refused while
        // another program (or another save) has it open for writing.
        if (!opened.ok() && errs::Is(opened.error(), platform::ErrBusy) && access == platform::Access::ReadWriteAlone) {
            if (late) return writerOpen(place.path);
        } else if (!opened.ok()) {
            return openErr(place, opened.error());
        } else {
            platform::File& file = opened.value();
            if (auto err = checkApproved(file, place)) return err;
            auto locked = file.Lock(platform::LockMode::Exclusive, std::chrono::milliseconds(0));
            if (!locked) return std::move(file);
            if (!errs::Is(locked, platform::ErrLocked) || late) return locked;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

errs::Result<platform::WriteLease> holdOthersBack(platform::File& file, const Site& site, const Place& place,
                                                  std::string_view orig) {
    const auto deadline = std::chrono::steady_clock::now() + kWriterWait;
    bool readersOnly = false;
    for (;;) {
        auto lease = platform::WriteLease::Take(file);
        if (lease.state() != platform::LeaseState::OthersOpen || readersOnly) return lease;
        // Whether the other open writes can be told only while this process
        // has no write open of the file. Nothing has been written yet, and a
        // save that slips in meanwhile is caught by the comparison below.
        (void)file.Close();
        const bool writer = writerElsewhere(site);
        if (writer && std::chrono::steady_clock::now() >= deadline) return writerOpen(site.path);
        if (writer) std::this_thread::sleep_for(kWriterPoll);
        readersOnly = !writer;
        auto reopened = openLocked(site.dir, site.name, place, platform::Access::ReadWriteAlone);
        if (!reopened.ok()) return reopened.error();
        file = std::move(reopened.value());
        if (auto err = checkUnchanged(file, site, orig)) return err;
    }
}

}  // namespace filestore
