// The write roots: which files the MCP side may write, decided on the file
// that would really be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "roots/roots.h"
#include "support/process.h"

namespace {

using testsupport::TempDir;

// The exact text of String() for an empty set, and also the tail of the refusal in NoRoots, so a
// change of wording has to be made here too.
const std::string kNoRootsText =
    "(nincs megadva: az MCP-mód csak olvas; írás a --root DIR kapcsolóval vagy a kliens által megadott mappákkal "
    "engedélyezhető)";

// A root with a file in it and an outside directory beside it.
class Policy : public ::testing::Test {
protected:
    TempDir tmp;
    // Resolved first, because CheckWrite answers with final paths; a temporary directory behind a
    // link would break each comparison. The members initialize in this order, and each path builds
    // on the one above it.
    std::string base = testsupport::realPath(tmp.path());
    std::string root = base + "/root";
    std::string outside = base + "/outside";
    roots::Roots r;

    // The files come first, since New refuses a root that does not exist. A failed ASSERT here
    // keeps the test body from running with an empty set of roots.
    void SetUp() override {
        tmp.write("root/a.yaml", "a: 1\n");
        tmp.write("outside/o.yaml", "o: 1\n");
        auto made = roots::New({root});
        ASSERT_TRUE(made.ok()) << made.error().text();
        r = made.value();
    }
    // Arguments in symlink()'s order: what it points to, then where it stands.
    void link(const std::string& target, const std::string& at) { ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0); }
    // Returns the text of the refusal. An accepted write records a failure and gives "", so the
    // caller's comparison fails as well.
    std::string refusal(const std::string& target) {
        auto w = r.CheckWrite(target);
        EXPECT_FALSE(w.ok()) << target << " -> " << (w.ok() ? w.value() : "");
        return w.ok() ? "" : w.error().text();
    }
};

// The answer is the path after links and ".." are resolved, and that path decides:
// base/subdir-link lies outside the root but leads into root/sub, so its file is accepted as
// root/sub/b.JSON. The upper-case extension is accepted too.
TEST_F(Policy, AcceptsFilesBelowTheRootAsTheirFinalPath) {
    tmp.write("root/sub/b.JSON", "{}");
    link(root + "/a.yaml", root + "/alias.yaml");
    link(root + "/sub", base + "/subdir-link");  // a directory link outside pointing in
    link(outside, root + "/out");               // a directory link inside pointing out
    struct Case {
        std::string target;
        std::string resolved;
    } cases[] = {
        {root + "/a.yaml", root + "/a.yaml"},
        {root + "/sub/../a.yaml", root + "/a.yaml"},
        {root + "//sub///b.JSON", root + "/sub/b.JSON"},
        {root + "/alias.yaml", root + "/a.yaml"},
        {base + "/subdir-link/b.JSON", root + "/sub/b.JSON"},
    };
    for (const auto& c : cases) {
        auto w = r.CheckWrite(c.target);
        ASSERT_TRUE(w.ok()) << c.target << ": " << w.error().text();
        EXPECT_EQ(w.value(), c.resolved);
    }
    // Relative paths count from the working directory.
    char cwd[4096];
    // The working directory belongs to the whole process, so it is saved here.
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(root.c_str()), 0);
    auto rel = r.CheckWrite("sub/../a.yaml");
    // Restored before the result is asserted; an early return would otherwise leave the process
    // inside a directory that TempDir is about to remove.
    EXPECT_EQ(::chdir(cwd), 0);
    ASSERT_TRUE(rel.ok()) << rel.error().text();
    EXPECT_EQ(rel.value(), root + "/a.yaml");

    // What the save needs: the root that holds the file, the way below it,
    // and the file's identity.
    auto a = r.Approve(base + "/subdir-link/b.JSON");
    ASSERT_TRUE(a.ok()) << a.error().text();
    // The root is the one that holds the resolved file, not the link it was reached through.
    EXPECT_EQ(a.value().root, root);
    // No leading slash: root + "/" + rel is the final path.
    EXPECT_EQ(a.value().rel, "sub/b.JSON");
    struct stat st {};
    // Device and inode together identify the file itself, whatever path leads to it.
    ASSERT_EQ(::stat((root + "/sub/b.JSON").c_str(), &st), 0);
    EXPECT_EQ(a.value().device, static_cast<uint64_t>(st.st_dev));
    EXPECT_EQ(a.value().inode, static_cast<uint64_t>(st.st_ino));
}

