// Opening files for an edit: only regular files, never a hang; locks that
// exclude within one process too; positional writes and space reservation.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/file_write.h"
#include "platform/oserror.h"
#include "support/process.h"

namespace {

using testsupport::TempDir;

TEST(OpenFile, OnlyRegularFilesAndNeverBlocks) {
    TempDir dir;
    const std::string fifo = dir.file("fifo.yaml");
    // A plain open of a FIFO for reading waits until a writer comes, and none ever does here, so
    // an open without care for this would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string sock = dir.file("s.json");
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
    // Binding is what creates the socket's entry in the directory.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::mkdir(dir.file("d.ini").c_str(), 0755);

    struct Case {
        std::string path;
        const char* kind;
    } cases[] = {
        {fifo, "csővezeték (FIFO)"}, {sock, "socket"}, {dir.file("d.ini"), "könyvtár"},
        {"/dev/null", "eszköz"},     {"/dev/zero", "eszköz"},
    };
    for (const auto& c : cases) {
        // The system has its own errors for some of these, such as opening a directory for
        // writing. The refusal must be the same ErrNotRegular with the same text under both kinds
        // of access.
        for (auto access : {platform::Access::Read, platform::Access::ReadWrite}) {
            auto f = platform::OpenFile(c.path, access);
            ASSERT_FALSE(f.ok()) << c.path;
            EXPECT_TRUE(errs::Is(f.error(), platform::ErrNotRegular)) << f.error().text();
            EXPECT_EQ(f.error().text(), c.path + ": nem közönséges fájl, hanem " + c.kind +
                                                "; csak közönséges fájl olvasható és írható");
        }
        // /dev/zero has no end, so a read that did not check the kind of file first would never
        // finish.
        auto whole = platform::ReadFile(c.path);
        EXPECT_TRUE(!whole.ok() && errs::Is(whole.error(), platform::ErrNotRegular)) << c.path;
    }
    ::close(fd);
}

TEST(OpenFile, ReadWriteRefusesReadOnlyAndMissing) {
    TempDir dir;
    const std::string ro = dir.write("ro.json", "{}");
    ASSERT_EQ(::chmod(ro.c_str(), 0444), 0);
    EXPECT_TRUE(platform::OpenFile(ro, platform::Access::Read).ok());
    // The mode 0444 must refuse the read-write open at once, while the read above succeeds on the
    // same file.
    auto w = platform::OpenFile(ro, platform::Access::ReadWrite);
    ASSERT_FALSE(w.ok());
    EXPECT_TRUE(errs::Is(w.error(), platform::ErrPermission));
    auto missing = platform::OpenFile(dir.file("nincs"), platform::Access::Read);
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(errs::Is(missing.error(), platform::ErrNotExist));
}

// Two opens of one file in one process (as two threads of a server would
// make) exclude each other like two processes.
TEST(Lock, ExcludesOtherOpensInTheSameProcess) {
    TempDir dir;
    const std::string path = dir.write("a.yaml", "a: 1\n");
    auto first = platform::OpenFile(path, platform::Access::ReadWrite);
    auto second = platform::OpenFile(path, platform::Access::Read);
    ASSERT_TRUE(first.ok() && second.ok());
    ASSERT_FALSE(first.value().Lock(platform::LockMode::Exclusive, std::chrono::milliseconds(0)));
    // The exclusive lock is held by the other open, so this waits out its 30 milliseconds and
    // gives up with ErrLocked. A wait of zero would be a single try.
    auto err = second.value().Lock(platform::LockMode::Shared, std::chrono::milliseconds(30));
    ASSERT_TRUE(errs::Is(err, platform::ErrLocked)) << err.text();
    EXPECT_EQ(err.text(), path + ": a fájlt egy másik folyamat zárolja; próbáld újra később");
    // Closing releases the lock. The same File whose attempt failed can then try again and
    // succeed.
    ASSERT_FALSE(first.value().Close());
    EXPECT_FALSE(second.value().Lock(platform::LockMode::Shared, std::chrono::milliseconds(0)));
    // Readers share.
    auto third = platform::OpenFile(path, platform::Access::Read);
    // The second open still holds its shared lock here, so this one has to coexist with it.
    ASSERT_TRUE(third.ok());
    EXPECT_FALSE(third.value().Lock(platform::LockMode::Shared, std::chrono::milliseconds(0)));
}

TEST(File, PositionalWritesReserveAndResize) {
    TempDir dir;
    const std::string path = dir.write("a.txt", "abcdef");
    auto f = platform::OpenFile(path, platform::Access::ReadWrite);
    ASSERT_TRUE(f.ok());
    ASSERT_FALSE(f.value().Reserve(1 << 20));
    EXPECT_EQ(f.value().Info().value().size, 6u);  // reserving changes neither size nor content
    // Writing three bytes at 4 replaces "ef" and adds one byte: "abcdef" becomes "abcdXYZ", seven
    // bytes long.
    ASSERT_FALSE(f.value().WriteAt(4, "XYZ"));
    EXPECT_EQ(f.value().ReadAll().value(), "abcdXYZ");
    ASSERT_FALSE(f.value().Resize(2));
    ASSERT_FALSE(f.value().Sync());
    // Read by name and not through the handle, so the change is seen to be in the file itself.
    EXPECT_EQ(testsupport::readFile(path), "ab");
    EXPECT_TRUE(f.value().IsAt(path));
    // The rename puts another file at the path while the handle keeps the old one. IsAt must
    // therefore compare the files and not the names.
    ASSERT_EQ(::rename(dir.write("b.txt", "b").c_str(), path.c_str()), 0);
    EXPECT_FALSE(f.value().IsAt(path));
}

TEST(ListDir, NamesWithoutDots) {
    TempDir dir;
    dir.write("x", "");
    dir.write(".y", "");
    auto names = platform::ListDir(dir.path());
    ASSERT_TRUE(names.ok());
    // The order of a listing is not promised, so it is sorted before the comparison; "." comes
    // before "x".
    std::sort(names.value().begin(), names.value().end());
    EXPECT_EQ(names.value(), (std::vector<std::string>{".y", "x"}));
}

// Messages of the system reach the user in Hungarian, whatever the error.
TEST(OsError, HungarianTextForEveryCode) {
    // The text is built from all three arguments: the path in front, the wording for the code, and
    // the operation in parentheses.
    auto err = platform::osError("truncate", "/dev/null", EINVAL);
    EXPECT_EQ(err.text(), "/dev/null: érvénytelen művelet ezen a fájlon (méretre vágás)");
    // A code without a wording of its own falls back to its symbolic name.
    EXPECT_EQ(platform::describe(EHOSTDOWN), "rendszerhiba (EHOSTDOWN)");
    EXPECT_TRUE(errs::Is(platform::osError("write", "x", ENOSPC), platform::ErrNoSpace));
}

}  // namespace

