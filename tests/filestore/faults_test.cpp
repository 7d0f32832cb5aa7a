// Saving under faults: a kill at every step, another program writing inside
// the window, a full disk, another writer or reader at the same time, stray
// files beside the target. Each interleaving is forced through the save's
// step hook (in a forked child where the process must die or pause).
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <future>
#include <thread>

#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "helpers.h"
#include "platform/oserror.h"
#include "support/process.h"

namespace {

using filestore::Step;
using fstest::at;
using fstest::inChild;
using fstest::killSelf;
using testsupport::fileExists;
using testsupport::readFile;

const std::string& kOrig = fstest::bigOld();
const std::string& kNew = fstest::bigNew();
const std::string kOlderBackup = "egy korábbi mentés\n";

filestore::WriteOptions backupOpts(bool backup) {
    filestore::WriteOptions o;
    o.Backup = backup;
    return o;
}

std::string contentOr(const std::string& path, const std::string& absent) {
    return fileExists(path) ? readFile(path) : absent;
}

void setAge(const std::string& path, int seconds) {
    struct timeval tv[2];
    ::gettimeofday(&tv[0], nullptr);
    tv[0].tv_sec -= seconds;
    tv[1] = tv[0];
    ASSERT_EQ(::utimes(path.c_str(), tv), 0);
}

struct KillPoint {
    Step step;
    int nth;
    const char* name;
};

// Whatever the moment of the kill, the previous content survives complete in
// the file or in a copy beside it, an older backup is never torn, and the
// next run tells the user where the previous content is.
TEST(Kill, AtEveryStepThePreviousContentSurvives) {
    const KillPoint points[] = {
        {Step::Check, 1, "before the comparison"},   {Step::Copy, 1, "before the copy"},
        {Step::Recheck, 1, "copy durable"},          {Step::Reserve, 1, "before reserving"},
        {Step::Overwrite, 1, "before the first piece"}, {Step::Overwrite, 2, "after the first piece"},
        {Step::Overwrite, 3, "after two pieces"},    {Step::Flush, 1, "before the flush"},
        {Step::ReadBack, 1, "before the read-back"}, {Step::Finish, 1, "before the copy goes"},
    };
    for (bool backup : {true, false}) {
        for (const auto& p : points) {
            SCOPED_TRACE(std::string(p.name) + (backup ? ", with backup" : ", without backup"));
            testsupport::TempDir dir;
            const std::string path = dir.write("big.yaml", kOrig);
            const std::string bak = path + ".bak";
            const std::string copy = filestore::RecoveryPath(path);
            dir.write("big.yaml.bak", kOlderBackup);

            int status = inChild([&] {
                (void)filestore::writeFileWith(path, kOrig, kNew, backupOpts(backup), at(p.step, p.nth, killSelf));
            });
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

            const std::string file = readFile(path);
            const std::string saved = contentOr(copy, "");
            if (fileExists(copy)) {
                EXPECT_EQ(saved, kOrig);
            }
            EXPECT_TRUE(file == kOrig || saved == kOrig) << "previous content lost";
            EXPECT_EQ(readFile(bak), kOlderBackup);  // replaced only once the new content is verified

            auto next = filestore::ReadFile(path);
            ASSERT_TRUE(next.ok());
            if (fileExists(copy)) {
                EXPECT_NE(next.value().notice.find(copy), std::string::npos) << next.value().notice;
            } else {
                EXPECT_EQ(next.value().notice, "");
            }
            // The next save goes ahead only when nothing is left to look at.
            auto err = filestore::WriteFile(path, next.value().data, "kész\n", backupOpts(backup));
            if (fileExists(copy) && saved != file) {
                ASSERT_TRUE(err);
                EXPECT_NE(err.text().find(copy), std::string::npos) << err.text();
                EXPECT_EQ(readFile(path), file);
                EXPECT_EQ(readFile(copy), kOrig);
            } else {
                ASSERT_FALSE(err) << err.text();
                EXPECT_EQ(readFile(path), "kész\n");
                EXPECT_FALSE(fileExists(copy));
            }
        }
    }
}

// A save that completes leaves no copy, and the backup holds exactly the
// previous content.
TEST(Kill, NoneLeavesOnlyTheBackup) {
    for (bool backup : {true, false}) {
        testsupport::TempDir dir;
        const std::string path = dir.write("big.yaml", kOrig);
        ASSERT_FALSE(filestore::WriteFile(path, kOrig, kNew, backupOpts(backup)));
        EXPECT_EQ(readFile(path), kNew);
        EXPECT_EQ(contentOr(path + ".bak", "(nincs)"), backup ? kOrig : "(nincs)");
        EXPECT_FALSE(fileExists(filestore::RecoveryPath(path)));
        EXPECT_TRUE(fstest::tempFiles(dir.path()).empty());
    }
}

// Another program writes (or renames a new file into place) after the first
// comparison, while the copy is being made: the last comparison catches it,
// in an in-place save and in a replacement alike. Another reader keeps the
// file open throughout, so no lease holds the writer back: the comparisons
// are what is tested.
TEST(ForeignChange, InsideTheWindowIsNeverOverwritten) {
    const std::string foreign = "# a másik program tartalma\n";
    for (bool replaceWhole : {false, true}) {
        for (bool byRename : {false, true}) {
            SCOPED_TRACE(std::string(replaceWhole ? "replacement, " : "in place, ") +
                         (byRename ? "renamed over" : "written in place"));
            testsupport::TempDir dir;
            const std::string path = dir.write("app.yaml", kOrig);
            fstest::HeldOpen reader(path, O_RDONLY);
            auto hook = at(Step::Recheck, 1, [&] {
                if (byRename) {
                    auto other = dir.write("other.yaml", foreign);
                    EXPECT_EQ(::rename(other.c_str(), path.c_str()), 0);
                } else {
                    dir.write("app.yaml", foreign);
                }
                return errs::Error();
            });
            auto err = replaceWhole ? filestore::replaceFileWith(path, kOrig, kNew, {.Staged = ".uj"}, hook)
                                    : filestore::writeFileWith(path, kOrig, kNew, backupOpts(true), hook);
            ASSERT_TRUE(err);
            EXPECT_TRUE(errs::Is(err, filestore::ErrChanged)) << err.text();
            EXPECT_EQ(readFile(path), foreign);
            // No backup, copy, staged or temporary file is left.
            EXPECT_EQ(testsupport::listDir(dir.path()), std::vector<std::string>{"app.yaml"});
        }
    }
}

// Another program writes after brix's last write and before its read-back
// (no lease held it back: a reader keeps the file open): neither the previous
// content nor the other program's version is lost.
TEST(OtherWriter, ForeignBytesAtTheReadBackAreKeptBesideTheCopy) {
    testsupport::TempDir dir;
    const std::string path = dir.write("app.yaml", kOrig);
    fstest::HeldOpen reader(path, O_RDONLY);
    const std::string foreign = "foreign: edit\n";
    auto hook = at(Step::ReadBack, 1, [&] {
        dir.write("app.yaml", foreign);
        return errs::Error();
    });
    auto err = filestore::writeFileWith(path, kOrig, kNew, backupOpts(true), hook);
    ASSERT_TRUE(err);
    const std::string recovery = filestore::RecoveryPath(path);
    EXPECT_EQ(err.text(), path + ": a kiírt tartalom visszaolvasva eltér; az előző tartalom: " + recovery +
                              "; a fájlban talált tartalom: " + path + ".brix-talalt");
    EXPECT_EQ(readFile(recovery), kOrig);
    EXPECT_EQ(readFile(path + ".brix-talalt"), foreign);
    EXPECT_TRUE(fstest::tempFiles(dir.path()).empty());
}

void expectNothingChanged(const testsupport::TempDir& dir, const std::string& path, const std::string& orig) {
    EXPECT_EQ(readFile(path), orig);
    EXPECT_EQ(readFile(path + ".bak"), kOlderBackup);
    EXPECT_FALSE(fileExists(filestore::RecoveryPath(path)));
    EXPECT_TRUE(fstest::tempFiles(dir.path()).empty());
}

TEST(FullDisk, NoSpaceForTheNewContentChangesNothing) {
    for (bool backup : {true, false}) {
        testsupport::TempDir dir;
        const std::string path = dir.write("app.yaml", kOrig);
        dir.write("app.yaml.bak", kOlderBackup);
        auto hook = at(Step::Reserve, 1, [&] { return platform::osError("reserve", path, ENOSPC); });
        auto err = filestore::writeFileWith(path, kOrig, kNew, backupOpts(backup), hook);
        ASSERT_TRUE(err);
        EXPECT_TRUE(errs::Is(err, platform::ErrNoSpace));
        EXPECT_NE(err.text().find("nincs elég hely a lemezen"), std::string::npos) << err.text();
        EXPECT_TRUE(err.text().ends_with("; a fájl nem változott")) << err.text();
        expectNothingChanged(dir, path, kOrig);
    }
}

// A small file system of its own, filled up for real; skipped where this
// process may not mount one.
class SmallDisk : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    bool mounted = false;

