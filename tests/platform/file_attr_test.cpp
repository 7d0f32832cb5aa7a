/*
 * Checks that a file's access ACL can be read, set and removed as an extended attribute, and that
 * its owner can be changed and read back. A hand-built ACL is written to a temporary file and
 * compared byte for byte with what comes back. An absent attribute is a successful result without
 * a value, while a missing file is an error. The ownership test runs only with superuser rights.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_attr.h"
#include "platform/oserror.h"
#include "support/acl.h"
#include "support/process.h"

namespace {

using testsupport::TempDir;

// A POSIX access ACL in its extended-attribute form: owner rw, user 1000 r,
// owning group none, mask r, others none.
std::string sampleACL() {
    std::string out;
    // Lowest byte first, whatever the host's own order: put32(2) gives 02 00 00 00.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>(v >> (8 * i))); };
    auto entry = [&](uint16_t tag, uint16_t perm, uint32_t id) { put16(tag); put16(perm); put32(id); };
    // The format version, followed by entries of eight bytes each: 4 + 5 * 8 = 44 bytes in all.
    put32(2);
    entry(0x01, 6, 0xFFFFFFFF);
    // Only a named user or group entry has an id; the others carry 0xFFFFFFFF.
    entry(0x02, 4, 1000);
    entry(0x04, 0, 0xFFFFFFFF);
    entry(0x10, 4, 0xFFFFFFFF);
    entry(0x20, 0, 0xFFFFFFFF);
    return out;
}

TEST(Xattr, AccessACLRoundTripAndAbsence) {
    TempDir dir;
    auto path = dir.write("f", "x");
    auto none = platform::GetXattr(path, platform::kAccessACLAttr);
    ASSERT_TRUE(none.ok()) << none.error().text();
    EXPECT_FALSE(none.value().has_value());
    EXPECT_FALSE(platform::RemoveXattr(path, platform::kAccessACLAttr));  // absent: success

    SET_ACL_OR_SKIP(path, sampleACL());
    auto got = platform::GetXattr(path, platform::kAccessACLAttr);
    ASSERT_TRUE(got.ok() && got.value().has_value());
    EXPECT_EQ(*got.value(), sampleACL());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Owner 6, mask 4 and others 0 give 0640, although the owning group's own entry grants
    // nothing.
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the group bits show the mask

    EXPECT_FALSE(platform::RemoveXattr(path, platform::kAccessACLAttr));
    auto gone = platform::GetXattr(path, platform::kAccessACLAttr);
    ASSERT_TRUE(gone.ok());
    EXPECT_FALSE(gone.value().has_value());

    EXPECT_TRUE(errs::Is(platform::GetXattr(dir.file("nincs"), platform::kAccessACLAttr).error(),
                         platform::ErrNotExist));
}

TEST(Ownership, ChownAndOwnerOf) {
    TempDir dir;
    auto path = dir.write("f", "x");
    if (!platform::IsPrivileged()) GTEST_SKIP() << "needs the superuser";
    ASSERT_FALSE(platform::Chown(path, {1234, 5678}));
    auto owner = platform::OwnerOf(path);
    ASSERT_TRUE(owner.ok());
    EXPECT_EQ(owner.value().uid, 1234u);
    EXPECT_EQ(owner.value().gid, 5678u);
    EXPECT_TRUE(errs::Is(platform::OwnerOf(dir.file("nincs")).error(), platform::ErrNotExist));
}

}  // namespace