// Each case is built to meet one particular refusal, and the whole message is compared. Messages
// name the target as the caller gave it, even when the decision was made on the resolved file.
TEST_F(Policy, RefusesWithTheReason) {
    tmp.write("root/n.txt", "x");
    tmp.write("outside/real.yaml", "x: 1\n");
    tmp.write("root/.git/cfg.ini", "[a]\n");
    tmp.write("root/sub/settings.local.json", "{}");
    tmp.write("root/.Claude.json", "{}");
    tmp.write("root/secret.txt", "x");
    tmp.write("root/two.yaml", "t: 1\n");
    // The second name raises the link count to 2, the number shown in the message. It lies outside
    // the root, so writing two.yaml in place would change a file out there.
    ASSERT_EQ(::link((root + "/two.yaml").c_str(), (outside + "/two-again.yaml").c_str()), 0);
    ::mkdir((root + "/dir.yaml").c_str(), 0755);
    // The extension is fine at both ends here, but the target leaves the root. The next link is
    // the opposite: it stays inside, but its target is a .txt file.
    link(outside + "/real.yaml", root + "/escape.yaml");
    link(root + "/secret.txt", root + "/txt.yaml");
    link(outside, root + "/out");
    // ".." after a linked folder leaves from where the link leads, as the
    // system resolves it, not from the link's own folder.
    tmp.write("beside.yaml", "b: 1\n");
    // A decoy: cleaning root/out/../beside.yaml as text would arrive at this file and accept it.
    // Resolved properly, out leads to base/outside and ".." from there to base, so the file meant
    // is base/beside.yaml, outside the root.
    tmp.write("root/beside.yaml", "b: 1\n");
    const std::string list = ".yaml/.yml/.json/.toml/.ini";
    const std::string denied =
        ": a Claude Code és a git saját konfigja (.claude és .git mappa, .mcp.json, .claude.json, settings.json, "
        "settings.local.json) MCP-ből nem írható; a parancssori brix-del írható";
    // rootError tells whether GyokerHiba must count the refusal as one about roots; that holds for
    // the four targets that resolve to a place outside. SETTINGS.json is never created, yet the
    // denial is expected instead of "does not exist", so the name check has to come before the
    // existence check.
    struct Case {
        std::string target;
        std::string message;
        bool rootError;
    } cases[] = {
        {root + "/n.txt", root + "/n.txt: csak " + list + " kiterjesztésű fájl írható (a format paraméter írási jogot nem ad)", false},
        {root + "/.git/cfg.ini", root + "/.git/cfg.ini" + denied, false},
        {root + "/.GIT/cfg.ini", root + "/.GIT/cfg.ini" + denied, false},
        {root + "/sub/settings.local.json", root + "/sub/settings.local.json" + denied, false},
        {root + "/SETTINGS.json", root + "/SETTINGS.json" + denied, false},
        {root + "/.Claude.json", root + "/.Claude.json" + denied, false},
        {root + "/nincs.yaml", root + "/nincs.yaml: a fájl nem létezik (az MCP-mód nem hoz létre fájlt)", false},
        {root + "/dir.yaml", root + "/dir.yaml: nem közönséges fájl", false},
        {root + "/txt.yaml", root + "/txt.yaml: a link célja nem " + list + " kiterjesztésű fájl", false},
        {root + "/escape.yaml",
         root + "/escape.yaml: a fájl (feloldva) nincs az írási gyökerek alatt: " + root, true},
        {root + "/out/o.yaml", root + "/out/o.yaml: a fájl (feloldva) nincs az írási gyökerek alatt: " + root, true},
        {root + "/../outside/o.yaml",
         root + "/../outside/o.yaml: a fájl (feloldva) nincs az írási gyökerek alatt: " + root, true},
        {root + "/out/../beside.yaml",
         root + "/out/../beside.yaml: a fájl (feloldva) nincs az írási gyökerek alatt: " + root, true},
        {root + "/two.yaml",
         root + "/two.yaml: a fájlnak több hardlinkje van (2), a gyökéren kívül is módosulhatna; nem írom", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(c.target), c.message);
        EXPECT_EQ(roots::GyokerHiba(r.CheckWrite(c.target).error()), c.rootError) << c.target;
    }
}

