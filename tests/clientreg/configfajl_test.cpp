// Replacing a client configuration: backups, permissions, creation, and a
// client that writes the file at the same time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "clientreg/bejegyzes.h"
#include "clientreg/configfajl.h"
#include "filestore/filestore.h"
#include "platform/file.h"
#include "support/process.h"

namespace {

using testsupport::fileExists;
using testsupport::listDir;
using testsupport::readFile;
using testsupport::TempDir;

uint32_t mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

clientreg::Atiro beir() {
    return [](std::string_view c) { return clientreg::Beir(c, "nuvo-brix", "/bin/brix", {"mcp"}); };
}

TEST(Frissit, MissingFileIsCreatedWithItsFoldersAndNoBackup) {
    TempDir dir;
    const std::string path = dir.file("a/b/claude_desktop_config.json");
    ASSERT_FALSE(clientreg::Frissit(path, beir()));
    EXPECT_EQ(readFile(path), "{\n  \"mcpServers\": {\n    \"nuvo-brix\": {\n      \"command\": \"/bin/brix\",\n      \"args\": [\n        \"mcp\"\n      ]\n    }\n  }\n}\n");
    EXPECT_EQ(listDir(dir.file("a/b")), std::vector<std::string>{"claude_desktop_config.json"});
}

// The backup and the replacement keep the original's permission bits: a
// private configuration never gets a readable copy.
TEST(Frissit, BackupAndNewFileKeepThePermissions) {
    TempDir dir;
    const std::string path = dir.write("c.json", "{\"token\": \"s3cr3t\"}\n");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    // A stale readable backup from earlier must not keep its looser bits.
    const std::string bak = dir.write("c.json.bak", "old");
    ASSERT_EQ(::chmod(bak.c_str(), 0644), 0);
    ASSERT_FALSE(clientreg::Frissit(path, beir()));
    EXPECT_EQ(readFile(bak), "{\"token\": \"s3cr3t\"}\n");
    EXPECT_EQ(mode(bak), 0600u);
    EXPECT_EQ(mode(path), 0600u);
    EXPECT_NE(readFile(path).find("nuvo-brix"), std::string::npos);
    EXPECT_FALSE(fileExists(path + ".uj"));

    // Unchanged content: nothing is written, the backup stays.
    ASSERT_EQ(::chmod(bak.c_str(), 0640), 0);
    const std::string after = readFile(path);
    ASSERT_FALSE(clientreg::Frissit(path, beir()));
    EXPECT_EQ(readFile(path), after);
    EXPECT_EQ(mode(bak), 0640u);
}

// Run privileged (an installer), the replaced file and its backup stay the
// user's: a root-owned configuration would lock the client application out.
TEST(Frissit, PrivilegedRunKeepsTheOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    TempDir dir;
    const std::string path = dir.write("c.json", "{}");
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    ASSERT_FALSE(clientreg::Frissit(path, beir()));
    for (const auto& p : {path, path + ".bak"}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4321u) << p;
        EXPECT_EQ(st.st_gid, 4322u) << p;
    }
}

TEST(Frissit, EmptyExistingFileGetsNoBackup) {
    TempDir dir;
    const std::string path = dir.write("c.json", "");
    ASSERT_FALSE(clientreg::Frissit(path, beir()));
    EXPECT_FALSE(fileExists(path + ".bak"));
    EXPECT_NE(readFile(path).find("nuvo-brix"), std::string::npos);
}

TEST(Kivesz, MissingFileStaysMissing) {
    TempDir dir;
    const std::string path = dir.file("x/c.json");
    bool called = false;
    ASSERT_FALSE(clientreg::Kivesz(path, [&](std::string_view c) {
        called = true;
        return errs::Result<std::string>(std::string(c));
    }));
    EXPECT_FALSE(called);
    EXPECT_FALSE(fileExists(dir.file("x")));
}

TEST(Frissit, FailuresNameTheStepAndLeaveTheFile) {
    TempDir dir;
    const std::string content = "{\"a\": 1}";
    struct Case {
        const char* name;
        std::string path;
        std::string want;  // the message's beginning
    };
    const std::string folder = dir.file("folder.json");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string readOnly = dir.write("ro.json", content);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const std::string underFile = dir.write("plain", "") + "/c.json";
    const std::string bakDir = dir.write("bakdir.json", content);
    ASSERT_EQ(::mkdir((bakDir + ".bak").c_str(), 0755), 0);
    const std::string ujDir = dir.write("ujdir.json", content);
    ASSERT_EQ(::mkdir((ujDir + ".uj").c_str(), 0755), 0);
    Case cases[] = {
        {"a directory in its place", folder, "a Claude configja nem olvasható (" + folder + "): "},
        {"read-only", readOnly, "a Claude configja nem cserélhető le (" + readOnly + "): "},
        {"its folder is a file", underFile, "a Claude config mappája nem hozható létre (" + dir.file("plain") + "): "},
        {"the backup slot is a directory", bakDir, "a biztonsági másolat nem készült el (" + bakDir + ".bak): "},
        {"the new file's slot is a directory", ujDir, "a Claude configja nem írható (" + ujDir + ".uj): "},
    };
    for (const auto& c : cases) {
        auto err = clientreg::Frissit(c.path, beir());
        ASSERT_TRUE(err) << c.name;
        EXPECT_EQ(err.text().rfind(c.want, 0), 0u) << c.name << ": " << err.text();
    }
    // The system's own words follow, not a second wording of the refusal.
    EXPECT_EQ(clientreg::Frissit(readOnly, beir()).text(),
              "a Claude configja nem cserélhető le (" + readOnly + "): " + readOnly + ": hozzáférés megtagadva (megnyitás)");
    EXPECT_EQ(readFile(readOnly), content);
    EXPECT_EQ(readFile(bakDir), content);
    EXPECT_EQ(readFile(ujDir), content);
    EXPECT_FALSE(fileExists(readOnly + ".uj"));
    EXPECT_FALSE(fileExists(bakDir + ".uj"));
}

