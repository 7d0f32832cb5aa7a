/*
 * Checks how reads and their errors reach the caller: absence is a successful result with exists
 * false, a permission failure turns into a short message with a permError record, and other errors
 * stay as they were. Reads run on real temporary files, while the denials are built by hand from
 * error codes, so the outcome does not depend on which user runs the tests. The splitting of paths
 * into directory and name is checked on plain strings.
 */
#include <cerrno>
#include <gtest/gtest.h>

#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/oserror.h"
#include "support/process.h"

namespace {

using testsupport::TempDir;

TEST(ReadFile, MissingIsNoErrorAndEmptyIsPresent) {
    TempDir dir;
    // The second path lacks its parent directory as well, and that counts as a missing file too.
    for (const auto& missing : {dir.file("nincs.json"), dir.file("nincs/a.json")}) {
        auto r = filestore::ReadFile(missing);
        ASSERT_TRUE(r.ok()) << r.error().text();
        EXPECT_FALSE(r.value().exists);
        EXPECT_EQ(r.value().data, "");
    }
    auto empty = filestore::ReadFile(dir.write("ures.json", ""));
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value().exists);
    EXPECT_EQ(empty.value().data, "");

    // The explicit length keeps the NUL byte in the string; without it the literal would end after
    // five bytes. The invalid UTF-8 byte and the CRLF must also come back unconverted.
    std::string bytes("{\"a\":\0\xff}\r\n", 10);
    auto full = filestore::ReadFile(dir.write("a.json", bytes));
    ASSERT_TRUE(full.ok());
    EXPECT_TRUE(full.value().exists);
    EXPECT_EQ(full.value().data, bytes);
}

TEST(ReadFile, OtherFailuresAreErrors) {
    TempDir dir;
    // A directory exists but cannot be read as a file, so this must be neither "missing" nor a
    // permission record.
    auto r = filestore::ReadFile(dir.path());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(errs::As<filestore::permError>(r.error()), nullptr);
    // A file in place of a directory is "missing", as on the other system.
    dir.write("file", "x");
    auto under = filestore::ReadFile(dir.file("file/a.json"));
    ASSERT_TRUE(under.ok());
    EXPECT_FALSE(under.value().exists);
}

TEST(FileErr, PermissionFailuresBecomeShortMessages) {
    auto denied = platform::osError("open", "/etc/x.yaml", EACCES);
    auto w = filestore::fileErr("/etc/x.yaml", denied, true);
    EXPECT_EQ(w.text(), "nincs írási jog: /etc/x.yaml (rendszergazdaként?)");
    EXPECT_TRUE(errs::Is(w, platform::ErrPermission));
    // The short message replaces the text only: the original error is still found in the chain.
    EXPECT_TRUE(errs::Is(w, denied));
    const auto* rec = errs::As<filestore::permError>(w);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->path, "/etc/x.yaml");
    EXPECT_TRUE(rec->write);
    EXPECT_TRUE(rec->err.same(denied));

    // EPERM is treated like EACCES, and the false flag selects the wording for reading.
    auto r = filestore::fileErr("/etc/y", platform::osError("open", "/etc/y", EPERM), false);
    EXPECT_EQ(r.text(), "nincs olvasási jog: /etc/y (rendszergazdaként?)");
    EXPECT_FALSE(errs::As<filestore::permError>(r)->write);
}

TEST(FileErr, OtherErrorsAndInnerPermissionErrorsPassUnchanged) {
    auto full = platform::osError("write", "/a", ENOSPC);
    EXPECT_TRUE(filestore::fileErr("/a", full, true).same(full));
    // No error in, no error out, so callers can pass a result through without testing it first.
    EXPECT_FALSE(filestore::fileErr("/a", errs::Error(), true));

    // Reported once, for the innermost path.
    auto inner = filestore::fileErr("/d/.a.1.tmp", platform::osError("open", "/d/.a.1.tmp", EACCES), true);
    // The outer call gives another path and the read flag, yet the text keeps the inner path and
    // the write wording, because an existing permError is not wrapped again.
    auto outer = filestore::fileErr("/d/a", errs::Errorf("lépés: %w", inner), false);
    EXPECT_EQ(outer.text(), "lépés: nincs írási jog: /d/.a.1.tmp (rendszergazdaként?)");
    EXPECT_EQ(errs::As<filestore::permError>(outer)->path, "/d/.a.1.tmp");
}

// A bare name belongs to ".", the root keeps its slash, and a doubled slash leaves none at the end
// of the directory.
TEST(Paths, DirectoryAndBaseName) {
    struct Case {
        const char* path;
        const char* dir;
        const char* base;
    } cases[] = {
        {"a.json", ".", "a.json"},     {"/a.json", "/", "a.json"},   {"d/a.json", "d", "a.json"},
        {"d//a.json", "d", "a.json"},  {"/x/y/.a", "/x/y", ".a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filestore::dirOf(c.path), c.dir) << c.path;
        EXPECT_EQ(filestore::baseOf(c.path), c.base) << c.path;
    }
}

}  // namespace
