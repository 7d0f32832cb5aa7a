// Replacing through a temporary file and a rename, and the rename's retries.
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "helpers.h"
#include "platform/file_attr.h"
#include "platform/oserror.h"
#include "support/acl.h"
#include "support/process.h"

namespace {

using testsupport::fileExists;
using testsupport::readFile;

// Exercises the save mode that puts a new file in the target's place, and the rename helper with
// its retries. The save tests work in a fresh temporary folder, then look at content, inode, mode,
// links and leftovers. The retry test swaps the real rename and the real pause for callbacks, so
// busy failures can be scripted and counted without waiting. An error value that converts to false
// means success, which is why saves that should work sit inside ASSERT_FALSE.
filestore::WriteOptions atomic(bool backup) {
    filestore::WriteOptions o;
    o.Atomic = true;
    o.Backup = backup;
    return o;
}

TEST(AtomicReplace, NewFileObjectWithOldPermissionsAndACL) {
    testsupport::TempDir dir;
    const auto path = dir.write("c.toml", "a = 1\n");
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    const std::string acl = fstest::aclGrantingUser(4321);
    SET_ACL_OR_SKIP(path, acl);
    // Read after the ACL is set, because an ACL with a mask rewrites the group bits and the mode
    // may no longer be 0604.
    const uint32_t mode = fstest::modeOf(path);
    const uint64_t inode = fstest::inodeOf(path);

    ASSERT_FALSE(filestore::WriteFile(path, std::string("a = 1\n"), "a = 2\n", atomic(true)));
    EXPECT_EQ(readFile(path), "a = 2\n");
    // The new file exists while the old one still holds the name, so a replacement cannot end up
    // with the same inode number; an in-place write would keep it.
    EXPECT_NE(fstest::inodeOf(path), inode);
    EXPECT_EQ(fstest::modeOf(path), mode);
    EXPECT_EQ(*platform::GetXattr(path, platform::kAccessACLAttr).value(), acl);
    EXPECT_EQ(readFile(path + ".bak"), "a = 1\n");
    EXPECT_TRUE(fstest::tempFiles(dir.path()).empty());
}

TEST(AtomicReplace, SymbolicLinkStaysALink) {
    testsupport::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
    const auto target = dir.write("real/c.toml", "a = 1\n");
    const auto link = dir.file("c.toml");
    ASSERT_EQ(::symlink("real/c.toml", link.c_str()), 0);

    ASSERT_FALSE(filestore::WriteFile(link, std::string("a = 1\n"), "a = 2\n", atomic(false)));
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report a regular file.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(target), "a = 2\n");
    EXPECT_TRUE(fstest::tempFiles(dir.file("real")).empty());
}

TEST(AtomicReplace, RefusalsCreateNothing) {
    testsupport::TempDir dir;
    const auto path = dir.write("c.toml", "a = 1\n");
    {
        SCOPED_TRACE("read-only file");
        // A rename needs write permission on the folder, not on the file, so this refusal has to
        // come from a check of the file itself.
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        auto err = filestore::WriteFile(path, std::string("a = 1\n"), "a = 2\n", atomic(true));
        EXPECT_EQ(err.text(), "nincs írási jog: " + path + " (rendszergazdaként?)");
        // Restored so the next two blocks get past the permission check; the .bak folder comes
        // last because it stays in the way afterwards.
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    }
    {
        SCOPED_TRACE("changed since read");
        auto err = filestore::WriteFile(path, std::string("a = 0\n"), "a = 2\n", atomic(true));
        EXPECT_TRUE(errs::Is(err, filestore::ErrChanged));
    }
    {
        SCOPED_TRACE("backup fails");
        ASSERT_EQ(::mkdir((path + ".bak").c_str(), 0755), 0);
        auto err = filestore::WriteFile(path, std::string("a = 1\n"), "a = 2\n", atomic(true));
        EXPECT_TRUE(err.text().starts_with("a biztonsági másolat nem készült el: ")) << err.text();
    }
    EXPECT_EQ(readFile(path), "a = 1\n");
    EXPECT_TRUE(fstest::tempFiles(dir.path()).empty());
}

// A rename that fails in a scripted way; counts attempts and pauses.
struct ScriptedRename {
    int busyFailures = 0;   // this many busy failures first
    int otherCode = 0;      // then this failure, if set
    int attempts = 0;
    int pauses = 0;

    errs::Error operator()(const std::string& from, const std::string&) {
        ++attempts;
        // Counted from 1, odd attempts give EBUSY and even ones ETXTBSY, so both codes must count
        // as busy. With busyFailures 2 and otherCode EACCES the calls return EBUSY, ETXTBSY,
        // EACCES, and the retrying stops at the third.
        if (attempts <= busyFailures) return platform::osError("rename", from, attempts % 2 ? EBUSY : ETXTBSY);
        if (otherCode) return platform::osError("rename", from, otherCode);
        return {};
    }
};

TEST(RenameReplace, RetriesOnlyWhileTargetIsBusy) {
    struct Case {
        const char* name;
        int busyFailures;
        int otherCode;
        int attempts;
        bool fails;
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
        auto err = filestore::renameReplaceWith(
            "a", "b", [&](const std::string& f, const std::string& t) { return script(f, t); },
            [&] { ++script.pauses; });
        EXPECT_EQ(static_cast<bool>(err), c.fails);
        EXPECT_EQ(script.attempts, c.attempts);
        // Pauses fall between attempts, with none after the last: 19 busy failures take 20
        // attempts and 19 pauses, and a target that stays busy stops at the same numbers.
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
    ASSERT_FALSE(filestore::renameReplace(from, to));
    EXPECT_EQ(readFile(to), "new");
    EXPECT_FALSE(fileExists(from));
    // The first call consumed the source, so a repeat reports it as missing.
    EXPECT_TRUE(errs::Is(filestore::renameReplace(from, to), platform::ErrNotExist));
}

}  // namespace