// "rootshop" begins with the letters of "root", so a plain string prefix test would let it
// through. The file exists and has a writable extension, which leaves the root as the only reason
// to refuse.
TEST_F(Policy, RootOfTheSameNameIsNoPrefix) {
    tmp.write("rootshop/a.yaml", "a: 1\n");
    EXPECT_TRUE(roots::GyokerHiba(r.CheckWrite(base + "/rootshop/a.yaml").error()));
}

// A default-built Roots allows nothing. The refusal can be recognized both through GyokerHiba and
// as ErrNoRoot, so callers need not look at the text.
TEST(NoRoots, EveryWriteIsRefused) {
    roots::Roots none;
    EXPECT_TRUE(none.Empty());
    EXPECT_EQ(none.String(), kNoRootsText);
    auto w = none.CheckWrite("/etc/hosts.yaml");
    ASSERT_FALSE(w.ok());
    EXPECT_EQ(w.error().text(), "írás nem engedélyezett: nincs írási gyökér " + kNoRootsText);
    EXPECT_TRUE(roots::GyokerHiba(w.error()));
    EXPECT_TRUE(errs::Is(w.error(), roots::ErrNoRoot));
}

TEST_F(Policy, BackupBesideTheTarget) {
    const std::string target = root + "/a.yaml";
    EXPECT_FALSE(r.CheckBackup(target));  // none yet
    tmp.write("root/a.yaml.bak", "old");
    // A regular file with a single link is an acceptable old backup.
    EXPECT_FALSE(r.CheckBackup(target));

    const std::string bak = target + ".bak";
    // The name is freed before each variant, because symlink, mkdir and link all fail on a name
    // that exists. Removing the link later leaves outside/o.yaml in place for the hard link case.
    ASSERT_EQ(::unlink(bak.c_str()), 0);
    link(outside + "/o.yaml", bak);
    EXPECT_EQ(r.CheckBackup(target).text(),
              bak + ": a biztonsági másolat helyén nem közönséges fájl áll (link?); nem írom (no_backup-pal másolat "
                    "nélkül menthető)");
    ASSERT_EQ(::unlink(bak.c_str()), 0);
    ASSERT_EQ(::mkdir(bak.c_str(), 0755), 0);
    EXPECT_NE(r.CheckBackup(target).text().find("nem közönséges fájl áll"), std::string::npos);
    ASSERT_EQ(::rmdir(bak.c_str()), 0);
    // A hard link passes as a regular file, so only its link count gives it away; writing to it
    // would change outside/o.yaml too.
    ASSERT_EQ(::link((outside + "/o.yaml").c_str(), bak.c_str()), 0);
    EXPECT_EQ(r.CheckBackup(target).text(), bak + ": a biztonsági másolatnak több hardlinkje van; nem írom");
}

TEST(New, ValidatesEachRoot) {
    TempDir tmp;
    tmp.write("f.yaml", "");
    const std::string missing = tmp.file("nincs");
    // Gives "" when New succeeds, so a root accepted by mistake shows up as a mismatch.
    auto err = [](const std::vector<std::string>& dirs) {
        auto n = roots::New(dirs);
        return n.ok() ? std::string() : n.error().text();
    };
    EXPECT_EQ(err({"  "}), "üres --root");
    // The valid first root does not hide the bad second one, and the message names the offender.
    EXPECT_EQ(err({tmp.path(), tmp.file("f.yaml")}), "--root " + tmp.file("f.yaml") + ": nem mappa");
    // Only the start is compared; the reason that follows is left open.
    EXPECT_TRUE(err({missing}).starts_with("--root " + missing + ": a mappa nem érhető el: ")) << err({missing});
    auto ok = roots::New({tmp.path(), tmp.path() + "/."});
    ASSERT_TRUE(ok.ok());
    // Roots are shown as they were given: "/." is not cleaned away, and the same folder is listed
    // twice.
    EXPECT_EQ(ok.value().String(), tmp.path() + ", " + tmp.path() + "/.");
    // An empty list is no error; it yields a set that refuses writes.
    EXPECT_TRUE(roots::New({}).value().Empty());
}

