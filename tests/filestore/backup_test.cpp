// The backup beside a replaced file: content, permissions, access rules, owner.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "filestore/filestore.h"
#include "helpers.h"
#include "platform/file_attr.h"
#include "support/acl.h"
#include "support/process.h"

namespace {

using testsupport::readFile;

class Backup : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string path = dir.write("app.ini", "[a]\nx=1\n");
    std::string bak = path + ".bak";

    errs::Error save(const std::string& data) {
        // The content just read is handed back as the expected old content, so saves in a row
        // match what the file holds instead of failing as changed.
        auto read = filestore::ReadFile(path);
        EXPECT_TRUE(read.ok());
        filestore::WriteOptions opts;
        opts.Backup = true;
        return filestore::WriteFile(path, read.value().data, data, opts);
    }
    std::optional<std::string> aclOf(const std::string& p) {
        auto acl = platform::GetXattr(p, platform::kAccessACLAttr);
        // A failed read also returns nullopt, so it is recorded here; otherwise it could pass for
        // a file without an ACL.
        EXPECT_TRUE(acl.ok());
        return acl.ok() ? acl.value() : std::nullopt;
    }
};

TEST_F(Backup, CarriesSourcePermissionsPlusOwnerWrite) {
    ASSERT_EQ(::chmod(path.c_str(), 0460), 0);
    ASSERT_FALSE(save("[a]\nx=2\n"));
    EXPECT_EQ(readFile(bak), "[a]\nx=1\n");
    // The source's mode with owner write added: 0460 | 0200 = 0660.
    EXPECT_EQ(fstest::modeOf(bak), 0660u);
    EXPECT_EQ(fstest::modeOf(path), 0460u);
}

TEST_F(Backup, ReadOnlyOldBackupIsOverwritten) {
    // Longer than the new backup, so a rewrite without truncation would leave a tail.
    dir.write("app.ini.bak", "very old backup, longer than the content");
    ASSERT_EQ(::chmod(bak.c_str(), 0444), 0);
    ASSERT_FALSE(save("[a]\nx=2\n"));
    EXPECT_EQ(readFile(bak), "[a]\nx=1\n");
    EXPECT_EQ(fstest::modeOf(bak), 0644u);
}

TEST_F(Backup, SecondSaveReplacesFirstBackup) {
    ASSERT_FALSE(save("[a]\nx=2\n"));
    ASSERT_FALSE(save("[a]\nx=3\n"));
    EXPECT_EQ(readFile(bak), "[a]\nx=2\n");
    EXPECT_EQ(readFile(path), "[a]\nx=3\n");
}

TEST_F(Backup, CarriesSourceAccessACL) {
    const std::string acl = fstest::aclGrantingUser(4321);
    SET_ACL_OR_SKIP(path, acl);
    ASSERT_FALSE(save("[a]\nx=2\n"));
    EXPECT_EQ(aclOf(bak), acl);
    EXPECT_EQ(aclOf(path), acl);  // the file itself keeps its own
    EXPECT_EQ(fstest::modeOf(bak), 0640u);  // group bits are the mask
}

// An ACL left on an old backup would otherwise go on granting its users the
// new backup's content.
TEST_F(Backup, StaleACLOnOldBackupIsDropped) {
    dir.write("app.ini.bak", "old");
    SET_ACL_OR_SKIP(bak, fstest::aclGrantingUser(4321));
    ASSERT_FALSE(save("[a]\nx=2\n"));
    EXPECT_EQ(aclOf(bak), std::nullopt);
    EXPECT_EQ(readFile(bak), "[a]\nx=1\n");
}

TEST_F(Backup, PrivilegedSaveGivesBackupTheSourceOwner) {
    if (!platform::IsPrivileged()) GTEST_SKIP() << "needs the superuser";
    // Two different numbers, so swapped uid and gid would show.
    ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
    ASSERT_FALSE(save("[a]\nx=2\n"));
    auto owner = platform::OwnerOf(bak);
    ASSERT_TRUE(owner.ok());
    EXPECT_EQ(owner.value().uid, 1234u);
    EXPECT_EQ(owner.value().gid, 5678u);
    EXPECT_EQ(readFile(bak), "[a]\nx=1\n");
}

}  // namespace
