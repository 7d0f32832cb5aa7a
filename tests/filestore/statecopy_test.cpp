// The copy of the previous content where the directory beside the file takes
// no new file: it goes to the user's state folder, under a name made of the
// file's path, and later runs name it there as they name a copy beside the
// file. The directory is read-only for real: as root the save runs as nobody.
#include <gtest/gtest.h>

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

TEST(StateName, StandsForTheWholePath) {
    EXPECT_EQ(filestore::stateNameOf("/home/u/app.yaml"), "%2Fhome%2Fu%2Fapp.yaml");
    EXPECT_EQ(filestore::stateNameOf("C:\\x\\a%b.ini"), "C%3A%5Cx%5Ca%25b.ini");
    // Distinct paths give distinct names, also where one holds the escape.
    EXPECT_NE(filestore::stateNameOf("/a%2Fb"), filestore::stateNameOf("/a/b"));
    // A long path keeps the file's name and a digest of the whole path.
    const std::string deep = "/" + std::string(300, 'd');
    const std::string a = filestore::stateNameOf(deep + "/app.yaml");
    const std::string b = filestore::stateNameOf(deep + "x/app.yaml");
    EXPECT_LE(a.size(), 200u);
    EXPECT_TRUE(a.starts_with("app.yaml.")) << a;
    EXPECT_NE(a, b);
}

class ReadOnlyDir : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string path = dir.write("app.yaml", kOrig);
    std::string state = [this] {
        dir.write("state/keep", "");
        return dir.file("state");
    }();
    std::string stateCopy() const {
        return state + "/brix/" + filestore::stateNameOf(testsupport::realPath(path)) + ".brix-elozo";
    }
    // Runs a save of kNew as a user who cannot write the directory; its
    // error text ("" on success).
    std::string save(bool backup, const filestore::StepHook& hook = [](Step) { return errs::Error(); }) {
        return fstest::inReadOnlyDir(path, state, [&] {
            filestore::WriteOptions o;
            o.Backup = backup;
            return filestore::writeFileWith(path, kOrig, kNew, o, hook).text();
        });
    }
};

// Without a backup the save goes ahead, its copy kept in the state folder
// meanwhile; with one it is refused, as no backup can be made there.
TEST_F(ReadOnlyDir, SavesWithoutBackupRefusesWithBackup) {
    const std::string refused = save(true);
    EXPECT_TRUE(refused.starts_with("a biztonsági másolat nem készült el: nincs írási jog: ")) << refused;
    EXPECT_TRUE(refused.ends_with("(--no-backup kapcsolóval másolat nélkül is menthető)")) << refused;
    EXPECT_EQ(readFile(path), kOrig);
    EXPECT_EQ(save(false), "");
    EXPECT_EQ(readFile(path), kNew);
    EXPECT_FALSE(fileExists(stateCopy()));
    EXPECT_TRUE(fstest::tempFiles(state + "/brix").empty());
}

// A save killed while the file changes leaves the previous content in the
// state folder; the next read names it there, and the next save refuses
// until it is gone, as for a copy beside the file.
TEST_F(ReadOnlyDir, CopyOfAKilledSaveIsNamedByLaterRuns) {
    EXPECT_EQ(save(false, fstest::at(Step::Overwrite, 2, fstest::killSelf)), "killed");
    EXPECT_EQ(readFile(stateCopy()), kOrig);
    EXPECT_NE(readFile(path), kOrig);

    const std::string later = fstest::inReadOnlyDir(path, state, [&] {
        auto read = filestore::ReadFile(path);
        std::string said = read.ok() ? read.value().notice : read.error().text();
        return said + "\n" + filestore::WriteFile(path, read.ok() ? read.value().data : "", "kész\n").text();
    });
    EXPECT_EQ(later, path + " egy megszakadt mentés előtti tartalma megmaradt itt: " + stateCopy() + "\n" + path +
                         ": egy megszakadt mentés előtti tartalma megmaradt itt: " + stateCopy() +
                         "; nézd át (ha a fájl sérült, ebből állítsd vissza), majd töröld; addig a fájl nem változik");
    EXPECT_EQ(readFile(stateCopy()), kOrig);
}

}  // namespace