    void SetUp() override {
        if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=2m") != 0)
            GTEST_SKIP() << "cannot mount a small file system here";
        mounted = true;
    }
    void TearDown() override {
        if (mounted) ::umount2(dir.path().c_str(), MNT_DETACH);
    }
    // Fills the file system up to free bytes.
    void leaveFree(uint64_t free) {
        struct statvfs vs {};
        ASSERT_EQ(::statvfs(dir.path().c_str(), &vs), 0);
        uint64_t avail = static_cast<uint64_t>(vs.f_bavail) * vs.f_frsize;
        ASSERT_GT(avail, free);
        dir.write("filler", std::string(avail - free, 'f'));
    }
};

TEST_F(SmallDisk, NoRoomForTheNewContent) {
    const std::string orig(300'000, 'a'), bigger(700'000, 'b');
    const std::string path = dir.write("app.yaml", orig);
    dir.write("app.yaml.bak", kOlderBackup);
    leaveFree(450'000);  // room for the copy, not for the growth
    auto err = filestore::WriteFile(path, orig, bigger, backupOpts(true));
    ASSERT_TRUE(err);
    EXPECT_TRUE(errs::Is(err, platform::ErrNoSpace)) << err.text();
    expectNothingChanged(dir, path, orig);
}

TEST_F(SmallDisk, NoRoomForTheCopy) {
    const std::string orig(300'000, 'a'), other(300'000, 'b');
    const std::string path = dir.write("app.yaml", orig);
    dir.write("app.yaml.bak", kOlderBackup);
    leaveFree(100'000);
    for (bool backup : {true, false}) {
        auto err = filestore::WriteFile(path, orig, other, backupOpts(backup));
        ASSERT_TRUE(err);
        EXPECT_TRUE(errs::Is(err, platform::ErrNoSpace)) << err.text();
        EXPECT_NE(err.text().find("a fájl nem változott"), std::string::npos) << err.text();
        expectNothingChanged(dir, path, orig);
    }
}

// A writer paused with its file half overwritten: a reader waits for it and
// then sees the complete new content, and a second writer finds the content
// changed instead of interleaving its own.
TEST(Concurrency, ReadersAndWritersWaitForAWriter) {
    testsupport::TempDir dir;
    const std::string path = dir.write("big.yaml", kOrig);
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        auto pause = at(Step::Overwrite, 2, [&] {
            char c = 'p';
            (void)!::write(fromChild[1], &c, 1);
            (void)!::read(toChild[0], &c, 1);
            return errs::Error();
        });
        auto err = filestore::writeFileWith(path, kOrig, kNew, backupOpts(false), pause);
        ::_exit(err ? 1 : 0);
    }
    char c;
    ASSERT_EQ(::read(fromChild[0], &c, 1), 1);  // the file is torn on disk now

    auto reader = std::async(std::launch::async, [&] { return filestore::ReadFile(path); });
    auto writer = std::async(std::launch::async, [&] { return filestore::WriteFile(path, kOrig, "más\n"); });
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    EXPECT_EQ(writer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    ASSERT_EQ(::write(toChild[1], "g", 1), 1);

    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto read = reader.get();
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().data, kNew);
    auto err = writer.get();
    EXPECT_TRUE(errs::Is(err, filestore::ErrChanged)) << err.text();
    EXPECT_EQ(readFile(path), kNew);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
}

// A backup path that is a second name of another file: the other file keeps
// its content and permissions.
TEST(BackupPath, HardLinkIsReplacedNotWrittenThrough) {
    testsupport::TempDir dir;
    const std::string path = dir.write("app.yaml", "a: 1\n");
    const std::string victim = dir.write("secret.txt", "titok\n");
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    ASSERT_EQ(::link(victim.c_str(), (path + ".bak").c_str()), 0);
    ASSERT_FALSE(filestore::WriteFile(path, std::string("a: 1\n"), "a: 2\n", backupOpts(true)));
    EXPECT_EQ(readFile(victim), "titok\n");
    EXPECT_EQ(fstest::modeOf(victim), 0600u);
    EXPECT_EQ(readFile(path + ".bak"), "a: 1\n");
}

// A copy left by an interrupted save that the file still matches is dropped
// quietly; any other blocks the save and is named.
TEST(Leftover, SameContentGoesOtherContentBlocks) {
    testsupport::TempDir dir;
    const std::string path = dir.write("app.yaml", "a: 1\n");
    const std::string copy = filestore::RecoveryPath(path);
    dir.write("app.yaml.brix-elozo", "a: 1\n");
    ASSERT_FALSE(filestore::WriteFile(path, std::string("a: 1\n"), "a: 2\n"));
    EXPECT_FALSE(fileExists(copy));

    dir.write("app.yaml.brix-elozo", "a: 0\n");
    auto read = filestore::ReadFile(path);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().notice, path + " egy megszakadt mentés előtti tartalma megmaradt itt: " + copy);
    auto err = filestore::WriteFile(path, read.value().data, "a: 3\n");
    ASSERT_TRUE(err);
    EXPECT_EQ(err.text(), path + ": egy megszakadt mentés előtti tartalma megmaradt itt: " + copy +
                              "; nézd át (ha a fájl sérült, ebből állítsd vissza), majd töröld; addig a fájl nem "
                              "változik");
    EXPECT_EQ(readFile(path), "a: 2\n");
    EXPECT_EQ(readFile(copy), "a: 0\n");
}

