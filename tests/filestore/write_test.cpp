// Replacing an existing file in place: the outcomes on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "filestore/filestore.h"
#include "helpers.h"
#include "platform/oserror.h"
#include "support/process.h"

namespace {

using testsupport::fileExists;
using testsupport::readFile;

// The two contents have equal length and differ in one digit, so a save can change a single byte.
constexpr const char* kOrig = "{\n  \"port\": 8080 // régi\n}\n";
constexpr const char* kNew = "{\n  \"port\": 8081 // régi\n}\n";

// Each test gets its own directory holding one file. The members are initialised in order, path
// from dir and bak from path, so their order matters.
class InPlaceWrite : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string path = dir.write("cfg.json", kOrig);
    std::string bak = path + ".bak";

    filestore::WriteOptions withBackup(bool backup = true) {
        filestore::WriteOptions o;
        o.Backup = backup;
        return o;
    }
    // Content and identity unchanged, no backup, no temporary file.
    void expectUntouched(uint64_t inode) {
        EXPECT_EQ(readFile(path), kOrig);
        EXPECT_EQ(fstest::inodeOf(path), inode);
        EXPECT_FALSE(fileExists(bak));
        EXPECT_TRUE(fstest::tempFiles(dir.path()).empty());
    }
};

TEST_F(InPlaceWrite, KeepsFileIdentityAndWritesBackup) {
    // An unusual mode, unlikely to result from default creation, so the backup can have it only by
    // copying.
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    const std::string hardLink = dir.file("link.json");
    // The second name shares the inode. Replacing by rename would leave it with the old content,
    // so it shows that the write went into the existing file.
    ASSERT_EQ(::link(path.c_str(), hardLink.c_str()), 0);
    const uint64_t inode = fstest::inodeOf(path);

    auto read = filestore::ReadFile(path);
    ASSERT_TRUE(read.ok());
    ASSERT_FALSE(filestore::WriteFile(path, read.value().data, kNew, withBackup()));

    EXPECT_EQ(readFile(path), kNew);
    EXPECT_EQ(fstest::inodeOf(path), inode);
    EXPECT_EQ(fstest::modeOf(path), 0604u);
    EXPECT_EQ(readFile(hardLink), kNew);
    EXPECT_EQ(readFile(bak), kOrig);
    EXPECT_EQ(fstest::modeOf(bak), 0604u);
    EXPECT_TRUE(fstest::tempFiles(dir.path()).empty());
}

TEST_F(InPlaceWrite, ShorterContentLeavesNoOldTail) {
    // Two bytes replace a longer text, so the file has to be cut to the new length after writing.
    ASSERT_FALSE(filestore::WriteFile(path, std::string(kOrig), "{}", withBackup(false)));
    EXPECT_EQ(readFile(path), "{}");
    EXPECT_FALSE(fileExists(bak));
}

TEST_F(InPlaceWrite, BackupDataGoesIntoTheBackup) {
    auto opts = withBackup();
    // This text replaces the previous content in the backup only; the file is still compared with
    // the original that was passed.
    opts.BackupData = "korábbi állapot";
    ASSERT_FALSE(filestore::WriteFile(path, std::string(kOrig), kNew, opts));
    EXPECT_EQ(readFile(bak), "korábbi állapot");
    EXPECT_EQ(readFile(path), kNew);
}

// Only the changed span is written; wherever the change stands relative to
// the blocks the contents are compared in, the file ends up holding the new
// content exactly.
TEST_F(InPlaceWrite, ChangedSpanAnywhereInALargeFile) {
    std::string orig;
    // The text grows to at least 12388 bytes, three blocks and part of a fourth. The running
    // number makes the lines differ, so content shifted by a line does not pass for the right one.
    for (int i = 0; orig.size() < 3 * 4096 + 100; ++i) orig += "key" + std::to_string(i) + " = value\n";
    struct Case {
        const char* what;
        std::string data;
    };
    std::vector<Case> cases;
    // The positions are the first and last byte, both sides of the first block boundary (4095 and
    // 4096), the end of the second block, and the byte just before the last 4096, which matters
    // when comparing backwards from the end.
    for (size_t at : {size_t{0}, size_t{4095}, size_t{4096}, size_t{8191}, orig.size() - 4097, orig.size() - 1}) {
        std::string one = orig;
        // The original has no '#', so this is a change at any position.
        one[at] = '#';
        cases.push_back({"one byte", one});
        // Inserting two bytes moves everything behind them, so the span to write reaches further
        // than the insertion itself.
        cases.push_back({"longer", orig.substr(0, at) + "##" + orig.substr(at)});
        cases.push_back({"shorter", orig.substr(0, at) + orig.substr(at + 1)});
    }
    std::string ends = orig;
    // With both ends changed there is no common start or end to skip, though the middle is the
    // same.
    ends.front() = '#';
    ends.back() = '#';
    cases.push_back({"both ends", ends});
    for (const auto& c : cases) {
        // The file is reset for every case, as the previous one left its own content there.
        const std::string file = dir.write("big.ini", orig);
        ASSERT_FALSE(filestore::WriteFile(file, orig, c.data, withBackup(false))) << c.what;
        EXPECT_EQ(readFile(file), c.data) << c.what;
    }
}

