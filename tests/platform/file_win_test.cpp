// The Windows file calls: long and accented paths, the read-only attribute,
// sharing violations, locks with a bounded wait, replacing renames and the
// access-control list carried over to a copy.
#include <gtest/gtest.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/file_attr.h"
#include "platform/file_write.h"
#include "platform/fs.h"
#include "platform/oserror.h"
#include "support/process.h"

namespace {

using testsupport::TempDir;

// Creates path with content through the platform layer (whose paths are
// UTF-8, unlike the C++ library's narrow paths on Windows).
void put(const std::string& path, const std::string& content) {
    auto h = platform::OpenForOverwrite(path, 0644);
    // A failed ASSERT leaves only this helper. The calling test goes on, already marked as failed.
    ASSERT_TRUE(h.ok()) << h.error().text();
    // Write and Close return an error that tests true on failure, so ASSERT_FALSE means success
    // here and in the tests below.
    ASSERT_FALSE(h.value().Write(content));
    ASSERT_FALSE(h.value().Close());
}

// A failure comes back as its text in angle brackets, so a comparison in a test fails and shows
// the cause in the same message.
std::string get(const std::string& path) {
    auto data = platform::ReadFile(path);
    return data.ok() ? data.value() : "<" + data.error().text() + ">";
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    for (const auto& n : names)
        if (n == name) return true;
    return false;
}

TEST(WinPaths, AccentedNamesRoundTrip) {
    TempDir dir;
    // The letters ő and ű are not in the code page 1252, so a detour through narrow paths could
    // not be counted on to keep them.
    const std::string name = "árvíztűrő tükörfúrógép.ini";
    const std::string path = dir.path() + "\\" + name;
    put(path, "[szakasz]\nkulcs=érték\n");
    EXPECT_EQ(get(path), "[szakasz]\nkulcs=érték\n");
    auto names = platform::ListDir(dir.path());
    ASSERT_TRUE(names.ok()) << names.error().text();
    // Compared byte for byte: the name must come back from the listing as the same UTF-8 it was
    // created with.
    EXPECT_TRUE(contains(names.value(), name));
    auto real = platform::RealPath(path);
    ASSERT_TRUE(real.ok()) << real.error().text();
    EXPECT_TRUE(real.value().ends_with("\\" + name)) << real.value();
    auto missing = platform::ReadFile(dir.path() + "\\hiányzó.ini");
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(errs::Is(missing.error(), platform::ErrNotExist));
    // The whole message is checked: the path with its accents intact, the system's wording, then
    // the operation in parentheses.
    EXPECT_EQ(missing.error().text(),
              dir.path() + "\\hiányzó.ini: a rendszer nem találja a megadott fájlt (megnyitás)");
}

// Everything an edit does, on a path well past the classic 260 characters.
TEST(WinPaths, LongPathsWork) {
    TempDir dir;
    // Collected from the top down. The loop at the end walks it backwards, so each folder has
    // already lost its child when it is moved: the deepest becomes "5" in the temporary directory,
    // the topmost "0".
    std::vector<std::string> levels;
    std::string deep = dir.path();
    for (int i = 0; i < 6; ++i) {
        // Six levels of a backslash and 48 letters add 294 characters, while each single name
        // stays well below the usual limit of 255.
        deep += "\\" + std::string(48, static_cast<char>('a' + i));
        levels.push_back(deep);
    }
    ASSERT_FALSE(platform::MkdirAll(deep, 0755));
    const std::string path = deep + "\\árvíztűrő.yaml";
    // size() counts UTF-8 bytes, and each accented letter takes two. The folders give 294, the
    // backslash 1 and the name 18, so 313 is reached even before the temporary directory's own
    // length.
    ASSERT_GT(path.size(), 300u);
    put(path, "a: 1\n");
    EXPECT_EQ(get(path), "a: 1\n");

    auto info = platform::Stat(path);
    ASSERT_TRUE(info.ok()) << info.error().text();
    EXPECT_TRUE(info.value().isRegular);
    EXPECT_EQ(info.value().size, 5u);
    EXPECT_EQ(info.value().links, 1u);
    auto real = platform::RealPath(path);
    // Both outcomes are accepted, but a failure only with the one code named below; anything else
    // fails the test.
    if (real.ok()) {
        EXPECT_GT(real.value().size(), 300u);
        // The prefix that lifts the length limit on Windows belongs to the system calls and must
        // not show in a path handed back.
        EXPECT_FALSE(real.value().starts_with("\\\\?\\")) << real.value();
    } else {
        // wine (8.0) reads the final name into a MAX_PATH buffer and answers
        // ERROR_MORE_DATA for anything longer; Windows itself has no such limit.
        EXPECT_EQ(errs::As<platform::OsError>(real.error())->code, 234) << real.error().text();
        std::cout << "[   NOTE   ] the final path of a long path could not be read here: " << real.error().text()
                  << "\n";
    }

    // The temporary file is made in the target's own folder, so the rename stays within one volume
    // and can replace the target in one step.
    auto tmp = platform::CreateTemp(deep, ".árvíztűrő.yaml.", ".tmp");
    ASSERT_TRUE(tmp.ok()) << tmp.error().text();
    ASSERT_FALSE(tmp.value().file.Write("a: 2\n"));
    // Closed before the rename, because Windows moves an open file only if its handles share
    // deletion.
    ASSERT_FALSE(tmp.value().file.Close());
    ASSERT_FALSE(platform::Rename(tmp.value().path, path));
    EXPECT_EQ(get(path), "a: 2\n");
    auto names = platform::ListDir(deep);
    ASSERT_TRUE(names.ok()) << names.error().text();
    // The single name shows that the rename used up the temporary file and left nothing beside the
    // target.
    EXPECT_EQ(names.value(), std::vector<std::string>{"árvíztűrő.yaml"});

    auto opened = platform::OpenFile(path, platform::Access::ReadWrite);
    ASSERT_TRUE(opened.ok()) << opened.error().text();
    EXPECT_TRUE(opened.value().IsAt(path));
    // The handle goes before the removal; a file still open may keep its name until the last
    // handle closes.
    ASSERT_FALSE(opened.value().Close());
    ASSERT_FALSE(platform::Remove(path));
    EXPECT_TRUE(errs::Is(platform::Stat(path).error(), platform::ErrNotExist));

    // The C++ library cannot remove what lies this deep: the emptied folders
    // come up to a short path one by one.
    for (size_t i = levels.size(); i-- > 0;)
        ASSERT_FALSE(platform::Rename(levels[i], dir.path() + "\\" + std::to_string(i)));
}

TEST(WinFiles, ReadOnlyAttributeRefusesWriting) {
    TempDir dir;
    const std::string path = dir.path() + "\\ro.ini";
    put(path, "x=1\n");
    // Windows has one read-only attribute in place of the permission bits, and a mode without
    // write bits sets it.
    ASSERT_FALSE(platform::Chmod(path, 0444));
    auto info = platform::Stat(path);
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info.value().mode, 0444u);
    EXPECT_TRUE(platform::IsReadOnlyMode(info.value().mode));