namespace {

// F_GETFD fails on a closed number. The system may give a freed number to the next open, so each
// check below comes before anything else is opened.
bool isOpenDescriptor(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) != -1; }

// A descriptor has exactly one owner: a move hands it over, a move over an
// owner closes what that owner held, and the owner's end or Close closes it.
TEST(Descriptor, OneOwnerClosesItOnce) {
    TempDir dir;
    const std::string a = dir.write("a.yaml", "a: 1\n");
    const std::string b = dir.write("b.yaml", "b: 2\n");
    auto first = platform::OpenFile(a, platform::Access::Read);
    auto second = platform::OpenFile(b, platform::Access::Read);
    ASSERT_TRUE(first.ok() && second.ok());
    const int fdA = first.value().descriptor();
    const int fdB = second.value().descriptor();
    {
        // The source is left with -1, so its destructor has nothing to close.
        platform::File moved(std::move(first.value()));
        EXPECT_EQ(first.value().descriptor(), -1);
        EXPECT_EQ(moved.descriptor(), fdA);
        // The assignment must close fdA, which nobody else owns any more, before or as it takes
        // over fdB.
        moved = std::move(second.value());
        EXPECT_FALSE(isOpenDescriptor(fdA));
        EXPECT_EQ(moved.descriptor(), fdB);
        // Shows that the handed-over descriptor still works, not merely that its number was
        // copied.
        auto content = moved.ReadAll();
        ASSERT_TRUE(content.ok());
        EXPECT_EQ(content.value(), "b: 2\n");
    }
    // Closed by the end of the inner block, where the last owner went away; the emptied objects
    // outside it are still alive.
    EXPECT_FALSE(isOpenDescriptor(fdB));

    auto handle = platform::OpenExistingForWrite(a);
    ASSERT_TRUE(handle.ok());
    const int fdW = handle.value().descriptor();
    // The same rule for WriteHandle, except that here an explicit Close ends the ownership and the
    // destructor comes later with nothing left to do.
    platform::WriteHandle taken(std::move(handle.value()));
    EXPECT_FALSE(handle.value().isOpen());
    EXPECT_FALSE(taken.Close());
    EXPECT_FALSE(isOpenDescriptor(fdW));
    EXPECT_FALSE(taken.isOpen());
}

}  // namespace
