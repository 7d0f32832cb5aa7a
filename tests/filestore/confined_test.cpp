// A save below a write root acts on exactly the file the policy approved:
// whatever another program renames, links or swaps between the check and the
// save, nothing outside the approved folder is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "helpers.h"
#include "support/process.h"

namespace {

using filestore::Step;
using testsupport::fileExists;
using testsupport::listDir;
using testsupport::readFile;

// Saves to a place recorded earlier by root, relative path, device and inode, while a step hook
// changes the folder tree just before the save opens anything. Scene builds the root and an
// outside folder, approved() records the file's identity, and beforeOpen() turns a change into a
// hook for writeFileWith. The order matters: the place has to be taken before the change, or it
// would describe the swapped-in file.
const std::string kOrig = "port: 1\n";
const std::string kNew = "port: 2\n";

struct Scene {
    testsupport::TempDir root;     // the write root
    testsupport::TempDir outside;  // a folder no root covers
    std::string file;              // root/sub/app.yaml
    std::string lure;              // outside/app.yaml, the same content

    Scene() {
        EXPECT_EQ(::mkdir(root.file("sub").c_str(), 0755), 0);
        file = root.write("sub/app.yaml", kOrig);
        // Same bytes as the approved file, so a comparison of content alone could not tell them
        // apart.
        lure = outside.write("app.yaml", kOrig);
    }

    filestore::Place approved() const {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0);
        return filestore::PlaceBelow(root.path(), "sub/app.yaml", file, st.st_dev, st.st_ino);
    }
};

filestore::WriteOptions withBackup() {
    filestore::WriteOptions o;
    o.Backup = true;
    return o;
}

// Runs the move once, just before the save opens anything.
filestore::StepHook beforeOpen(std::function<void()> move) {
    return [move](Step s) {
        // The empty error returned below lets the save go on; steps other than Open pass through
        // without action.
        if (s == Step::Open) move();
        return errs::Error();
    };
}

TEST(ConfinedSave, WritesTheApprovedFileWithItsBackupBesideIt) {
    Scene s;
    ASSERT_FALSE(filestore::writeFileWith(s.approved(), kOrig, kNew, withBackup(), beforeOpen([] {})));
    EXPECT_EQ(readFile(s.file), kNew);
    EXPECT_EQ(readFile(s.file + ".bak"), kOrig);
    EXPECT_EQ(listDir(s.outside.path()), std::vector<std::string>{"app.yaml"});
}

TEST(ConfinedSave, AnythingSwappedInAfterTheCheckIsRefused) {
    struct Case {
        const char* name;
        std::function<void(const Scene&)> swap;
        bool lureMayBeTheTarget;  // the swap leaves a link to the lure in the root
    } cases[] = {
        {"folder swapped for a link to an outside folder",
         [](const Scene& s) {
             // The approved file lives on under old, while root/sub/app.yaml now leads to the
             // lure.
             ASSERT_EQ(::rename(s.root.file("sub").c_str(), s.root.file("old").c_str()), 0);
             ASSERT_EQ(::symlink(s.outside.path().c_str(), s.root.file("sub").c_str()), 0);
         },
         true},
        {"file swapped for a link to an outside file",
         [](const Scene& s) {
             ASSERT_EQ(::rename(s.file.c_str(), s.root.file("sub/old.yaml").c_str()), 0);
             ASSERT_EQ(::symlink(s.lure.c_str(), s.file.c_str()), 0);
         },
         true},
        {"file replaced by another file of the same content",
         [](const Scene& s) {
             // Renamed rather than deleted: the old file keeps its inode number, so the new one
             // cannot be given the same number and pass for the approved file.
             ASSERT_EQ(::rename(s.file.c_str(), s.root.file("sub/old.yaml").c_str()), 0);
             s.root.write("sub/app.yaml", kOrig);
         },
         false},
        {"folder moved away",
         [](const Scene& s) { ASSERT_EQ(::rename(s.root.file("sub").c_str(), s.root.file("old").c_str()), 0); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        const filestore::Place place = s.approved();
        auto err = filestore::writeFileWith(place, kOrig, kNew, withBackup(), beforeOpen([&] { c.swap(s); }));
        ASSERT_TRUE(err);
        EXPECT_TRUE(errs::Is(err, filestore::ErrChanged)) << err.text();
        // The message starts with the third argument of PlaceBelow, the full path, not with the
        // relative one.
        EXPECT_TRUE(err.text().starts_with(s.file + ": ")) << err.text();
        EXPECT_EQ(readFile(s.lure), kOrig);
        EXPECT_EQ(listDir(s.outside.path()), std::vector<std::string>{"app.yaml"});
        if (c.lureMayBeTheTarget) {
            // With a link in the way the error matches two kinds at once, ErrChanged above and
            // ErrReplaced here.
            EXPECT_TRUE(errs::Is(err, filestore::ErrReplaced)) << err.text();
        }
    }
}

TEST(ConfinedSave, ASecondHardLinkMadeAfterTheCheckIsRefused) {
    Scene s;
    const filestore::Place place = s.approved();
    const std::string twin = s.outside.file("twin.yaml");
    // A hard link leaves device, inode and content as they were, so those still match; the link
    // count, up from 1 to 2, is what gives the change away.
    auto err = filestore::writeFileWith(place, kOrig, kNew, withBackup(),
                                        beforeOpen([&] { ASSERT_EQ(::link(s.file.c_str(), twin.c_str()), 0); }));
    ASSERT_TRUE(err);
    EXPECT_EQ(err.text(), s.file + ": a fájlnak több hardlinkje van (2), a gyökéren kívül is módosulhatna; nem írom");
    EXPECT_EQ(readFile(twin), kOrig);
    EXPECT_FALSE(fileExists(s.file + ".bak"));
}

TEST(ConfinedSave, NoComponentBelowTheRootIsFollowedOrClimbed) {
    Scene s;
    ASSERT_EQ(::symlink(s.root.file("sub").c_str(), s.root.file("alias").c_str()), 0);
    struct stat st {};
    // Taken through the real path, so device and inode are right in both rounds and the refusal
    // rests on the form of the relative path: a link as the first component, then a dot-dot that
    // leads back to the same file.
    ASSERT_EQ(::stat(s.file.c_str(), &st), 0);
    for (const char* rel : {"alias/app.yaml", "sub/../sub/app.yaml"}) {
        SCOPED_TRACE(rel);
        auto err = filestore::WriteFile(filestore::PlaceBelow(s.root.path(), rel, s.file, st.st_dev, st.st_ino),
                                        kOrig, kNew);
        EXPECT_TRUE(errs::Is(err, filestore::ErrReplaced)) << err.text();
        EXPECT_EQ(readFile(s.file), kOrig);
    }
}

}  // namespace