    auto rw = platform::OpenFile(path, platform::Access::ReadWrite);
    ASSERT_FALSE(rw.ok());
    EXPECT_TRUE(errs::Is(rw.error(), platform::ErrPermission)) << rw.error().text();
    EXPECT_EQ(rw.error().text(), path + ": hozzáférés megtagadva (megnyitás)");
    EXPECT_TRUE(errs::Is(platform::OpenExistingForWrite(path).error(), platform::ErrPermission));
    // This open would empty the file, so the refusal must come before the cut. Reading the content
    // next proves that it did.
    EXPECT_TRUE(errs::Is(platform::OpenForOverwrite(path, 0644).error(), platform::ErrPermission));
    EXPECT_EQ(get(path), "x=1\n");  // not cut
    EXPECT_TRUE(platform::OpenFile(path, platform::Access::Read).ok());

    ASSERT_FALSE(platform::Chmod(path, 0644));
    // 0644 was asked for and 0666 comes back: only the presence of write permission survives in
    // the attribute, not who has it.
    EXPECT_EQ(platform::Stat(path).value().mode, 0666u);
    EXPECT_TRUE(platform::OpenFile(path, platform::Access::ReadWrite).ok());

    // Removing does not ask the attribute, as unlinking does not ask the mode.
    ASSERT_FALSE(platform::Chmod(path, 0444));
    // The plain delete call of Windows can refuse a read-only file, so Remove has to get past the
    // attribute to succeed here.
    EXPECT_FALSE(platform::Remove(path));
    EXPECT_TRUE(errs::Is(platform::Stat(path).error(), platform::ErrNotExist));
}