// Only our own temporary files of this file, and only stale ones, are cleared:
// by a save that edits or creates the file, and at a read of it.
TEST(StaleTemps, OnlyOursAndOnlyOld) {
    enum class By { Editing, Creating, Reading };
    for (By by : {By::Editing, By::Creating, By::Reading}) {
        SCOPED_TRACE(by == By::Editing ? "editing" : by == By::Creating ? "creating" : "reading");
        testsupport::TempDir dir;
        const std::string path = dir.file("cfg.json");
        if (by != By::Creating) dir.write("cfg.json", "{}\n");
        const char* old[] = {".cfg.json.123.tmp", ".cfg.json.bak.7.tmp", ".cfg.json.12a.tmp", ".other.json.9.tmp",
                             "cfg.json.5.tmp"};
        for (const char* name : old) setAge(dir.write(name, "x"), 120);
        dir.write(".cfg.json.456.tmp", "fresh");
        if (by == By::Reading) {
            filestore::RemoveStaleTemps(filestore::PlaceOf(path));
        } else {
            auto err = filestore::WriteFile(
                path, by == By::Creating ? std::nullopt : std::optional<std::string_view>("{}\n"), "{\"a\": 1}\n");
            ASSERT_FALSE(err) << err.text();
        }
        EXPECT_FALSE(fileExists(dir.file(".cfg.json.123.tmp")));
        for (const char* name : {".cfg.json.bak.7.tmp", ".cfg.json.12a.tmp", ".other.json.9.tmp", "cfg.json.5.tmp",
                                 ".cfg.json.456.tmp"})
            EXPECT_TRUE(fileExists(dir.file(name))) << name;
    }
}

TEST(StaleTemps, NamePattern) {
    EXPECT_TRUE(filestore::isTempOf(".a.json.0.tmp", "a.json"));
    EXPECT_TRUE(filestore::isTempOf(".a.json.4294967295.tmp", "a.json"));
    for (const char* name : {".a.json..tmp", ".a.json.1x.tmp", "a.json.1.tmp", ".a.json.1.tmpx", ".b.json.1.tmp",
                             ".a.json.bak.1.tmp", ".a.json.1", ".a.jsonx.1.tmp"})
        EXPECT_FALSE(filestore::isTempOf(name, "a.json")) << name;
}

}  // namespace
