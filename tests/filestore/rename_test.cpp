// The rename that replaces a backup or the file, and its retries.
#include <cerrno>
#include <gtest/gtest.h>

#include "filestore/internal.h"
#include "helpers.h"
#include "platform/dir.h"
#include "platform/oserror.h"
#include "support/process.h"

namespace {

using testsupport::fileExists;
using testsupport::readFile;


// A rename that fails in a scripted way; counts attempts and pauses.
struct ScriptedRename {
    int busyFailures = 0;   // this many busy failures first
    int otherCode = 0;      // then this failure, if set
    int attempts = 0;
    int pauses = 0;

    errs::Error operator()(const std::string& from, const std::string&) {
        ++attempts;
        // Odd attempts fail with EBUSY and even ones with ETXTBSY, so a retry loop that knows just
        // one of the two codes stops early.
        if (attempts <= busyFailures) return platform::osError("rename", from, attempts % 2 ? EBUSY : ETXTBSY);
        if (otherCode) return platform::osError("rename", from, otherCode);
        return {};
    }
};

TEST(RenameReplace, RetriesOnlyWhileTargetIsBusy) {
    // The expected attempts pin the limit at 20: after 19 busy failures the last try still
    // succeeds, while 1000 exhaust the tries and return the busy error. A different failure ends
    // the loop at once, as in the last row: two busy attempts, then EACCES on the third.
    struct Case {
        const char* name;
        int busyFailures;
        int otherCode;
        int attempts;
        bool fails;
        // Null where there is no error, or no sentinel to check for.
        const errs::Error* wraps;
    } cases[] = {
        {"at once", 0, 0, 1, false, nullptr},
        {"busy for a while", 5, 0, 6, false, nullptr},
        {"busy until the last attempt", 19, 0, 20, false, nullptr},
        {"busy for good", 1000, 0, 20, true, &platform::ErrBusy},
        {"other failure", 0, EXDEV, 1, true, nullptr},
        {"busy, then other", 2, EACCES, 3, true, &platform::ErrPermission},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRename script{c.busyFailures, c.otherCode};
        // The lambda refers to script, so the counts land in this object however the callable is
        // passed on.
        auto err = filestore::renameReplaceWith(
            "a", "b", [&](const std::string& f, const std::string& t) { return script(f, t); },
            [&] { ++script.pauses; });
        EXPECT_EQ(static_cast<bool>(err), c.fails);
        EXPECT_EQ(script.attempts, c.attempts);
        // A pause falls between two attempts, never after the last: 20 attempts make 19 pauses,
        // and a single one makes none.
        EXPECT_EQ(script.pauses, c.attempts - 1);
        if (c.wraps) {
            EXPECT_TRUE(errs::Is(err, *c.wraps));
        }
    }
}

TEST(RenameReplace, ReplacesRealTarget) {
    testsupport::TempDir dir;
    const auto from = dir.write("from", "new");
    const auto to = dir.write("to", "old");
    // Both names are resolved against this open directory rather than given as full paths.
    auto held = platform::Dir::Open(dir.path());
    ASSERT_TRUE(held.ok());
    ASSERT_FALSE(filestore::renameReplace(held.value(), "from", "to"));
    EXPECT_EQ(readFile(to), "new");
    EXPECT_FALSE(fileExists(from));
    // The first call moved "from" away, so the same call now finds no source.
    EXPECT_TRUE(errs::Is(filestore::renameReplace(held.value(), "from", "to"), platform::ErrNotExist));
}

}  // namespace