TEST(WinFiles, OnlyRegularFilesOpen) {
    TempDir dir;
    ASSERT_FALSE(platform::MkdirAll(dir.path() + "\\d.ini", 0755));
    struct Case {
        std::string path;
        const char* kind;
    } cases[] = {{dir.path() + "\\d.ini", "könyvtár"}, {"NUL", "eszköz"}};
    for (const auto& c : cases) {
        auto f = platform::OpenFile(c.path, platform::Access::Read);
        ASSERT_FALSE(f.ok()) << c.path;
        EXPECT_TRUE(errs::Is(f.error(), platform::ErrNotRegular)) << f.error().text();
        EXPECT_EQ(f.error().text(),
                  c.path + ": nem közönséges fájl, hanem " + c.kind + "; csak közönséges fájl olvasható és írható");
    }
}

// Another program holding the file open without sharing it.
class HeldOpen {
public:
    // Opened for reading and writing with both denied to everybody else, so any further open for
    // data meets a sharing violation. There is no create flag: the file must exist already,
    // otherwise fd_ stays -1 and ok() is false.
    explicit HeldOpen(const std::wstring& path) {
        ::_wsopen_s(&fd_, path.c_str(), _O_RDWR | _O_BINARY, _SH_DENYRW, _S_IREAD | _S_IWRITE);
    }
    ~HeldOpen() {
        // Runs before the temporary directory is cleaned up, since the holder is declared after it
        // in the test; otherwise the held file could not be removed.
        if (fd_ >= 0) ::_close(fd_);
    }
    bool ok() const { return fd_ >= 0; }

private:
    // -1 means that nothing is held, which is what the destructor and ok() go by.
    int fd_ = -1;
};

TEST(WinFiles, SharingViolationIsBusy) {
    TempDir dir;
    const std::string path = dir.path() + "\\held.yaml";
    put(path, "a: 1\n");
    put(dir.path() + "\\new.yaml", "a: 2\n");
    HeldOpen held(std::wstring(path.begin(), path.end()));  // the path is ASCII
    ASSERT_TRUE(held.ok());

    auto f = platform::OpenFile(path, platform::Access::Read);
    ASSERT_FALSE(f.ok());
    EXPECT_TRUE(errs::Is(f.error(), platform::ErrBusy)) << f.error().text();
    EXPECT_EQ(f.error().text(), path + ": a fájlt egy másik folyamat használja (megnyitás)");

    // A replacing rename onto it fails in a way worth retrying for a while.
    auto moved = platform::Rename(dir.path() + "\\new.yaml", path);
    // Rename returns an error directly, so true is the expected outcome here, unlike in the calls
    // above.
    ASSERT_TRUE(moved);
    EXPECT_TRUE(errs::Is(moved, platform::ErrBusy)) << moved.text();
}