TEST(Client, RootsAreReplacedWholeAndShown) {
    TempDir tmp;
    tmp.write("a/x.yaml", "x: 1\n");
    tmp.write("b/y.yaml", "y: 1\n");
    const std::string a = testsupport::realPath(tmp.file("a")), b = testsupport::realPath(tmp.file("b"));
    auto made = roots::New({a});
    ASSERT_TRUE(made.ok());
    roots::Roots r = made.value();
    // Only b counts. The missing folder, the empty string and the regular file are dropped without
    // an error, and the return value is the number taken.
    EXPECT_EQ(r.SetClient({b, tmp.file("nincs"), "", tmp.file("a/x.yaml")}), 1u);
    EXPECT_EQ(r.String(), a + "; a klienstől: " + b);
    EXPECT_TRUE(r.CheckWrite(b + "/y.yaml").ok());
    // An empty list withdraws the client's folders, while the root given to New stays.
    EXPECT_EQ(r.SetClient({}), 0u);
    EXPECT_EQ(r.String(), a);
    EXPECT_TRUE(roots::GyokerHiba(r.CheckWrite(b + "/y.yaml").error()));

    // A client folder that is the whole file system, however reached, would
    // lift the policy.
    ASSERT_EQ(::symlink("/", tmp.file("everything").c_str()), 0);
    // The link, "/" itself and "/tmp/.." all end at the file system's root and are dropped, so
    // again only b is taken.
    EXPECT_EQ(r.SetClient({tmp.file("everything"), "/", "/tmp/..", b}), 1u);
    EXPECT_EQ(r.String(), a + "; a klienstől: " + b);

    roots::Roots clientOnly;
    clientOnly.SetClient({b});
    // Client folders alone make the set non-empty, and String() then starts without the "; "
    // separator.
    EXPECT_FALSE(clientOnly.Empty());
    EXPECT_EQ(clientOnly.String(), "a klienstől: " + b);
}

// Checks on other threads while the client's roots change see one set or the
// other, never a torn one.
TEST(Client, ChecksRaceWithReplacement) {
    TempDir tmp;
    tmp.write("a/x.yaml", "x: 1\n");
    tmp.write("b/y.yaml", "y: 1\n");
    const std::string a = testsupport::realPath(tmp.file("a")), b = testsupport::realPath(tmp.file("b"));
    roots::Roots r;
    // Folder a is in both sets that the swapper installs, so a/x.yaml has to be writable at every
    // moment.
    r.SetClient({a});
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        // Even rounds install {a, b}, odd ones {a}.
        for (int i = 0; i < 300; ++i) r.SetClient(i % 2 ? std::vector<std::string>{a} : std::vector<std::string>{a, b});
        stop = true;
    });
    // The body runs at least once, even if the swapper finishes first. It uses EXPECT_ because an
    // ASSERT_ would return with the thread still joinable, and destroying such a thread ends the
    // program.
    do {
        auto w = r.CheckWrite(a + "/x.yaml");
        EXPECT_TRUE(w.ok()) << w.error().text();
        std::string s = r.String();
        // The check and String() are separate calls and may see different sets, so each is judged
        // alone; a torn list would match neither text.
        EXPECT_TRUE(s == "a klienstől: " + a || s == "a klienstől: " + a + ", " + b) << s;
    } while (!stop);
    // The thread holds r and stop by reference, so it must end before they go out of scope.
    swapper.join();
}

