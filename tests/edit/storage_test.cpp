// Load and Save on real files in a temporary directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "edit/errors.h"
#include "edit/load.h"
#include "edit/write.h"
#include "filestore/filestore.h"
#include "support/process.h"

namespace {

using testsupport::fileExists;
using testsupport::readFile;
using testsupport::TempDir;

edit::Doc load(const std::string& path, std::string_view format = "", std::string_view encoding = "") {
    auto d = edit::Load(path, format, encoding);
    if (!d.ok()) throw std::runtime_error(d.error().text());
    return std::move(d).value();
}

TEST(Load, ExistingAndMissingFiles) {
    TempDir dir;
    const std::string path = dir.write("app.json", "{\"a\": {\"b\": 1}}\n");
    auto d = load(path);
    EXPECT_TRUE(d.Exists);
    EXPECT_EQ(d.Path, path);
    EXPECT_EQ(d.Data, "{\"a\": {\"b\": 1}}\n");
    ASSERT_EQ(d.Leaves().value().size(), 1u);
    EXPECT_EQ(d.backend->Name(), "json");

    auto missing = load(dir.file("none.toml"));
    EXPECT_FALSE(missing.Exists);
    EXPECT_TRUE(missing.Data.empty());
    EXPECT_TRUE(missing.Leaves().value().empty());
    EXPECT_EQ(missing.backend->Name(), "toml");

    // A missing directory on the way is a missing file, too.
    EXPECT_FALSE(load(dir.file("no/such/dir.ini")).Exists);
}

TEST(Load, Errors) {
    TempDir dir;
    const std::string bad = dir.write("bad.json", "{\"a\": }\n");
    auto unreadable = edit::Load(bad, "", "");
    ASSERT_FALSE(unreadable.ok());
    EXPECT_EQ(unreadable.error().text().rfind(bad + ": ", 0), 0u) << unreadable.error().text();

    auto format = edit::Load(dir.file("x.json"), "xml", "");
    ASSERT_FALSE(format.ok());
    EXPECT_EQ(format.error().text(), "nem támogatott formátum: xml");

    auto encoding = edit::Load(dir.file("x.json"), "", "1250");
    ASSERT_FALSE(encoding.ok());
    EXPECT_TRUE(errs::Is(encoding.error(), edit::ErrEncodingNotINI));

    // A directory cannot be read as a file; the storage error comes back.
    EXPECT_FALSE(edit::Load(dir.path(), "json", "").ok());
}

TEST(Save, WritesTheResultWithABackup) {
    TempDir dir;
    const std::string orig = "[srv]\nport = 8080 # the port\nhost = \"h\"\n";
    const std::string path = dir.write("app.toml", orig);
    auto d = load(path);
    auto r = edit::Set(d, "port", "9090", "", false);
    ASSERT_TRUE(r.ok()) << r.error().text();
    ASSERT_FALSE(edit::Save(d, r.value(), true));
    EXPECT_EQ(readFile(path), "[srv]\nport = 9090 # the port\nhost = \"h\"\n");
    EXPECT_EQ(readFile(path + ".bak"), orig);

    // Without backup nothing but the file is written.
    auto d2 = load(path);
    auto r2 = edit::Unset(d2, "srv.host");
    ASSERT_TRUE(r2.ok());
    ASSERT_FALSE(edit::Save(d2, r2.value(), false));
    EXPECT_EQ(readFile(path), "[srv]\nport = 9090 # the port\n");
    EXPECT_EQ(readFile(path + ".bak"), orig);
    EXPECT_EQ(testsupport::listDir(dir.path()), (std::vector<std::string>{"app.toml", "app.toml.bak"}));
}

TEST(Save, RefusesAFileChangedSinceLoad) {
    TempDir dir;
    const std::string path = dir.write("app.json", "{\"port\": 8080}\n");
    auto d = load(path);
    auto r = edit::Set(d, "port", "9090", "", false);
    ASSERT_TRUE(r.ok());

    const std::string theirs = "{\"port\": 7070}\n";
    dir.write("app.json", theirs);
    errs::Error err = edit::Save(d, r.value(), true);
    ASSERT_TRUE(err);
    EXPECT_TRUE(errs::Is(err, filestore::ErrChanged)) << err.text();
    EXPECT_EQ(readFile(path), theirs);
    EXPECT_FALSE(fileExists(path + ".bak"));
}

TEST(Save, UnchangedResultTouchesNothing) {
    TempDir dir;
    const std::string path = dir.write("app.ini", "[s]\nk=v\n");
    auto d = load(path);
    auto same = edit::Set(d, "k", "v", "", false);
    ASSERT_TRUE(same.ok());
    ASSERT_FALSE(same.value().Changed);
    auto gone = edit::Unset(d, "s.none");
    ASSERT_TRUE(gone.ok());
    ASSERT_FALSE(gone.value().Changed);

    // Had Save tried to write, the change below would have refused it.
    const std::string theirs = "[s]\nk=other\n";
    dir.write("app.ini", theirs);
    EXPECT_FALSE(edit::Save(d, same.value(), true));
    EXPECT_FALSE(edit::Save(d, gone.value(), true));
    EXPECT_EQ(readFile(path), theirs);
    EXPECT_FALSE(fileExists(path + ".bak"));
}

TEST(Save, MissingFileIsCreatedWithoutBackup) {
    TempDir dir;
    const std::string path = dir.file("new.json");
    auto d = load(path);
    auto r = edit::Set(d, "server.port", "8080", "int", false);
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_TRUE(r.value().NewKey);
    ASSERT_FALSE(edit::Save(d, r.value(), true));
    EXPECT_EQ(readFile(path), r.value().Out);
    EXPECT_EQ(testsupport::listDir(dir.path()), std::vector<std::string>{"new.json"});

    // The reloaded file reads back what was written.
    auto again = load(path);
    auto leaves = again.Leaves();
    ASSERT_TRUE(leaves.ok());
    ASSERT_EQ(leaves.value().size(), 1u);
    EXPECT_EQ(leaves.value()[0].Value, "8080");
    EXPECT_EQ(leaves.value()[0].Tag, "!!int");
}

TEST(Save, FileCreatedMeanwhileIsNotOverwritten) {
    TempDir dir;
    const std::string path = dir.file("new.json");
    auto d = load(path);
    auto r = edit::Set(d, "a", "1", "", false);
    ASSERT_TRUE(r.ok());
    dir.write("new.json", "{\"theirs\": true}\n");
    errs::Error err = edit::Save(d, r.value(), true);
    ASSERT_TRUE(err);
    EXPECT_TRUE(errs::Is(err, filestore::ErrChanged)) << err.text();
    EXPECT_EQ(readFile(path), "{\"theirs\": true}\n");
}

TEST(Save, FileDeletedMeanwhileIsNotRecreated) {
    TempDir dir;
    const std::string path = dir.write("app.json", "{\"a\": 1}\n");
    auto d = load(path);
    auto r = edit::Set(d, "a", "2", "", false);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(std::remove(path.c_str()), 0);
    errs::Error err = edit::Save(d, r.value(), true);
    ASSERT_TRUE(err);
    EXPECT_TRUE(errs::Is(err, filestore::ErrChanged)) << err.text();
    EXPECT_TRUE(testsupport::listDir(dir.path()).empty());
}

}  // namespace