// A file opened to be written alone lets readers in and keeps writers out,
// and cannot be opened so while another handle writes it.
TEST(WinFiles, WritingAloneExcludesOtherWriters) {
    TempDir dir;
    const std::string path = dir.path() + "\\alone.yaml";
    put(path, "a: 1\n");
    {
        auto alone = platform::OpenFile(path, platform::Access::ReadWriteAlone);
        ASSERT_TRUE(alone.ok()) << alone.error().text();
        // This reader is a temporary and is closed at the end of the statement, so it has no part
        // in what follows.
        EXPECT_TRUE(platform::OpenFile(path, platform::Access::Read).ok());
        // The refusal comes from the sharing mode at the open itself; no call to Lock is involved.
        auto writer = platform::OpenFile(path, platform::Access::ReadWrite);
        ASSERT_FALSE(writer.ok());
        EXPECT_TRUE(errs::Is(writer.error(), platform::ErrBusy)) << writer.error().text();
        EXPECT_FALSE(platform::OpenExistingForWrite(path).ok());
    }
    // The first handle is gone with its block. Now the order is turned round: an ordinary writer
    // is there first, and the open that wants to be alone has to fail.
    auto writer = platform::OpenFile(path, platform::Access::ReadWrite);
    ASSERT_TRUE(writer.ok()) << writer.error().text();
    auto alone = platform::OpenFile(path, platform::Access::ReadWriteAlone);
    ASSERT_FALSE(alone.ok());
    EXPECT_TRUE(errs::Is(alone.error(), platform::ErrBusy)) << alone.error().text();
}

TEST(WinFiles, LocksExcludeWithBoundedWait) {
    TempDir dir;
    const std::string path = dir.path() + "\\lock.toml";
    put(path, "a = 1\n");
    // Two ordinary read-write opens may stand side by side; only the locks taken on them decide
    // who waits.
    auto a = platform::OpenFile(path, platform::Access::ReadWrite);
    auto b = platform::OpenFile(path, platform::Access::ReadWrite);
    ASSERT_TRUE(a.ok() && b.ok());
    ASSERT_FALSE(a.value().Lock(platform::LockMode::Shared, std::chrono::milliseconds(100)));
    ASSERT_FALSE(b.value().Lock(platform::LockMode::Shared, std::chrono::milliseconds(100)));
    // Drops the second shared lock, so that the one still held through the other handle is alone
    // in blocking the exclusive request.
    ASSERT_FALSE(b.value().Close());

    b = platform::OpenFile(path, platform::Access::ReadWrite);
    ASSERT_TRUE(b.ok());
    // A steady clock is not disturbed by changes of the system time.
    const auto start = std::chrono::steady_clock::now();
    auto err = b.value().Lock(platform::LockMode::Exclusive, std::chrono::milliseconds(300));
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(err);
    EXPECT_TRUE(errs::Is(err, platform::ErrLocked)) << err.text();
    EXPECT_EQ(err.text(), path + ": a fájlt egy másik folyamat zárolja; próbáld újra később");
    // The lower bound shows that the whole wait was used before giving up. The upper one is wide
    // enough for a slow machine and still catches a wait without end.
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::seconds(10));

    // The lock keeps other lockers out, not readers or writers.
    auto content = b.value().ReadAll();
    ASSERT_TRUE(content.ok()) << content.error().text();
    EXPECT_EQ(content.value(), "a = 1\n");
    EXPECT_EQ(get(path), "a = 1\n");

    ASSERT_FALSE(a.value().Close());
    // The last lock went with the Close above, so the handle that was refused before now gets its
    // exclusive lock.
    EXPECT_FALSE(b.value().Lock(platform::LockMode::Exclusive, std::chrono::milliseconds(1000)));
}