// A file linked in the backup's or the new file's place is replaced, never
// written through (a privileged run would otherwise change any file on the
// system, and give it the configuration's owner and permissions).
TEST(Frissit, LinksInTheCopiesPlacesAreNotFollowed) {
    TempDir dir;
    const std::string path = dir.write("c.json", "{}");
    const std::string victim = dir.write("victim", "keep");
    ASSERT_EQ(::chmod(victim.c_str(), 0640), 0);
    ASSERT_EQ(::link(victim.c_str(), (path + ".bak").c_str()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), (path + ".uj").c_str()), 0);
    ASSERT_FALSE(clientreg::Frissit(path, beir()));
    EXPECT_EQ(readFile(victim), "keep");
    EXPECT_EQ(mode(victim), 0640u);
    EXPECT_EQ(readFile(path + ".bak"), "{}");
    EXPECT_NE(readFile(path).find("nuvo-brix"), std::string::npos);
    EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"c.json", "c.json.bak", "victim"}));
}

// A configuration kept as a link stays a link; the file it points to changes.
TEST(Frissit, LinkedConfigurationStaysALink) {
    TempDir dir;
    const std::string target = dir.write("dotfiles.json", "{}");
    const std::string link = dir.file("c.json");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_FALSE(clientreg::Frissit(link, beir()));
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(readFile(target).find("nuvo-brix"), std::string::npos);
    EXPECT_EQ(readFile(target + ".bak"), "{}");
}

// The client application writes its configuration whenever it likes; a change
// after brix read the file is refused, never overwritten.
TEST(Ir, RefusesAFileChangedOrCreatedSinceItWasRead) {
    TempDir dir;
    const std::string path = dir.write("c.json", "{\"client\": 2}");
    auto err = clientreg::Ir(path, std::string_view("{\"client\": 1}"), "{\"brix\": 1}");
    ASSERT_TRUE(err);
    EXPECT_TRUE(errs::Is(err, filestore::ErrChanged)) << err.text();
    EXPECT_EQ(err.text(), "a Claude configja nem cserélhető le (" + path + "): " + path +
                              ": a fájl a beolvasás óta megváltozott (közben átírták); futtasd újra");
    EXPECT_EQ(readFile(path), "{\"client\": 2}");
    EXPECT_FALSE(fileExists(path + ".bak"));
    EXPECT_FALSE(fileExists(path + ".uj"));

    const std::string created = dir.write("new.json", "{\"client\": 1}");
    err = clientreg::Ir(created, std::nullopt, "{\"brix\": 1}");
    ASSERT_TRUE(err);
    EXPECT_TRUE(errs::Is(err, filestore::ErrChanged)) << err.text();
    EXPECT_EQ(err.text(), "a Claude configja nem cserélhető le (" + created + "): " + created +
                              ": a fájl a beolvasás óta megváltozott (közben létrejött); futtasd újra");
    EXPECT_EQ(readFile(created), "{\"client\": 1}");
    EXPECT_FALSE(fileExists(created + ".uj"));

    const std::string gone = dir.file("gone.json");
    err = clientreg::Ir(gone, std::string_view("{}"), "{\"brix\": 1}");
    ASSERT_TRUE(err);
    EXPECT_TRUE(errs::Is(err, filestore::ErrChanged)) << err.text();
    EXPECT_FALSE(fileExists(gone));
}

// Another brix holding the file's lock is waited for, so two registrations
// never interleave; here the lock is released only after the content changed.
TEST(Ir, WaitsForAnotherWriterAndThenSeesItsChange) {
    TempDir dir;
    const std::string path = dir.write("c.json", "{}");
    auto other = platform::OpenFile(path, platform::Access::ReadWrite);
    ASSERT_TRUE(other.ok());
    ASSERT_FALSE(other.value().Lock(platform::LockMode::Exclusive, std::chrono::milliseconds(0)));
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_FALSE(other.value().WriteAt(0, "{\"x\":1}"));
        (void)other.value().Close();
    });
    auto err = clientreg::Ir(path, std::string_view("{}"), "{\"brix\": 1}");
    writer.join();
    ASSERT_TRUE(err);
    EXPECT_TRUE(errs::Is(err, filestore::ErrChanged)) << err.text();
    EXPECT_EQ(readFile(path), "{\"x\":1}");
}

}  // namespace