// These helpers judge the text of a path, so none of the files has to exist.
TEST(Paths, WithinDeniedAndExtensions) {
    EXPECT_TRUE(roots::Within("/work", "/work"));
    EXPECT_TRUE(roots::Within("/work/", "/work/a.yaml"));
    EXPECT_TRUE(roots::Within("/work", "/work/x/../a.yaml"));
    EXPECT_FALSE(roots::Within("/work", "/workshop/a.yaml"));
    // The ".." is applied before comparing: this is /etc/a.yaml, although the text starts with
    // "/work/".
    EXPECT_FALSE(roots::Within("/work", "/work/../etc/a.yaml"));
    EXPECT_FALSE(roots::Within("/Work", "/work/a.yaml"));  // distinct directories here
    EXPECT_TRUE(roots::Within("/", "/etc/a.yaml"));

    EXPECT_TRUE(roots::Denied("/p/.claude/x.json"));
    EXPECT_TRUE(roots::Denied("/p/.Git/cfg.ini"));
    // Backslashes separate pieces here too, and case is ignored.
    EXPECT_TRUE(roots::Denied("C:\\p\\.GIT\\hooks\\a.yaml"));
    EXPECT_TRUE(roots::Denied("/p/sub/SETTINGS.LOCAL.JSON"));
    // The literal is split because a hex escape takes as many hex digits as follow, and the "e" of
    // "ettings" is one.
    EXPECT_TRUE(roots::Denied("/p/\xC5\xBF" "ettings.json"));  // long s folds to s
    EXPECT_FALSE(roots::Denied("/p/claude/settings.yaml"));
    EXPECT_FALSE(roots::Denied("/p/.git"));  // the last piece is a file name
    EXPECT_FALSE(roots::Denied("///"));

    for (const char* ok : {"a.yaml", "a.YAML", "/x.d/b.yml", "c.Json", "d.toml", "e.ini"}) EXPECT_TRUE(roots::writableExt(ok)) << ok;
    // Only the ending of the last piece counts, with either slash as separator: "x.yaml\b" names a
    // file b without an extension.
    for (const char* no : {"a.ini.bak", "Makefile", "/x.yaml/b", "x.yaml\\b", "a.yamlx", ".yaml.txt"})
        EXPECT_FALSE(roots::writableExt(no)) << no;
}

TEST(Paths, FileURIs) {
    // Each case sets either path or message. Percent codes are decoded before cleaning:
    // "/%2F..%2F.." becomes "//../..", which cleans to "/" and is refused as empty. "localhost" in
    // any case means this machine, while another host is refused. The query and the fragment are
    // dropped.
    struct Case {
        const char* uri;
        const char* path;  // null: refused
        const char* message;
    } cases[] = {
        {"file:///home/a%20b/c", "/home/a b/c", nullptr},
        {"FILE:///D:/a", "/D:/a", nullptr},
        {"file://localhost/srv/x/", "/srv/x", nullptr},
        {"file://LocalHost/srv/./y/../x", "/srv/x", nullptr},
        {"file:/etc/x", "/etc/x", nullptr},
        {"file:///home/%C3%A1rv%C3%ADz?q=1#f", "/home/árvíz", nullptr},
        {"file:///", nullptr, "\"file:///\": üres útvonal"},
        {"https://example.org/x", nullptr, "\"https://example.org/x\": csak file:// gyökeret fogadunk el"},
        {"file://srv/share/dir", nullptr,
         "\"file://srv/share/dir\": más gép (srv) mappája nem lehet írási gyökér; csak helyi file:// útvonalat "
         "fogadunk el"},
        {"file:///a%zz", nullptr, "\"file:///a%zz\": nem értelmezhető URI: hibás százalékos kódolás: \"%zz\""},
        {"file:///a%00b", nullptr, "\"file:///a%00b\": nem értelmezhető URI: a kódolt útvonalban NUL bájt áll"},
        {"/plain/path", nullptr, "\"/plain/path\": nem értelmezhető URI: hiányzik a séma"},
        // The file system's root in disguise, and relative references.
        {"file:///.", nullptr, "\"file:///.\": üres útvonal"},
        {"file:///tmp/..", nullptr, "\"file:///tmp/..\": üres útvonal"},
        {"file:///%2F..%2F..", nullptr, "\"file:///%2F..%2F..\": üres útvonal"},
        {"file://localhost//", nullptr, "\"file://localhost//\": üres útvonal"},
        {"file:.", nullptr, "\"file:.\": nem értelmezhető URI: relatív hivatkozás, nem abszolút útvonal"},
        {"file:tmp", nullptr, "\"file:tmp\": nem értelmezhető URI: relatív hivatkozás, nem abszolút útvonal"},
    };
    for (const auto& c : cases) {
        auto p = roots::PathFromFileURI(c.uri);
        // ASSERT_ in both branches, since value() may be read only after success and error() only
        // after failure.
        if (c.path) {
            ASSERT_TRUE(p.ok()) << c.uri << ": " << p.error().text();
            EXPECT_EQ(p.value(), c.path);
        } else {
            ASSERT_FALSE(p.ok()) << c.uri;
            EXPECT_EQ(p.error().text(), c.message);
        }
    }
}

}  // namespace