TEST(WinFiles, PositionalWritesResizeAndReserve) {
    TempDir dir;
    const std::string path = dir.path() + "\\f.json";
    put(path, "0123456789");
    auto f = platform::OpenFile(path, platform::Access::ReadWrite);
    ASSERT_TRUE(f.ok());
    auto& file = f.value();
    ASSERT_FALSE(file.Reserve(1 << 20));
    EXPECT_EQ(file.Info().value().size, 10u);  // reserving leaves the size
    // Replaces 3, 4 and 5 in place, giving "012abc6789"; the length stays ten.
    ASSERT_FALSE(file.WriteAt(3, "abc"));
    // Starts two bytes past the end. The file grows to 14 bytes, and positions 10 and 11 read as
    // zero.
    ASSERT_FALSE(file.WriteAt(12, "xy"));
    char buf[4] = {};
    // Positions 1 to 4 hold "12ab", one half old and the other newly written.
    auto n = file.ReadAt(1, buf, 4);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(std::string(buf, n.value()), "12ab");
    // Four bytes are asked for at 12, but only two are left. The count returned says how much of
    // buf is valid; the rest still holds the earlier read.
    auto tail = file.ReadAt(12, buf, 4);  // short only at the end
    ASSERT_TRUE(tail.ok());
    EXPECT_EQ(std::string(buf, tail.value()), "xy");
    // The length is given because the text has zero bytes in it; without it the string would stop
    // after ten characters.
    EXPECT_EQ(file.ReadAll().value(), std::string("012abc6789\0\0xy", 14));
    ASSERT_FALSE(file.Resize(4));
    ASSERT_FALSE(file.Sync());
    EXPECT_EQ(file.ReadAll().value(), "012a");
    // Reports success for a directory, so the same save steps can run here as on other systems.
    EXPECT_FALSE(platform::SyncDir(dir.path()));
}

TEST(WinFiles, RenameReplacesAndNoReplaceRefuses) {
    TempDir dir;
    const std::string a = dir.path() + "\\a.ini", b = dir.path() + "\\b.ini", c = dir.path() + "\\c.ini";
    put(a, "új");
    put(b, "régi");
    put(c, "harmadik");
    ASSERT_FALSE(platform::Rename(a, b));
    EXPECT_EQ(get(b), "új");
    EXPECT_TRUE(errs::Is(platform::Stat(a).error(), platform::ErrNotExist));
    auto open = platform::OpenFile(b, platform::Access::Read);
    ASSERT_TRUE(open.ok());
    EXPECT_TRUE(open.value().IsAt(b));
    // Case and the direction of the slash do not matter, because it is the file that is compared
    // and not the text of the path.
    EXPECT_TRUE(open.value().IsAt(dir.path() + "/B.INI"));  // one file, however it is spelt
    EXPECT_FALSE(open.value().IsAt(c));

    // The target exists, so nothing may move: afterwards both files must still have their own
    // content.
    auto refused = platform::RenameNoReplace(c, b);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(errs::Is(refused, platform::ErrExist)) << refused.text();
    EXPECT_EQ(get(b), "új");
    EXPECT_EQ(get(c), "harmadik");
}

