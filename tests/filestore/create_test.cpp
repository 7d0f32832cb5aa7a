// Creating a file that did not exist when it was read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "filestore/filestore.h"
#include "helpers.h"
#include "platform/oserror.h"
#include "support/process.h"

namespace {

using testsupport::fileExists;
using testsupport::readFile;

// Saves with nullopt as the previous content, meaning no file was there at the read, and checks
// that the new file comes out complete or not at all. UmaskGuard changes the process-wide umask
// for one test and puts the old value back on destruction, even when a fatal assertion returns
// early. createdMeanwhile() holds the refusal text that two tests expect word for word.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(old_); }

private:
    mode_t old_;
};

std::string createdMeanwhile(const std::string& path) {
    return path + ": a fájl a beolvasás óta megváltozott (közben létrejött); olvasd be újra";
}

TEST(CreateNew, CompleteFileWithRequestedPermissionsAndNoBackup) {
    testsupport::TempDir dir;
    // With 077 a plain create asked for 0664 would give 0664 & ~077 = 0600, so the expected modes
    // show that the umask does not cut them down.
    UmaskGuard mask(077);
    struct Case {
        const char* name;
        uint32_t perm;
        uint32_t expected;
    } cases[] = {{"default.json", 0, 0644}, {"own.json", 0600, 0600}, {"group.json", 0664, 0664}};
    for (const auto& c : cases) {
        const auto path = dir.file(c.name);
        auto read = filestore::ReadFile(path);
        ASSERT_TRUE(read.ok() && !read.value().exists);
        filestore::WriteOptions opts;
        // Asked for on purpose: with no earlier content there is nothing to copy, so no .bak may
        // appear.
        opts.Backup = true;
        opts.Perm = c.perm;
        ASSERT_FALSE(filestore::WriteFile(path, std::nullopt, "{\"új\": 1}\n", opts)) << c.name;
        EXPECT_EQ(readFile(path), "{\"új\": 1}\n");
        EXPECT_EQ(fstest::modeOf(path), c.expected) << c.name;
        EXPECT_FALSE(fileExists(path + ".bak"));
    }
    EXPECT_TRUE(fstest::tempFiles(dir.path()).empty());
}

TEST(CreateNew, MissingDirectoriesAreCreated) {
    testsupport::TempDir dir;
    // Fixed so the folder modes below do not depend on the caller's umask; 022 takes nothing from
    // 0755.
    UmaskGuard mask(022);
    const auto path = dir.file("a/b/cfg.yaml");
    ASSERT_FALSE(filestore::WriteFile(path, std::nullopt, "a: 1\n"));
    EXPECT_EQ(readFile(path), "a: 1\n");
    EXPECT_EQ(fstest::modeOf(dir.file("a")), 0755u);
    EXPECT_EQ(fstest::modeOf(dir.file("a/b")), 0755u);
    EXPECT_TRUE(fstest::tempFiles(dir.file("a/b")).empty());
}

TEST(CreateNew, FileThatAppearedMeanwhileIsKept) {
    testsupport::TempDir dir;
    const auto path = dir.file("cfg.json");
    auto read = filestore::ReadFile(path);
    ASSERT_TRUE(read.ok() && !read.value().exists);
    dir.write("cfg.json", "másik program");

    auto err = filestore::WriteFile(path, std::nullopt, "{}");
    ASSERT_TRUE(err);
    EXPECT_TRUE(errs::Is(err, filestore::ErrChanged));
    EXPECT_EQ(err.text(), createdMeanwhile(path));
    EXPECT_EQ(readFile(path), "másik program");
    EXPECT_TRUE(fstest::tempFiles(dir.path()).empty());
}

TEST(CreateNew, DanglingLinkCountsAsExisting) {
    testsupport::TempDir dir;
    const auto path = dir.file("cfg.json");
    // The name is taken but its target is missing; a check that follows links would call the path
    // absent.
    ASSERT_EQ(::symlink(dir.file("target.json").c_str(), path.c_str()), 0);
    auto err = filestore::WriteFile(path, std::nullopt, "{}");
    EXPECT_EQ(err.text(), createdMeanwhile(path));
    EXPECT_FALSE(fileExists(dir.file("target.json")));
}

TEST(CreateNew, FailuresLeaveNothingBehind) {
    testsupport::TempDir dir;
    {
        SCOPED_TRACE("content cannot be written in full");
        const auto path = dir.file("big.json");
        fstest::FileSizeLimit limit(4096);
        // Twice the 4096-byte limit, so the content cannot fit, and no partial file may stay under
        // either name.
        auto err = filestore::WriteFile(path, std::nullopt, std::string(8192, ' '));
        EXPECT_TRUE(err);
        EXPECT_FALSE(fileExists(path));
        EXPECT_TRUE(fstest::tempFiles(dir.path()).empty());
    }
    {
        SCOPED_TRACE("a file stands where a directory is needed");
        dir.write("plain", "x");
        // plain is a file, so plain/sub cannot be made; the save has to fail without replacing it.
        auto err = filestore::WriteFile(dir.file("plain/sub/cfg.json"), std::nullopt, "{}");
        EXPECT_TRUE(err);
        EXPECT_EQ(readFile(dir.file("plain")), "x");
    }
}

}  // namespace