TEST_F(InPlaceWrite, ExistingEmptyFileIsOverwrittenNotCreated) {
    auto empty = dir.write("empty.json", "");
    const uint64_t inode = fstest::inodeOf(empty);
    // An empty original means a file of no bytes, not a missing one: the inode stays and an empty
    // backup is still made.
    ASSERT_FALSE(filestore::WriteFile(empty, std::string(), "{}\n", withBackup()));
    EXPECT_EQ(readFile(empty), "{}\n");
    EXPECT_EQ(fstest::inodeOf(empty), inode);
    EXPECT_EQ(readFile(empty + ".bak"), "");
}

TEST_F(InPlaceWrite, SameContentTouchesNothing) {
    const uint64_t inode = fstest::inodeOf(path);
    // Equal contents end the call early with success, so even the requested backup is not made.
    ASSERT_FALSE(filestore::WriteFile(path, std::string(kOrig), kOrig, withBackup()));
    expectUntouched(inode);
    // Nothing is checked either: a file deleted meanwhile is not re-created.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_FALSE(filestore::WriteFile(path, std::string(kOrig), kOrig, withBackup()));
    EXPECT_FALSE(fileExists(path));
}

TEST_F(InPlaceWrite, FileChangedSinceReadIsRefused) {
    struct Case {
        const char* name;
        // In the first case É and é differ only in their second UTF-8 byte (0x89 and 0xA9), so the
        // size stays the same and just a comparison of contents finds the change.
        std::string onDisk;
    } cases[] = {
        {"one byte", "{\n  \"port\": 8080 // rÉgi\n}\n"},
        {"longer", std::string(kOrig) + "\n"},
        {"shorter", std::string(kOrig).substr(0, 10)},
        {"emptied", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = filestore::ReadFile(path);
        ASSERT_TRUE(read.ok());
        dir.write("cfg.json", c.onDisk);  // another program, between reading and writing
        // Taken after the foreign write, so it tells only what WriteFile does to the file.
        const uint64_t inode = fstest::inodeOf(path);

        auto err = filestore::WriteFile(path, read.value().data, kNew, withBackup());
        ASSERT_TRUE(err);
        EXPECT_TRUE(errs::Is(err, filestore::ErrChanged));
        EXPECT_EQ(err.text(), path + ": a fájl a beolvasás óta megváltozott; olvasd be újra, és ismételd meg");
        EXPECT_EQ(readFile(path), c.onDisk);
        EXPECT_EQ(fstest::inodeOf(path), inode);
        // The refusal comes before the backup, which would otherwise save the other program's
        // content under the name of the one that was read.
        EXPECT_FALSE(fileExists(bak));
        // The next round must again read the original content.
        dir.write("cfg.json", kOrig);
    }
}

TEST_F(InPlaceWrite, FileDeletedSinceReadIsNotRecreated) {
    auto read = filestore::ReadFile(path);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(::unlink(path.c_str()), 0);
    auto err = filestore::WriteFile(path, read.value().data, kNew, withBackup());
    ASSERT_TRUE(err);
    // A deletion counts as a change with the same sentinel; only the message tells them apart.
    EXPECT_TRUE(errs::Is(err, filestore::ErrChanged));
    EXPECT_EQ(err.text(), path + ": a fájl a beolvasás óta megváltozott (közben törölték); olvasd be újra");
    EXPECT_FALSE(fileExists(path));
    EXPECT_FALSE(fileExists(bak));
    EXPECT_TRUE(fstest::tempFiles(dir.path()).empty());
}

// The superuser may write a 0444 file; it is still refused, and before any backup.
TEST_F(InPlaceWrite, ReadOnlyFileIsRefusedBeforeBackup) {
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const uint64_t inode = fstest::inodeOf(path);
    auto err = filestore::WriteFile(path, std::string(kOrig), kNew, withBackup());
    ASSERT_TRUE(err);
    EXPECT_EQ(err.text(), "nincs írási jog: " + path + " (rendszergazdaként?)");
    EXPECT_TRUE(errs::Is(err, platform::ErrPermission));
    ASSERT_NE(errs::As<filestore::permError>(err), nullptr);
    EXPECT_TRUE(errs::As<filestore::permError>(err)->write);
    // Includes the check that no backup was made, so the refusal came first.
    expectUntouched(inode);
    EXPECT_EQ(fstest::modeOf(path), 0444u);
}

TEST_F(InPlaceWrite, FailedBackupLeavesFileUntouched) {
    const uint64_t inode = fstest::inodeOf(path);
    const std::string prefix = "a biztonsági másolat nem készült el: ";
    const std::string suffix =
        "; a fájl nem változott (--no-backup kapcsolóval másolat nélkül is menthető)";
    // The backup slot itself is not checked here, since the cases put different things there. A
    // failed ASSERT leaves just this lambda, and the test goes on.
    auto expectBackupRefusal = [&](const errs::Error& err) {
        ASSERT_TRUE(err);
        EXPECT_TRUE(err.text().starts_with(prefix)) << err.text();
        EXPECT_TRUE(err.text().ends_with(suffix)) << err.text();
        EXPECT_EQ(readFile(path), kOrig);
        EXPECT_EQ(fstest::inodeOf(path), inode);
        EXPECT_TRUE(fstest::tempFiles(dir.path()).empty());
    };
    {
        SCOPED_TRACE("backup path is a directory");
        ASSERT_EQ(::mkdir(bak.c_str(), 0755), 0);
        expectBackupRefusal(filestore::WriteFile(path, std::string(kOrig), kNew, withBackup()));
        // Each case frees the slot again, so that the next one meets only its own obstacle.
        ASSERT_EQ(::rmdir(bak.c_str()), 0);
    }
    {
        // Following the link would overwrite whatever it points to.
        SCOPED_TRACE("backup path is a symbolic link");
        auto victim = dir.write("victim.txt", "must stay");
        ASSERT_EQ(::symlink(victim.c_str(), bak.c_str()), 0);
        expectBackupRefusal(filestore::WriteFile(path, std::string(kOrig), kNew, withBackup()));
        EXPECT_EQ(readFile(victim), "must stay");
        ASSERT_EQ(::unlink(bak.c_str()), 0);
    }
    {
        SCOPED_TRACE("backup path is a FIFO without a reader");
        // A blocking open for writing on such a FIFO waits for a reader, so a save that opened it
        // that way would hang here instead of returning an error.
        ASSERT_EQ(::mkfifo(bak.c_str(), 0644), 0);
        expectBackupRefusal(filestore::WriteFile(path, std::string(kOrig), kNew, withBackup()));
        ASSERT_EQ(::unlink(bak.c_str()), 0);
    }
    {
        SCOPED_TRACE("backup cannot be written in full");
        auto opts = withBackup();
        // Only the backup, at 8192 bytes, exceeds the limit of 4096; the file's own contents are
        // far smaller, so the failure belongs to the backup.
        opts.BackupData = std::string(8192, 'b');
        fstest::FileSizeLimit limit(4096);
        expectBackupRefusal(filestore::WriteFile(path, std::string(kOrig), kNew, opts));
    }
}

// A write that fails half-way may leave the file torn: the copy of the
// previous content stays beside it, is named, and the older backup is kept.
TEST_F(InPlaceWrite, FailedWriteNamesThePreviousContent) {
    // The new content is over the limit while the copy of the short original fits, so the copy
    // succeeds and the overwriting fails.
    const std::string big(8192, 'x');
    const std::string copy = path + ".brix-elozo";
    for (bool backup : {true, false}) {
        SCOPED_TRACE(backup ? "with backup" : "without backup");
        dir.write("cfg.json", kOrig);
        dir.write("cfg.json.bak", "older");
        {
            // The block ends the limit before the results are examined and the next round writes
            // its files.
            fstest::FileSizeLimit limit(4096);
            auto err = filestore::WriteFile(path, std::string(kOrig), big, withBackup(backup));
            ASSERT_TRUE(err);
            // The copy is made and named even when no backup was asked for.
            EXPECT_TRUE(err.text().ends_with("; az előző tartalom: " + copy)) << err.text();
        }
        EXPECT_EQ(readFile(copy), kOrig);
        // The older backup may be replaced only once the file has been written, so a failed save
        // keeps it.
        EXPECT_EQ(readFile(bak), "older");
        // How much was written is left open; it is certain only that the new content is not
        // complete.
        EXPECT_NE(readFile(path), big);
        // A copy left in place makes later saves refuse, so it has to go before the next round.
        ASSERT_EQ(::unlink(copy.c_str()), 0);
    }
}

}  // namespace