TEST(WinFiles, TemporaryFilesAndDirectories) {
    TempDir dir;
    const std::string nested = dir.path() + "\\új\\mappa";
    // Creates both missing levels at once and puts up with the trailing backslash.
    ASSERT_FALSE(platform::MkdirAll(nested + "\\", 0755));
    EXPECT_FALSE(platform::MkdirAll(nested, 0755));  // already there
    EXPECT_TRUE(platform::Stat(nested).value().isDir);
    put(nested + "\\f.ini", "");
    // A regular file stands where a folder is needed. The message names that component, not the
    // full path that was asked for.
    auto blocked = platform::MkdirAll(nested + "\\f.ini\\x", 0755);
    ASSERT_TRUE(blocked);
    EXPECT_TRUE(errs::Is(blocked, platform::ErrNotExist)) << blocked.text();
    EXPECT_EQ(blocked.text(),
              nested + "\\f.ini: a rendszer nem találja a megadott elérési utat (könyvtár létrehozása)");

    auto a = platform::CreateTemp(nested, ".f.ini.", ".tmp");
    // Made with the same prefix and suffix while the first is still open, so the names can differ
    // only in the part between them.
    auto b = platform::CreateTemp(nested, ".f.ini.", ".tmp");
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(a.value().path, b.value().path);
    EXPECT_TRUE(a.value().path.starts_with(nested + "\\.f.ini.")) << a.value().path;
    EXPECT_TRUE(a.value().path.ends_with(".tmp")) << a.value().path;
    EXPECT_EQ(platform::Stat(a.value().path).value().mode, 0666u);  // not read-only
    ASSERT_FALSE(a.value().file.Close());
    ASSERT_FALSE(b.value().file.Close());
    // The counterpart of the refused case: with the target name free, the file moves.
    ASSERT_FALSE(platform::RenameNoReplace(a.value().path, nested + "\\g.ini"));
    ASSERT_FALSE(platform::Remove(b.value().path));
    // A second removal is an error that the caller can recognise, not a silent success.
    auto gone = platform::Remove(b.value().path);
    EXPECT_TRUE(errs::Is(gone, platform::ErrNotExist)) << gone.text();
    auto names = platform::ListDir(nested);
    ASSERT_TRUE(names.ok());
    std::sort(names.value().begin(), names.value().end());
    EXPECT_EQ(names.value(), (std::vector<std::string>{"f.ini", "g.ini"}));
}

// A self-relative security descriptor with a protected DACL that lets
// Everyone (S-1-1-0) read: the byte layout Windows documents.
std::string protectedReadOnlyForEveryone() {
    // The parts are a header of 20 bytes, a list header of 8 and one entry of 20, together 48
    // bytes. The sizes and the offset written below must follow any change to the entry.
    std::string out;
    auto put8 = [&](uint8_t v) { out.push_back(static_cast<char>(v)); };
    // Numbers go in lowest byte first, as the descriptor format has them: the control value 0x9004
    // becomes 04 90.
    auto put16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) put8(static_cast<uint8_t>(v >> (8 * i))); };
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) put8(static_cast<uint8_t>(v >> (8 * i))); };
    put8(1);                              // revision
    put8(0);
    put16(0x8000 | 0x1000 | 0x0004);      // self-relative, DACL protected, DACL present
    put32(0);                             // no owner
    put32(0);                             // no group
    put32(0);                             // no SACL
    put32(20);                            // the DACL follows the header
    put8(2);                              // ACL revision
    put8(0);
    put16(8 + 20);                        // ACL size: header and one entry
    put16(1);                             // one entry
    put16(0);
    put8(0);                              // ACCESS_ALLOWED_ACE_TYPE
    put8(0);                              // no inheritance flags
    // Type, flags and size take 4 bytes, the access mask 4 and the SID 12.
    put16(20);                            // entry size
    put32(0x120089);                      // FILE_GENERIC_READ
    put8(1), put8(1);                     // SID revision, one sub-authority
    // The six authority bytes of a SID run from the highest to the lowest, unlike the other
    // numbers here, so the 1 comes last.
    for (int i = 0; i < 5; ++i) put8(0);  // authority 1 (world)
    put8(1);
    put32(0);                             // sub-authority 0: Everyone
    return out;
}

uint32_t read32(const std::string& s, size_t at) {
    uint32_t v = 0;
    // Goes from the last byte to the first, so the lowest byte ends up lowest. The bounds are the
    // caller's task.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    return v;
}

// The DACL of a self-relative descriptor, and its control bits.
struct DACL {
    uint16_t control = 0;
    std::string acl;
};

