// Discovery of the client configurations against real folders named by the
// environment, and the fallbacks when no configuration exists yet.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>

#include "clientreg/kereso.h"
#include "platform/oserror.h"
#include "support/process.h"

namespace {

using testsupport::TempDir;

// Sets or unsets variables for one test and restores them afterwards.
class Env {
public:
    // The previous value is recorded on every call, even for a name already set, and an unset
    // variable is kept apart from an empty one.
    void set(const std::string& name, std::optional<std::string> value) {
        const char* old = ::getenv(name.c_str());
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    // Undoing in reverse matters when a name was set twice. Machine sets USERPROFILE and a test
    // may then empty it: the later record holds Machine's path, the earlier one the value from
    // before the test, which must be written last.
    ~Env() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A failed ASSERT here only leaves this helper; the calling test carries on. The path goes into a
// shell command in single quotes, so it must not contain one itself.
void mkdirs(const std::string& path) { ASSERT_EQ(::system(("mkdir -p '" + path + "'").c_str()), 0); }

// Points the three variables at paths below a temporary folder but creates none of them, so each
// test makes just the folders it needs. The member order counts: the path strings are built from
// dir, and env, declared after dir, is destroyed first, which restores the environment before the
// folder object goes.
struct Machine {
    TempDir dir;
    Env env;
    std::string appdata = dir.file("roaming"), local = dir.file("local"), profile = dir.file("home");
    Machine() {
        env.set("APPDATA", appdata);
        env.set("LOCALAPPDATA", local);
        env.set("USERPROFILE", profile);
    }
    std::string desktop() const { return appdata + "/Claude/claude_desktop_config.json"; }
    std::string code() const { return profile + "/.claude.json"; }
};

TEST(Kereso, ExplicitPathIsTheOnlyTargetWithoutProbing) {
    clientreg::Kereso k;
    // An explicit path must be returned as it is, even though nothing exists there. Any call of
    // this probe fails the test.
    k.statProbe = [](const std::string&) -> errs::Result<platform::FileInfo> {
        ADD_FAILURE() << "probed";
        return errs::New("x");
    };
    auto got = k.CelokFlaggel("/nincs/ilyen/config.json");
    EXPECT_EQ(got.celok, std::vector<std::string>{"/nincs/ilyen/config.json"});
    EXPECT_FALSE(got.err);
}

TEST(Kereso, FindsExistingConfigurationsInOrder) {
    Machine m;
    mkdirs(m.appdata + "/Claude");
    m.dir.write("roaming/Claude/claude_desktop_config.json", "{}");
    // The folder b is made before a, yet a is expected first, as the data folders are taken by
    // name. The folder without a configuration and the plain file are passed over without an
    // error.
    mkdirs(m.local + "/Claude-Data/b");
    mkdirs(m.local + "/Claude-Data/a");
    mkdirs(m.local + "/Claude-Data/empty");
    m.dir.write("local/Claude-Data/b/claude_desktop_config.json", "{}");
    m.dir.write("local/Claude-Data/a/claude_desktop_config.json", "{}");
    m.dir.write("local/Claude-Data/plain-file", "");
    mkdirs(m.profile);
    m.dir.write("home/.claude.json", "{}");

    auto got = clientreg::Kereso{}.CelokFlaggel("");
    EXPECT_FALSE(got.err) << got.err.text();
    // The desktop configuration comes first, then those in the data folders, and the one in the
    // profile last.
    EXPECT_EQ(got.celok, (std::vector<std::string>{m.desktop(), m.local + "/Claude-Data/a/claude_desktop_config.json",
                                                    m.local + "/Claude-Data/b/claude_desktop_config.json", m.code()}));
}

TEST(Kereso, FallsBackToTheFirstInstalledClient) {
    // No configuration file exists in these cases, only folders that show a client is installed.
    // The expected path therefore names a file still to be created, and at most one is returned,
    // even when both folders are there.
    struct Case {
        const char* name;
        std::vector<std::string> dirs;  // below the machine's folder
        bool desktop, code;
    } cases[] = {
        {"nothing installed", {}, false, false},
        {"desktop folder only", {"roaming/Claude"}, true, false},
        {"Claude Code folder only", {"home/.claude"}, false, true},
        {"both: the desktop wins", {"roaming/Claude", "home/.claude"}, true, false},
    };
    for (const auto& c : cases) {
        // A new Machine for each case keeps the folders of one case from counting as installed
        // clients in the next.
        Machine m;
        for (const auto& d : c.dirs) mkdirs(m.dir.file(d));
        auto got = clientreg::Kereso{}.CelokFlaggel("");
        std::vector<std::string> want;
        if (c.desktop) want.push_back(m.desktop());
        if (c.code) want.push_back(m.code());
        EXPECT_EQ(got.celok, want) << c.name;
        EXPECT_FALSE(got.err) << c.name;
    }
}

TEST(Kereso, EmptyVariableLosesOnlyItsOwnCandidate) {
    Machine m;
    mkdirs(m.appdata + "/Claude");
    m.dir.write("roaming/Claude/claude_desktop_config.json", "{}");
    // Empty is not the same as unset: an unset variable falls back to a native folder, an empty
    // one is an error. Targets and error come back together here, so a caller has to look at both.
    // The two messages are joined by a line break in search order.
    m.env.set("USERPROFILE", "");
    m.env.set("LOCALAPPDATA", "");
    auto got = clientreg::Kereso{}.CelokFlaggel("");
    EXPECT_EQ(got.celok, std::vector<std::string>{m.desktop()});
    EXPECT_EQ(got.err.text(),
              "a %LOCALAPPDATA% környezeti változó üres, ezért nem tudom, hol keressem a Claude beállításait "
              "(relatív útra nem írok: az a munkakönyvtárba kerülne)\n"
              "a %USERPROFILE% környezeti változó üres, ezért nem tudom, hol keressem a Claude beállításait "
              "(relatív útra nem írok: az a munkakönyvtárba kerülne)");
}

// Unset variables stand for the system's own folders; there are no packaged
// applications here, so their absence is silent.
TEST(Kereso, UnsetVariablesUseTheNativeFolders) {
    Machine m;
    m.env.set("APPDATA", std::nullopt);
    m.env.set("LOCALAPPDATA", std::nullopt);
    m.env.set("USERPROFILE", std::nullopt);
    // HOME now stands in for the profile, so m.code() still names the expected file, and the
    // desktop configuration is looked for below .config in it.
    m.env.set("HOME", m.profile);
    m.env.set("XDG_CONFIG_HOME", std::nullopt);
    mkdirs(m.profile + "/.config/Claude");
    m.dir.write("home/.config/Claude/claude_desktop_config.json", "{}");
    m.dir.write("home/.claude.json", "{}");
    auto got = clientreg::Kereso{}.CelokFlaggel("");
    EXPECT_FALSE(got.err) << got.err.text();
    EXPECT_EQ(got.celok, (std::vector<std::string>{m.profile + "/.config/Claude/claude_desktop_config.json", m.code()}));

    // An absolute XDG_CONFIG_HOME takes the place of HOME's .config folder. Set to appdata, it
    // leads to the same path that m.desktop() builds.
    m.env.set("XDG_CONFIG_HOME", m.appdata);
    EXPECT_EQ(clientreg::AsztaliConfigUt().value(), m.desktop());
    m.env.set("HOME", std::nullopt);
    // A relative value does not count, so without HOME neither folder can be found. The messages
    // name the variables that were looked up first, not HOME or XDG_CONFIG_HOME.
    m.env.set("XDG_CONFIG_HOME", "relative/ignored");
    auto noHome = clientreg::Kereso{}.CelokFlaggel("");
    EXPECT_TRUE(noHome.celok.empty());
    EXPECT_NE(noHome.err.text().find("%APPDATA%"), std::string::npos);
    EXPECT_NE(noHome.err.text().find("%USERPROFILE%"), std::string::npos);
}

TEST(Kereso, UnreadableDataFolderIsReportedAndOthersKept) {
    Machine m;
    mkdirs(m.profile);
    m.dir.write("home/.claude.json", "{}");
    clientreg::Kereso k;
    // The refusal is injected because permission bits would not stop a run as root.
    k.dirProbe = [](const std::string& dir) -> errs::Result<std::vector<std::string>> {
        return platform::osError("opendir", dir, EACCES);
    };
    auto got = k.CelokFlaggel("");
    EXPECT_EQ(got.celok, std::vector<std::string>{m.code()});
    const std::string dir = m.local + "/Claude-Data";
    // Finding the text at position 0 is a prefix check; the system's own wording after it is left
    // open.
    EXPECT_EQ(got.err.text().rfind("a Claude adatmappája nem járható be (" + dir +
                                       "), ezért nem tudom, van-e benne beállítás: ",
                                   0),
              0u)
        << got.err.text();
    EXPECT_TRUE(errs::Is(got.err, platform::ErrPermission));
}

TEST(Kereso, DataFolderThatIsAFileIsReported) {
    Machine m;
    mkdirs(m.local);
    // A plain file in the folder's place cannot be listed, and unlike a missing folder this is
    // reported, even with no target found.
    m.dir.write("local/Claude-Data", "");
    auto got = clientreg::Kereso{}.CelokFlaggel("");
    EXPECT_TRUE(got.celok.empty());
    const std::string dir = m.local + "/Claude-Data";
    EXPECT_EQ(got.err.text().rfind("a Claude adatmappája nem járható be (" + dir + ")", 0), 0u) << got.err.text();
}

// Only a certain "does not exist" drops a candidate; any other failure to
// look keeps it, so that reading it later reports the real cause.
TEST(Kereso, ProbeFailuresKeepCandidates) {
    Machine m;
    clientreg::Kereso k;
    // One path is refused and the others are missing, so a single search shows both outcomes.
    // FajlBizonyosanNincs goes through the same probe: ENOENT gives true, EACCES gives false.
    k.statProbe = [&](const std::string& path) -> errs::Result<platform::FileInfo> {
        if (path == m.code()) return platform::osError("stat", path, EACCES);
        return platform::osError("stat", path, ENOENT);
    };
    EXPECT_EQ(k.CelokFlaggel("").celok, std::vector<std::string>{m.code()});
    EXPECT_TRUE(k.FajlBizonyosanNincs(m.desktop()));
    EXPECT_FALSE(k.FajlBizonyosanNincs(m.code()));
}

}  // namespace
