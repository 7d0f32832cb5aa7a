/*
 * Exercises the platform layer's write-side file calls against real files: opening, overwriting,
 * temporary names, renaming, removing, modes, folders and link resolution. Calls that yield
 * something return a result checked with ok(), while the rest return an error that is true on
 * failure, so EXPECT_FALSE around Write, Close or Rename means success. Error kinds are compared
 * through errs::Is, not by text. Tests that touch files work in their own TempDir and read the
 * file back after closing, so a refusal must also leave the old content alone. Where a created
 * mode is checked, UmaskGuard pins the process mask first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_write.h"
#include "platform/fs.h"
#include "platform/oserror.h"
#include "support/process.h"

namespace {

using testsupport::TempDir;

// lstat reports a link itself instead of its target. The 07777 mask drops the file type but keeps
// setuid, setgid and sticky, so a stray special bit breaks a comparison with 0640. If lstat fails,
// the zeroed struct gives 0.
uint32_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Sets the process's file mode mask for one test.
class UmaskGuard {
public:
    // umask() sets the new mask and returns the previous one, so one call does both. The mask
    // belongs to the whole process, not to a thread.
    explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
    // Runs also when an ASSERT_ leaves the test early, so the mask does not leak into later tests.
    ~UmaskGuard() { ::umask(old_); }

private:
    mode_t old_;
};

// Read-only means that none of the 0222 bits is set: 0464 is writable through the group bit alone,
// 0446 through the others' bit, and 0 counts as read-only although nobody may read it either.
TEST(ReadOnlyMode, NoWriteBitForAnyoneIsReadOnly) {
    struct Case {
        uint32_t mode;
        bool readOnly;
    } cases[] = {
        {0444, true}, {0400, true}, {0, true}, {0555, true},
        {0644, false}, {0200, false}, {0464, false}, {0446, false}, {0600, false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::IsReadOnlyMode(c.mode), c.readOnly) << std::oct << c.mode;
}

TEST(OpenExistingForWrite, NeitherCreatesNorTruncates) {
    TempDir dir;
    auto missing = platform::OpenExistingForWrite(dir.file("nincs"));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(errs::Is(missing.error(), platform::ErrNotExist));
    // A failed open must not leave an empty file behind.
    EXPECT_FALSE(testsupport::fileExists(dir.file("nincs")));

    auto path = dir.write("a.txt", "abcdef");
    auto h = platform::OpenExistingForWrite(path);
    ASSERT_TRUE(h.ok()) << h.error().text();
    // Writing starts at offset 0 and keeps the rest: truncation would leave "XY", appending
    // "abcdefXY".
    ASSERT_FALSE(h.value().Write("XY"));
    ASSERT_FALSE(h.value().Close());
    EXPECT_EQ(testsupport::readFile(path), "XYcdef");
}

// The superuser could write the file; the mode bits still mark it read-only.
TEST(OpenExistingForWrite, RefusesReadOnlyFileEvenWhenPrivileged) {
    TempDir dir;
    auto path = dir.write("ro.txt", "keep");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    auto h = platform::OpenExistingForWrite(path);
    ASSERT_FALSE(h.ok());
    EXPECT_TRUE(errs::Is(h.error(), platform::ErrPermission));
    EXPECT_EQ(testsupport::readFile(path), "keep");
}

TEST(WriteHandle, TruncateWriteSyncClose) {
    TempDir dir;
    auto path = dir.write("a.txt", "a long old content");
    auto h = platform::OpenExistingForWrite(path);
    ASSERT_TRUE(h.ok());
    // Without this the three new bytes would only cover the start, giving "newong old content".
    EXPECT_FALSE(h.value().Truncate());
    EXPECT_FALSE(h.value().Write("new"));
    EXPECT_FALSE(h.value().Sync());
    EXPECT_FALSE(h.value().Close());
    EXPECT_FALSE(h.value().isOpen());
    EXPECT_TRUE(h.value().Write("x"));  // closed handles report, never crash
    // Also shows that the "x" written after Close never reached the file.
    EXPECT_EQ(testsupport::readFile(path), "new");
}

TEST(OpenForOverwrite, CreatesWithPermissionsAndTruncatesExisting) {
    TempDir dir;
    // 0640 passes a mask of 022 unchanged; under 077 the file would come out as 0600.
    UmaskGuard mask(022);
    auto path = dir.file("b.bak");
    auto created = platform::OpenForOverwrite(path, 0640);
    ASSERT_TRUE(created.ok()) << created.error().text();
    ASSERT_FALSE(created.value().Write("first content"));
    ASSERT_FALSE(created.value().Close());
    EXPECT_EQ(modeOf(path), 0640u);

    auto again = platform::OpenForOverwrite(path, 0600);
    ASSERT_TRUE(again.ok());
    // Shorter than the 13 bytes already there, so a missing truncation would show as "2ndst
    // content".
    ASSERT_FALSE(again.value().Write("2nd"));
    ASSERT_FALSE(again.value().Close());
    EXPECT_EQ(testsupport::readFile(path), "2nd");
}

TEST(OpenForOverwrite, RefusesSymlinkAndReadOnlyWithoutTouchingThem) {
    TempDir dir;
    auto target = dir.write("target", "precious");
    auto link = dir.file("link.bak");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // Following the link would empty the target at open, before any write, so its content is
    // checked as well as the failure.
    EXPECT_FALSE(platform::OpenForOverwrite(link, 0644).ok());
    EXPECT_EQ(testsupport::readFile(target), "precious");

    auto ro = dir.write("ro.bak", "old backup");
    ASSERT_EQ(::chmod(ro.c_str(), 0444), 0);
    auto h = platform::OpenForOverwrite(ro, 0644);
    ASSERT_FALSE(h.ok());
    EXPECT_TRUE(errs::Is(h.error(), platform::ErrPermission));
    EXPECT_EQ(testsupport::readFile(ro), "old backup");
}

TEST(CreateTemp, ExclusiveNamesFromPatternWithOwnerOnlyMode) {
    TempDir dir;
    // With no mask, the 0600 below has to come from CreateTemp itself; a usual mask could hide
    // wider bits.
    UmaskGuard mask(0);
    auto a = platform::CreateTemp(dir.path(), ".cfg.json.", ".tmp");
    auto b = platform::CreateTemp(dir.path(), ".cfg.json.", ".tmp");
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(a.value().path, b.value().path);
    for (const auto* t : {&a.value(), &b.value()}) {
        std::string name = t->path.substr(dir.path().size() + 1);
        ASSERT_TRUE(name.starts_with(".cfg.json.") && name.ends_with(".tmp")) << name;
        // The prefix has 10 characters and the suffix 4, so a 20-character name leaves the 6 in
        // between, which must be digits.
        std::string middle = name.substr(10, name.size() - 14);
        EXPECT_FALSE(middle.empty());
        EXPECT_EQ(middle.find_first_not_of("0123456789"), std::string::npos) << name;
        EXPECT_EQ(modeOf(t->path), 0600u);
    }
    auto missingDir = platform::CreateTemp(dir.file("nincs"), "x.", ".tmp");
    ASSERT_FALSE(missingDir.ok());
    EXPECT_TRUE(errs::Is(missingDir.error(), platform::ErrNotExist));
}

TEST(Rename, ReplacesOrRefusesExistingTarget) {
    TempDir dir;
    auto from = dir.write("from", "new");
    auto to = dir.write("to", "old");
    // Refusal is tested first, while both names exist; it must leave both files as they were.
    auto err = platform::RenameNoReplace(from, to);
    ASSERT_TRUE(err);
    EXPECT_TRUE(errs::Is(err, platform::ErrExist));
    EXPECT_EQ(testsupport::readFile(to), "old");
    EXPECT_TRUE(testsupport::fileExists(from));

    EXPECT_FALSE(platform::Rename(from, to));
    EXPECT_EQ(testsupport::readFile(to), "new");
    EXPECT_FALSE(testsupport::fileExists(from));

    auto free = dir.file("free");
    // The same call succeeds once the target name is free.
    EXPECT_FALSE(platform::RenameNoReplace(to, free));
    EXPECT_EQ(testsupport::readFile(free), "new");
    EXPECT_FALSE(testsupport::fileExists(to));
}

TEST(RemoveAndChmod, ReportMissingFiles) {
    TempDir dir;
    auto path = dir.write("f", "x");
    // chmod ignores the umask, so no guard is needed here.
    EXPECT_FALSE(platform::Chmod(path, 0604));
    EXPECT_EQ(modeOf(path), 0604u);
    EXPECT_FALSE(platform::Remove(path));
    // The first Remove succeeded, so this second one finds nothing.
    EXPECT_TRUE(errs::Is(platform::Remove(path), platform::ErrNotExist));
    EXPECT_TRUE(errs::Is(platform::Chmod(path, 0600), platform::ErrNotExist));
}

TEST(MkdirAll, CreatesMissingAncestors) {
    TempDir dir;
    UmaskGuard mask(022);
    // The doubled and the trailing slash must not yield empty names: exactly a, a/b and a/b/c are
    // expected.
    auto deep = dir.file("a/b//c/");
    EXPECT_FALSE(platform::MkdirAll(deep, 0755));
    for (auto p : {"a", "a/b", "a/b/c"}) {
        auto info = platform::Stat(dir.file(p));
        ASSERT_TRUE(info.ok()) << p;
        EXPECT_TRUE(info.value().isDir) << p;
        // Equality with 0755 also means that Stat's mode carries no file type bits.
        EXPECT_EQ(info.value().mode, 0755u) << p;
    }
    EXPECT_FALSE(platform::MkdirAll(dir.file("a/b"), 0700));  // existing: success
    EXPECT_FALSE(platform::MkdirAll(".", 0755));

    // A regular file stands where a parent folder would be needed.
    dir.write("file", "x");
    auto blocked = platform::MkdirAll(dir.file("file/sub"), 0755);
    EXPECT_TRUE(blocked);
    EXPECT_FALSE(testsupport::fileExists(dir.file("file/sub")));
}

TEST(RealPath, ResolvesLinksAndDots) {
    TempDir dir;
    auto target = dir.write("real.json", "{}");
    // A relative link target counts from the link's own folder, not from the working directory.
    ASSERT_EQ(::symlink("real.json", dir.file("link.json").c_str()), 0);
    auto real = platform::RealPath(dir.file("./link.json"));
    ASSERT_TRUE(real.ok());
    // The expected path is resolved too, because the temporary directory may itself lie behind a
    // link.
    auto expected = platform::RealPath(target);
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(real.value(), expected.value());
    EXPECT_EQ(real.value().find("link"), std::string::npos);
    EXPECT_TRUE(errs::Is(platform::RealPath(dir.file("nincs")).error(), platform::ErrNotExist));
}

}  // namespace
