// A held directory: the way below a root is taken without links, and the
// names used in it stay entries of that very directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dir.h"
#include "platform/oserror.h"
#include "support/process.h"

namespace {

using testsupport::readFile;
using testsupport::TempDir;

TEST(Dir, BeneathTheRootNoComponentIsALinkOrClimbs) {
    TempDir tmp;
    tmp.write("root/a/b/f.yaml", "x");
    tmp.write("root/plain.yaml", "x");
    tmp.write("outside/f.yaml", "x");
    // One link leads out of the root and the other to a directory below it. Both are refused
    // further down, so the rule is about links as such, not about where they lead.
    ASSERT_EQ(::symlink(tmp.file("outside").c_str(), tmp.file("root/a/out").c_str()), 0);
    ASSERT_EQ(::symlink(tmp.file("root/a/b").c_str(), tmp.file("root/inner").c_str()), 0);
    const std::string root = tmp.file("root");
    struct Case {
        const char* rel;
        bool ok;
    } cases[] = {
        {"", true}, {"a/b", true}, {"a//./b/", true},
        {"a/out", false}, {"inner", false}, {"a/../a", false}, {"plain.yaml", false}, {"a/none", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rel);
        // An empty path opens the root itself, and doubled or trailing slashes count for nothing.
        auto d = platform::Dir::OpenBeneath(root, c.rel);
        EXPECT_EQ(d.ok(), c.ok);
        if (d.ok()) continue;
        // Only the absent component reports ErrNotExist. A link, a ".." and a plain file where a
        // directory is needed share ErrLinkInPath.
        const bool missing = std::string_view(c.rel) == "a/none";
        EXPECT_TRUE(errs::Is(d.error(), missing ? platform::ErrNotExist : platform::ErrLinkInPath)) << d.error().text();
    }
    // The root itself is opened as named, links and all.
    ASSERT_EQ(::symlink(root.c_str(), tmp.file("root-link").c_str()), 0);
    EXPECT_TRUE(platform::Dir::OpenBeneath(tmp.file("root-link"), "a/b").ok());
}

TEST(Dir, EntriesStayInTheHeldDirectoryWhenItIsSwapped) {
    TempDir tmp;
    tmp.write("root/sub/f.yaml", "old");
    tmp.write("outside/f.yaml", "outside");
    auto d = platform::Dir::OpenBeneath(tmp.file("root"), "sub");
    ASSERT_TRUE(d.ok());
    // The directory is already held when its name is taken away and given to a link leading
    // outside. Going by path again from here would end in outside/f.yaml.
    ASSERT_EQ(::rename(tmp.file("root/sub").c_str(), tmp.file("root/moved").c_str()), 0);
    ASSERT_EQ(::symlink(tmp.file("outside").c_str(), tmp.file("root/sub").c_str()), 0);

    auto made = d.value().CreateTemp(".f.yaml.", ".tmp");
    ASSERT_TRUE(made.ok());
    // These calls return an error that tests true on failure, so ASSERT_FALSE asks for success.
    ASSERT_FALSE(made.value().file.Write("new"));
    ASSERT_FALSE(made.value().file.Close());
    ASSERT_FALSE(d.value().Rename(made.value().name, "f.yaml"));
    EXPECT_EQ(readFile(tmp.file("root/moved/f.yaml")), "new");
    EXPECT_EQ(readFile(tmp.file("outside/f.yaml")), "outside");

    // A link at a name is refused, not followed, when asked.
    ASSERT_EQ(::symlink(tmp.file("outside/f.yaml").c_str(), tmp.file("root/moved/l.yaml").c_str()), 0);
    // The last argument says whether a link at the name may be followed: the same name opens below
    // when it is true.
    auto viaLink = d.value().OpenFile("l.yaml", platform::Access::ReadWrite, false);
    ASSERT_FALSE(viaLink.ok());
    EXPECT_TRUE(errs::Is(viaLink.error(), platform::ErrLinkInPath));
    EXPECT_TRUE(d.value().OpenFile("l.yaml", platform::Access::Read, true).ok());
    // With false the link itself is described, not its target.
    auto info = d.value().Stat("l.yaml", false);
    ASSERT_TRUE(info.ok());
    EXPECT_TRUE(info.value().isSymlink);
}

}  // namespace