DACL daclOf(const std::string& sd) {
    DACL d;
    // Anything shorter than the fixed header gives an empty result, with no control bits and no
    // list.
    if (sd.size() < 20) return d;
    d.control = static_cast<uint16_t>(static_cast<uint8_t>(sd[2]) | (static_cast<uint8_t>(sd[3]) << 8));
    // The header's last field is the list's offset from the start of the descriptor, 20 in the one
    // built above. Zero means there is no list; the control bits already read are still returned.
    const uint32_t at = read32(sd, 16);
    if (at == 0 || at + 4 > sd.size()) return d;
    // Bytes 2 and 3 of the list hold its own size including its header, 28 for the one built
    // above.
    const size_t size = static_cast<uint8_t>(sd[at + 2]) | (static_cast<uint8_t>(sd[at + 3]) << 8);
    d.acl = sd.substr(at, size);
    return d;
}

TEST(WinACL, ProtectedListCarriesOverToTheCopy) {
    TempDir dir;
    const std::string source = dir.path() + "\\config.json", backup = source + ".bak";
    put(source, "{}");
    put(backup, "{}");
    const std::string wanted = protectedReadOnlyForEveryone();
    // On Windows the value under this attribute name is a security descriptor, not the POSIX form.
    if (auto err = platform::SetXattr(source, platform::kAccessACLAttr, wanted))
        GTEST_SKIP() << "this system keeps no access-control lists on its files: " << err.text();
    auto got = platform::GetXattr(source, platform::kAccessACLAttr);
    ASSERT_TRUE(got.ok()) << got.error().text();
    ASSERT_TRUE(got.value().has_value());
    // Only the lists are compared: the system may hand back a descriptor that differs from the
    // given one in its other parts.
    const DACL onSource = daclOf(*got.value());
    if (onSource.acl != daclOf(wanted).acl)
        GTEST_SKIP() << "this system does not keep the access-control list it was given: it made one of "
                     << onSource.acl.size() << " bytes up instead (as wine does from a file's mode)";
    // The protected bit keeps entries of the parent folder from being inherited, so losing it
    // could change who has access even with an identical list.
    EXPECT_TRUE(onSource.control & 0x1000) << "protected";

    // Passes on what was read from the source, as a copy would, and not the descriptor built by
    // hand.
    ASSERT_FALSE(platform::SetXattr(backup, platform::kAccessACLAttr, *got.value()));
    auto copied = platform::GetXattr(backup, platform::kAccessACLAttr);
    ASSERT_TRUE(copied.ok() && copied.value().has_value());
    const DACL onBackup = daclOf(*copied.value());
    EXPECT_EQ(onBackup.acl, onSource.acl);
    EXPECT_TRUE(onBackup.control & 0x1000) << "protected";

    // Without a list to carry over, the copy keeps what it has.
    EXPECT_FALSE(platform::RemoveXattr(backup, platform::kAccessACLAttr));
}

TEST(WinACL, FailuresFollowTheSourcesProtection) {
    TempDir dir;
    const std::string gone = dir.path() + "\\nincs\\x.bak";
    std::string inherited = protectedReadOnlyForEveryone();
    // Byte 3 is the high half of the control value: 0x90 becomes 0x80, which clears the protected
    // bit and leaves the list itself unchanged.
    inherited[3] = static_cast<char>(0x80);  // self-relative, DACL not protected
    inherited[2] = 0x04;
    // The folder does not exist, so nothing can be set, yet for an unprotected list this counts as
    // success. The next call differs only in the protected bit and must report the failure.
    EXPECT_FALSE(platform::SetXattr(gone, platform::kAccessACLAttr, inherited));
    auto err = platform::SetXattr(gone, platform::kAccessACLAttr, protectedReadOnlyForEveryone());
    ASSERT_TRUE(err);
    // One error answers to both questions: that the list was not carried over, and what the
    // system's reason was.
    EXPECT_TRUE(errs::Is(err, platform::ErrACLNotCopied)) << err.text();
    EXPECT_TRUE(errs::Is(err, platform::ErrNotExist)) << err.text();
    EXPECT_TRUE(err.text().starts_with(gone + ": ")) << err.text();
    EXPECT_TRUE(errs::Is(platform::GetXattr(gone, platform::kAccessACLAttr).error(), platform::ErrNotExist));
}

}  // namespace
