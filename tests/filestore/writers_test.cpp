// Other programs (that take no lock) writing the file while a save runs. A
// forked child opens the file for writing at a chosen step of the save: its
// open waits until the save is done and its content then stands complete, or
// the save refuses; the file is never a mix, and no version is lost silently.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "helpers.h"
#include "support/process.h"

namespace {

using filestore::Step;
using testsupport::fileExists;
using testsupport::readFile;

const std::string& kOrig = fstest::bigOld();
const std::string& kNew = fstest::bigNew();
const std::string kForeign = "foreign: edit\n";

class OtherProgram : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string path = dir.write("app.yaml", kOrig);

    void SetUp() override {
        if (auto reason = fstest::noLeaseReason(dir.path()); !reason.empty()) GTEST_SKIP() << reason;
    }

    // A child that opens the file for writing as a program that truncates and
    // rewrites it does: when the open returns, it waits for holdMs, then
    // writes its content (unless it only holds the file open) and closes.
    // Returns once the child is about to open.
    pid_t startWriter(int holdMs, bool writes) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            // Another program shares none of the save's descriptors (nor the
            // lock that one of them holds).
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != ready[1]) ::close(fd);
            (void)!::write(ready[1], "r", 1);
            int fd = ::open(path.c_str(), O_WRONLY | (writes ? O_TRUNC : 0));
            if (fd < 0) ::_exit(3);
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            if (writes && ::write(fd, kForeign.data(), kForeign.size()) != static_cast<ssize_t>(kForeign.size()))
                ::_exit(4);
            ::_exit(::close(fd) == 0 ? 0 : 5);
        }
        ::close(ready[1]);
        char c;
        EXPECT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        return pid;
    }
    static void expectExited(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
};

filestore::WriteOptions withBackup() {
    filestore::WriteOptions o;
    o.Backup = true;
    return o;
}

// The other program's open comes while the save holds the file: it waits for
// the save to finish, then its truncation and write land on the complete new
// content. Without the wait, its write would land inside the save (refused by
// the last comparison or the read-back, or a mixed file).
TEST_F(OtherProgram, OpeningDuringTheWritePhaseWaitsForTheSave) {
    struct Point {
        Step step;
        int nth;
        const char* name;
    };
    const Point points[] = {
        {Step::Copy, 1, "before the copy"},     {Step::Recheck, 1, "before the last comparison"},
        {Step::Reserve, 1, "before reserving"}, {Step::Overwrite, 2, "between two pieces"},
        {Step::Flush, 1, "before the flush"},   {Step::ReadBack, 1, "before the read-back"},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.name);
        dir.write("app.yaml", kOrig);
        pid_t writer = -1;
        auto hook = fstest::at(p.step, p.nth, [&] {
            writer = startWriter(0, true);
            // Time enough for the open, truncation and write to land here.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            return errs::Error();
        });
        auto err = filestore::writeFileWith(path, kOrig, kNew, withBackup(), hook);
        EXPECT_FALSE(err) << err.text();
        ASSERT_GT(writer, 0);
        expectExited(writer);
        EXPECT_EQ(readFile(path), kForeign);
        EXPECT_EQ(readFile(path + ".bak"), kOrig);
        EXPECT_EQ(testsupport::listDir(dir.path()), (std::vector<std::string>{"app.yaml", "app.yaml.bak"}));
    }
}

// The other program opened the file for writing before the save could hold
// it back: the save waits a moment for it. Still open after that, the save
// refuses; closed meanwhile after writing, the save finds the change. Either
// way the file holds the other program's version (or the old one) whole.
TEST_F(OtherProgram, HoldingTheFileOpenForWritingMakesTheSaveWaitThenRefuse) {
    struct Case {
        const char* name;
        int holdMs;
        bool writes;
        const errs::Error& refusal;
        const std::string& after;
    };
    const Case cases[] = {
        {"kept open past the wait", 5000, false, filestore::ErrWriterOpen, kOrig},
        {"writes and closes within the wait", 300, true, filestore::ErrChanged, kForeign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("app.yaml", kOrig);
        pid_t writer = -1;
        auto hook = fstest::at(Step::Check, 1, [&] {
            writer = startWriter(c.holdMs, c.writes);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the open is in place
            return errs::Error();
        });
        auto err = filestore::writeFileWith(path, kOrig, kNew, withBackup(), hook);
        ASSERT_TRUE(err);
        EXPECT_TRUE(errs::Is(err, c.refusal)) << err.text();
        if (&c.refusal == &filestore::ErrWriterOpen) {
            EXPECT_EQ(err.text(), path + ": egy másik program írásra nyitva tartja; a fájl nem változott, próbáld "
                                         "újra, ha a másik program bezárta");
        }
        ASSERT_GT(writer, 0);
        expectExited(writer);
        EXPECT_EQ(readFile(path), c.after);
        EXPECT_EQ(testsupport::listDir(dir.path()), std::vector<std::string>{"app.yaml"});
    }
}

// Readers that keep the file open are no reason to refuse: the save goes
// ahead without holding anyone back, as it would where leases are not granted.
TEST_F(OtherProgram, ReadersKeepingTheFileOpenDoNotStopTheSave) {
    fstest::HeldOpen reader(path, O_RDONLY);
    ASSERT_GE(reader.fd(), 0);
    auto err = filestore::WriteFile(path, kOrig, kNew, withBackup());
    EXPECT_FALSE(err) << err.text();
    EXPECT_EQ(readFile(path), kNew);
    EXPECT_EQ(readFile(path + ".bak"), kOrig);
}

}  // namespace
