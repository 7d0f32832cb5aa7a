// Replacing a file whole through a rename: the file is only ever the previous
// content or the new one, whatever stops the save and whoever writes meanwhile;
// copies carry the file's access rules; failures name their stage.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "helpers.h"
#include "platform/file_attr.h"
#include "platform/oserror.h"
#include "support/acl.h"
#include "support/process.h"

namespace {

using filestore::ReplaceStage;
using filestore::Step;
using fstest::at;
using testsupport::fileExists;
using testsupport::listDir;
using testsupport::readFile;

// The old content is about 100,000 bytes longer than the new and has another first line and
// filler, so a mix of the two, or an old tail left behind, cannot equal either.
const std::string kOrig = "{\"token\": \"régi\"}\n" + std::string(300'000, 'o');
const std::string kNew = "{\"token\": \"új\"}\n" + std::string(200'000, 'n');
const std::string kOlderBackup = "egy korábbi mentés\n";

// Staged is a suffix: the new content for c.json is prepared as c.json.uj before it takes the
// file's place.
filestore::ReplaceOptions staged(bool backup) {
    filestore::ReplaceOptions o;
    o.Backup = backup;
    o.Staged = ".uj";
    return o;
}

// The marker keeps a missing file apart from an empty one in comparisons.
std::string contentOr(const std::string& path) { return fileExists(path) ? readFile(path) : "(nincs)"; }

// The entries of dir other than the ones named.
std::vector<std::string> othersIn(const testsupport::TempDir& dir, std::vector<std::string> known) {
    std::vector<std::string> out;
    for (const auto& name : listDir(dir.path()))
        if (std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
    return out;
}

TEST(Replace, NewContentWithTheFilesAccessRulesAndTheBackup) {
    testsupport::TempDir dir;
    const std::string path = dir.write("c.json", kOrig);
    // The mode is set before the ACL. The ACL's mask entry then supplies the group bits, and as it
    // grants read, the mode still shows 0640.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const std::string acl = fstest::aclGrantingUser(4321);
    SET_ACL_OR_SKIP(path, acl);
    // An older backup must give way to the content being replaced now.
    dir.write("c.json.bak", kOlderBackup);
    const uint64_t before = fstest::inodeOf(path);

    ASSERT_FALSE(filestore::ReplaceFile(path, kOrig, kNew, staged(true)));
    EXPECT_EQ(readFile(path), kNew);
    EXPECT_EQ(readFile(path + ".bak"), kOrig);
    EXPECT_NE(fstest::inodeOf(path), before);  // a new file, renamed into place
    // The rename brings in a new inode, which inherits nothing from the old file; mode and ACL
    // have to be copied, onto the backup as well.
    for (const auto& p : {path, path + ".bak"}) {
        EXPECT_EQ(fstest::modeOf(p), 0640u) << p;
        auto got = platform::GetXattr(p, platform::kAccessACLAttr);
        ASSERT_TRUE(got.ok());
        EXPECT_EQ(got.value(), acl) << p;
    }
    // Neither the staged copy nor a temporary file may remain.
    EXPECT_EQ(othersIn(dir, {"c.json", "c.json.bak"}), std::vector<std::string>{});
}

TEST(Replace, NewFileAppearsCompleteWithoutBackup) {
    testsupport::TempDir dir;
    // The directories a and a/b do not exist yet, so the call has to create them.
    const std::string path = dir.file("a/b/c.json");
    filestore::ReplaceOptions o = staged(true);
    o.Perm = 0600;
    // An absent original states that no file is expected at the path. A backup is requested but
    // there is nothing to back up, so the listing below shows the new file alone.
    ASSERT_FALSE(filestore::ReplaceFile(path, std::nullopt, kNew, o));
    EXPECT_EQ(readFile(path), kNew);
    EXPECT_EQ(fstest::modeOf(path), 0600u);
    EXPECT_EQ(listDir(dir.file("a/b")), std::vector<std::string>{"c.json"});
}

// Each failure names the stage and the path it concerns, and leaves the file
// as it was with nothing beside it but what stood there before.
TEST(Replace, FailuresNameTheirStage) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::string path;
        // What the caller believes the file holds; nullopt when it believes there is none.
        std::optional<std::string> orig;
        ReplaceStage stage;
        // The path the failure must name, which may be the folder, the backup or the staged copy
        // instead of the file.
        std::string where;
        errs::Error is;  // a sentinel the failure wraps, if any
    };
    const std::string plain = dir.write("plain", "");
    const std::string readOnly = dir.write("ro.json", kOrig);
    // A rename asks for write permission on the directory alone, so this refusal has to come from
    // looking at the file itself.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const std::string bakDir = dir.write("bakdir.json", kOrig);
    // A directory at the target name cannot be replaced by renaming a regular file over it.
    ASSERT_EQ(::mkdir((bakDir + ".bak").c_str(), 0755), 0);
    const std::string ujDir = dir.write("ujdir.json", kOrig);
    ASSERT_EQ(::mkdir((ujDir + ".uj").c_str(), 0755), 0);
    // The content differs from the expected one in a single digit, so comparing sizes would not
    // notice the change.
    const std::string changed = dir.write("changed.json", "{\"client\": 2}");
    const std::string created = dir.write("created.json", "{\"client\": 1}");
    const std::string gone = dir.file("gone.json");
    Case cases[] = {
        {"its folder is a file", plain + "/c.json", std::nullopt, ReplaceStage::Folder, plain, {}},
        {"read-only", readOnly, kOrig, ReplaceStage::Swap, readOnly, platform::ErrPermission},
        {"the backup's slot is a directory", bakDir, kOrig, ReplaceStage::Backup, bakDir + ".bak", {}},
        {"the staged copy's slot is a directory", ujDir, kOrig, ReplaceStage::NewCopy, ujDir + ".uj", {}},
        {"changed since read", changed, "{\"client\": 1}", ReplaceStage::Swap, changed, filestore::ErrChanged},
        {"created since read", created, std::nullopt, ReplaceStage::Swap, created, filestore::ErrChanged},
        {"deleted since read", gone, "{}", ReplaceStage::Swap, gone, filestore::ErrChanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For paths without a file this is the marker, so the later comparison also proves that no
        // file was created.
        const std::string before = contentOr(c.path);
        auto err = filestore::ReplaceFile(c.path, c.orig, kNew, staged(true));
        ASSERT_TRUE(err);
        const auto* f = errs::As<filestore::replaceFailure>(err);
        ASSERT_NE(f, nullptr) << err.text();
        EXPECT_EQ(f->stage, c.stage) << err.text();
        EXPECT_EQ(f->path, c.where);
        // The stage and path are carried as data only; the text is that of the wrapped error.
        EXPECT_EQ(err.text(), f->err.text());
        if (c.is) {
            EXPECT_TRUE(errs::Is(err, c.is)) << err.text();
        }
        EXPECT_EQ(contentOr(c.path), before);
        // The NewCopy case is exempt because its directory was put at that name before the call.
        EXPECT_FALSE(fileExists(c.path + ".uj") && c.stage != ReplaceStage::NewCopy);
    }
    EXPECT_EQ(fstest::tempFiles(dir.path()), std::vector<std::string>{});
}

struct KillPoint {
    Step step;
    const char* name;
};

// Whatever the moment of the kill, the file holds the previous content or the
// new one, complete, and the next replacement clears what the kill left.
TEST(ReplaceKill, TheFileIsNeverTorn) {
    const KillPoint points[] = {
        {Step::Open, "before the file is opened"},
        {Step::Check, "before the comparison"},
        {Step::Copy, "before the copies"},
        {Step::Recheck, "copies durable"},
        {Step::Swap, "before the rename"},
    };
    for (bool create : {false, true}) {
        for (const auto& p : points) {
            // The hook would not fire at a step that does not come: the child would finish the
            // save and exit normally, and the check for SIGKILL would fail.
            if (create && (p.step == Step::Check || p.step == Step::Recheck)) continue;  // no comparison
            SCOPED_TRACE(std::string(p.name) + (create ? ", creating" : ", replacing"));
            testsupport::TempDir dir;
            const std::string path = create ? dir.file("c.json") : dir.write("c.json", kOrig);
            dir.write("c.json.bak", kOlderBackup);
            std::optional<std::string_view> orig;
            if (!create) orig = kOrig;

            // The kill has to hit a child, as it ends the whole process. Its file changes outlive
            // it, so the parent sees the disk as a crash would leave it.
            int status = fstest::inChild(
                [&] { (void)filestore::replaceFileWith(path, orig, kNew, staged(true), at(p.step, 1, fstest::killSelf)); });
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            // Each of the points comes before the rename, so the path still holds the old content,
            // or nothing when creating.
            EXPECT_EQ(contentOr(path), create ? "(nincs)" : kOrig);
            const std::string bak = readFile(path + ".bak");
            // Depending on the point, the backup may already be the new one, but it must be one of
            // the two in full.
            EXPECT_TRUE(bak == kOlderBackup || bak == kOrig);

            // The same original is valid again because the killed run left the file alone. This
            // run must also cope with a leftover staged copy or temporary file.
            ASSERT_FALSE(filestore::ReplaceFile(path, orig, kNew, staged(true)));
            EXPECT_EQ(readFile(path), kNew);
            EXPECT_EQ(othersIn(dir, {"c.json", "c.json.bak"}), std::vector<std::string>{});
        }
    }
}

// A step that fails (a full disk, a refused rename) leaves the file as it was
// and nothing of the save beside it.
TEST(ReplaceFailure, AtEveryStepChangesNothing) {
    for (Step step : {Step::Open, Step::Check, Step::Copy, Step::Recheck, Step::Swap}) {
        testsupport::TempDir dir;
        const std::string path = dir.write("c.json", kOrig);
        // The hook returns the error in place of the step, so no disk has to be full.
        auto hook = at(step, 1, [&] { return platform::osError("write", path, ENOSPC); });
        // Without a backup the directory must end up with c.json alone, which makes any leftover
        // visible.
        auto err = filestore::replaceFileWith(path, kOrig, kNew, staged(false), hook);
        ASSERT_TRUE(errs::Is(err, platform::ErrNoSpace)) << static_cast<int>(step);
        EXPECT_EQ(readFile(path), kOrig);
        EXPECT_EQ(othersIn(dir, {"c.json"}), std::vector<std::string>{}) << static_cast<int>(step);
    }
}

}  // namespace
