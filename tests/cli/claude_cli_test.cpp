// brix claude end to end: registration, status and removal in client
// configurations below temporary folders named by the environment.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "cli/cli_support.h"

namespace {

using testsupport::fileExists;
using testsupport::ProcessResult;
using testsupport::readFile;
using testsupport::TempDir;

const std::string kExe = "/opt/brix/brix";
const std::string kNoRootNote =
    "FIGYELEM: írási gyökér NÉLKÜL jegyeztem be. A bejegyzett szerver így a KLIENS\n"
    "munkakönyvtáraiban szerkeszt (ezeket futás közben kéri el) — ha viszont a kliens\n"
    "nem adja meg őket, akkor csak OLVAS (list, get, és a dry_run-os próbák).\n"
    "Fix helyet, ami a kliens mappáitól függetlenül mindig írható, a --root kapcsolóval\n"
    "adhatsz meg (ismételhető), például:\n"
    "  brix claude --root C:\\Projects --root D:\\configs\n";
const std::string kRestart = "Hogy a Claude lássa, indítsd újra az appot.\n";
const std::string kProjectNote =
    "\nA felső szintű bejegyzés minden projektre érvényes; a projekt-szintű ráadás,\n"
    "és abban a projektben akkor is él, ha a felső szintű mást mond.\n";

void mkdirs(const std::string& path) { ASSERT_EQ(::system(("mkdir -p '" + path + "'").c_str()), 0); }

// A machine: the three per-user folders below one temporary directory, and a
// home of its own so that unset variables never reach the real one.
struct Machine {
    TempDir dir;
    std::string appdata = dir.file("roaming"), local = dir.file("local"), profile = dir.file("profile"),
                home = dir.file("home");

    std::string desktop() const { return appdata + "/Claude/claude_desktop_config.json"; }
    std::string packaged(const std::string& id) const { return local + "/Claude-Data/" + id + "/claude_desktop_config.json"; }
    std::string code() const { return profile + "/.claude.json"; }

    std::string write(const std::string& path, const std::string& content) const {
        mkdirs(path.substr(0, path.rfind('/')));
        FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_TRUE(f) << path;
        if (f) {
            std::fwrite(content.data(), 1, content.size(), f);
            std::fclose(f);
        }
        return path;
    }

    // brix claude args; the variables in unset are removed, the others point
    // at the machine's folders unless env overrides them.
    ProcessResult claude(const std::vector<std::string>& args, const std::vector<std::string>& unset = {},
                         const std::vector<std::string>& env = {}, const std::string& cwd = "") const {
        std::vector<std::string> argv;
        for (const auto& u : unset) argv.insert(argv.end(), {"-u", u});
        if (!cwd.empty()) argv.insert(argv.end(), {"-C", cwd});
        argv.insert(argv.end(), {clitest::brixExe(), "claude"});
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> vars = {"APPDATA=" + appdata, "LOCALAPPDATA=" + local, "USERPROFILE=" + profile,
                                         "HOME=" + home, "XDG_CONFIG_HOME="};
        vars.insert(vars.end(), env.begin(), env.end());
        return testsupport::runProcess("/usr/bin/env", argv, vars);
    }
};

nlohmann::json entry(const std::string& command, const std::vector<std::string>& args) {
    return {{"command", command}, {"args", args}};
}

nlohmann::json parsed(const std::string& path) { return nlohmann::json::parse(readFile(path)); }

std::string registered(const std::vector<std::string>& paths) {
    std::string out;
    for (const auto& p : paths) out += "A Brix bejegyezve: " + p + "\n";
    return out;
}

TEST(ClaudeCli, RegistersInMissingEmptyAndPopulatedConfigurations) {
    Machine m;
    const std::string desktop =
        "{\n  \"mcpServers\": {\n    \"other\": {\"command\": \"o\"}\n  },\n  \"theme\": \"dark\"\n}\n";
    m.write(m.desktop(), desktop);
    m.write(m.packaged("a1"), "");
    mkdirs(m.local + "/Claude-Data/b2");  // installed, no configuration: left out
    const std::string code = R"({"projects": {"/w/p1": {"mcpServers": {"nuvo-brix": {"command": "old"}}}, "/w/p2": {"mcpServers": {}}}, "oauthAccount": {"token": "x"}})";
    m.write(m.code(), code);
    ASSERT_EQ(::chmod(m.code().c_str(), 0600), 0);

    auto r = m.claude({"--exe", kExe});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, registered({m.desktop(), m.packaged("a1"), m.code()}) + kNoRootNote + kRestart);
    EXPECT_EQ(r.err, "");

    const auto want = entry(kExe, {"mcp"});
    auto d = parsed(m.desktop());
    EXPECT_EQ(d["mcpServers"]["nuvo-brix"], want);
    EXPECT_EQ(d["mcpServers"]["other"], nlohmann::json({{"command", "o"}}));
    EXPECT_EQ(d["theme"], "dark");
    EXPECT_EQ(readFile(m.desktop() + ".bak"), desktop);
    EXPECT_EQ(parsed(m.packaged("a1")), nlohmann::json({{"mcpServers", {{"nuvo-brix", want}}}}));
    EXPECT_FALSE(fileExists(m.packaged("a1") + ".bak"));
    EXPECT_FALSE(fileExists(m.packaged("b2")));
    auto c = parsed(m.code());
    EXPECT_EQ(c["mcpServers"]["nuvo-brix"], want);
    EXPECT_EQ(c["projects"]["/w/p1"]["mcpServers"]["nuvo-brix"], want);
    EXPECT_EQ(c["projects"]["/w/p2"]["mcpServers"], nlohmann::json::object());
    EXPECT_EQ(c["oauthAccount"]["token"], "x");
    struct stat st {};
    ASSERT_EQ(::stat((m.code() + ".bak").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(m.code().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second run finds every entry in place and touches nothing.
    const std::string after = readFile(m.desktop());
    for (const auto& p : {m.desktop(), m.code()}) ASSERT_EQ(std::remove((p + ".bak").c_str()), 0);
    auto again = m.claude({"--exe", kExe});
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.out, r.out);
    EXPECT_EQ(readFile(m.desktop()), after);
    EXPECT_FALSE(fileExists(m.desktop() + ".bak"));
    EXPECT_FALSE(fileExists(m.code() + ".bak"));
}

TEST(ClaudeCli, InstalledClientWithoutConfigurationGetsOne) {
    Machine m;
    mkdirs(m.profile + "/.claude");
    auto r = m.claude({"--exe", kExe, "leftover", "words"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, registered({m.code()}) + kNoRootNote + kRestart);
    EXPECT_EQ(parsed(m.code()), nlohmann::json({{"mcpServers", {{"nuvo-brix", entry(kExe, {"mcp"})}}}}));
}

TEST(ClaudeCli, NothingInstalledIsNoError) {
    Machine m;
    auto reg = m.claude({});
    EXPECT_EQ(reg.code, 0);
    EXPECT_EQ(reg.out,
              "Ezen a gépen nincs Claude-beállítás, ezért nincs hova bejegyezni a(z) Brix szervert. Ez nem hiba. Ha "
              "később telepíted a Claude-ot, a bejegyzést ezzel a paranccsal pótolhatod.\n");
    auto rm = m.claude({"--remove"});
    EXPECT_EQ(rm.code, 0);
    EXPECT_EQ(rm.out, "Ezen a gépen nincs Claude-beállítás, ezért nincs mit kivenni. Ez nem hiba.\n");
    auto st = m.claude({"--status"});
    EXPECT_EQ(st.code, 0);
    EXPECT_EQ(st.out,
              "A Brix bejegyzése a Claude beállításaiban (kulcs: nuvo-brix)\n\n"
              "Ezen a gépen nincs Claude-beállítás, tehát bejegyzés sincs. Ez nem hiba.\n");
    EXPECT_EQ(testsupport::listDir(m.dir.path()), std::vector<std::string>{});
}

// With the variables unset, the system's own folders are used: the
// configuration home for the desktop application and the home directory for
// Claude Code; there are no packaged applications.
TEST(ClaudeCli, UnsetVariablesMeanTheNativeFolders) {
    Machine m;
    const std::string desktop = m.write(m.home + "/.config/Claude/claude_desktop_config.json", "{}");
    const std::string code = m.write(m.home + "/.claude.json", "{}");
    m.write(m.packaged("x"), "{}");  // LOCALAPPDATA is unset: never looked at
    auto r = m.claude({"--exe", kExe}, {"APPDATA", "LOCALAPPDATA", "USERPROFILE"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, registered({desktop, code}) + kNoRootNote + kRestart);
    EXPECT_EQ(readFile(m.packaged("x")), "{}");

    // The configuration home comes from XDG_CONFIG_HOME when that is set.
    m.write(m.desktop(), "{}");
    auto xdg = m.claude({"--status"}, {"APPDATA", "LOCALAPPDATA", "USERPROFILE"}, {"XDG_CONFIG_HOME=" + m.appdata});
    EXPECT_EQ(xdg.code, 0) << xdg.out;
    EXPECT_EQ(xdg.out, "A Brix bejegyzése a Claude beállításaiban (kulcs: nuvo-brix)\n\n" + m.desktop() +
                           "\n  nincs bejegyzés\n" + code + "\n  felső szint: /opt/brix/brix mcp\n" + kProjectNote);
}

TEST(ClaudeCli, StatusReportsEveryConfiguration) {
    Machine m;
    m.write(m.desktop(), R"({"mcpServers": {"nuvo-brix": {"command": "C:\\Program Files\\brix.exe", "args": ["mcp", "--root", "/a b"]}}})");
    m.write(m.packaged("a"), "{}");
    m.write(m.packaged("b"), R"({"mcpServers": {"nuvo-brix": "brix mcp"}})");
    m.write(m.packaged("c"), "{\n// comment\n}");
    mkdirs(m.packaged("d"));  // a directory where the file should be
    m.write(m.code(), R"({"projects": {"/p": {"mcpServers": {"nuvo-brix": {"command": "/bin/brix", "args": ["mcp"]}}}}})");
    auto r = m.claude({"--status"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.substr(0, r.out.find(m.packaged("c")) + m.packaged("c").size() + 1),
              "A Brix bejegyzése a Claude beállításaiban (kulcs: nuvo-brix)\n\n" +
                  m.desktop() + "\n  felső szint: \"C:\\Program Files\\brix.exe\" mcp --root \"/a b\"\n" +
                  m.packaged("a") + "\n  nincs bejegyzés\n" +
                  m.packaged("b") + "\n  a bejegyzés nem a megszokott alakú, ezért nem tudom megmondani, mit indít: a bejegyzés nem objektum, hanem szöveg\n" +
                  m.packaged("c") + "\n");
    EXPECT_NE(r.out.find("\n  nem értelmezhető JSON, ezért nem tudom megmondani, van-e benne bejegyzés: "), std::string::npos);
    EXPECT_NE(r.out.find("\n" + m.packaged("d") + "\n  nem olvasható: " + m.packaged("d") + ": nem közönséges fájl, hanem könyvtár"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(m.code() + "\n  projekt (/p): /bin/brix mcp\n" + kProjectNote +
                         "\nFIGYELEM: ez a lista nem biztos, hogy teljes (lásd fentebb) — ahol nem tudtam\n"
                         "megnézni, ott is lehet bejegyzés.\n"),
              std::string::npos)
        << r.out;

    // Only readable, well-formed files: a complete report.
    auto one = m.claude({"--status", "--claude-config", m.packaged("a")});
    EXPECT_EQ(one.code, 0);
    EXPECT_EQ(one.out, "A Brix bejegyzése a Claude beállításaiban (kulcs: nuvo-brix)\n\n" + m.packaged("a") +
                           "\n  nincs bejegyzés\n" + kProjectNote);
    auto missing = m.claude({"--status", "--claude-config", m.dir.file("nincs.json")});
    EXPECT_EQ(missing.code, 0);
    EXPECT_NE(missing.out.find(m.dir.file("nincs.json") + "\n  ez a fájl nincs meg\n"), std::string::npos);
}

TEST(ClaudeCli, StatusWithAnEmptyVariableWarnsAndFails) {
    Machine m;
    m.write(m.desktop(), "{}");
    auto r = m.claude({"--status", "--root", m.dir.path()}, {}, {"LOCALAPPDATA="});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out,
              "A megadott extra kapcsolók (--root " + m.dir.path() + ") csak a bejegyzés írásakor érvényesek, ezen a műveleten nem — "
              "figyelmen kívül hagytam.\n"
              "A Brix bejegyzése a Claude beállításaiban (kulcs: nuvo-brix)\n\n"
              "A Claude beállításait nem tudom mind megtalálni: a %LOCALAPPDATA% környezeti változó üres, ezért nem "
              "tudom, hol keressem a Claude beállításait (relatív útra nem írok: az a munkakönyvtárba kerülne)\n\n" +
                  m.desktop() + "\n  nincs bejegyzés\n" + kProjectNote +
                  "\nFIGYELEM: ez a lista nem biztos, hogy teljes (lásd fentebb) — ahol nem tudtam\n"
                  "megnézni, ott is lehet bejegyzés.\n");
    // Registration never goes ahead on an incomplete picture.
    auto reg = m.claude({"--exe", kExe}, {}, {"LOCALAPPDATA="});
    EXPECT_EQ(reg.code, 1);
    EXPECT_EQ(reg.out.rfind("A Claude beállításait nem tudom mind megtalálni: a %LOCALAPPDATA% környezeti", 0), 0u);
    EXPECT_EQ(readFile(m.desktop()), "{}");
}

TEST(ClaudeCli, RemoveTakesOutEveryEntryAndNeverFails) {
    Machine m;
    m.write(m.desktop(), "{}");
    m.write(m.code(), R"({"projects": {"/p": {"mcpServers": {"nuvo-brix": {"command": "x"}, "k": {}}}}})");
    ASSERT_EQ(m.claude({"--exe", kExe}).code, 0);
    const std::string broken = m.write(m.packaged("z"), "{\"mcpServers\": {\"nuvo-brix\": {}},}");

    auto r = m.claude({"--remove"});
    EXPECT_EQ(r.code, 0);
    const std::string refused = "A bejegyzés kivétele nem sikerült (" + broken +
                                "): a Claude configját nem írom át, mert nem értelmezhető JSON, vagy olyan formájú, "
                                "amit nem tudok biztonságosan szerkeszteni (a benne lévő beállítások elveszhetnének): ";
    const size_t refusedAt = r.out.find(refused);
    ASSERT_NE(refusedAt, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(0, refusedAt), "A Brix bejegyzése kivéve: " + m.desktop() + "\n");
    const std::string last = "\nA Brix bejegyzése kivéve: " + m.code() + "\n";
    EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), last.size())), last) << r.out;
    EXPECT_EQ(parsed(m.desktop()), nlohmann::json({{"mcpServers", nlohmann::json::object()}}));
    EXPECT_EQ(parsed(m.code())["projects"]["/p"]["mcpServers"], nlohmann::json({{"k", nlohmann::json::object()}}));
    EXPECT_EQ(readFile(broken), "{\"mcpServers\": {\"nuvo-brix\": {}},}");

    // Nothing left to remove: the files stay as they are.
    const std::string before = readFile(m.desktop());
    std::remove((m.desktop() + ".bak").c_str());
    auto again = m.claude({"--remove", "--claude-config", m.desktop()});
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.out, "A Brix bejegyzése kivéve: " + m.desktop() + "\n");
    EXPECT_EQ(readFile(m.desktop()), before);
    EXPECT_FALSE(fileExists(m.desktop() + ".bak"));
    auto absent = m.claude({"--remove", "--claude-config", m.dir.file("no/such.json")});
    EXPECT_EQ(absent.code, 0);
    EXPECT_FALSE(fileExists(m.dir.file("no")));
}

TEST(ClaudeCli, RootsAreCheckedMadeAbsoluteAndRegistered) {
    Machine m;
    m.write(m.desktop(), "{}");
    mkdirs(m.dir.file("work/sub"));
    auto r = m.claude({"--exe", kExe, "--root", ".", "-root=" + m.dir.file("work/../work/sub"), "--no-client-roots"}, {},
                      {}, m.dir.file("work"));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(parsed(m.desktop())["mcpServers"]["nuvo-brix"],
              entry(kExe, {"mcp", "--root", m.dir.file("work"), "--root", m.dir.file("work/sub"), "--no-client-roots"}));
    EXPECT_EQ(r.out, registered({m.desktop()}) +
                         "A bejegyzett szerver ezek alatt szerkeszthet:\n  " + m.dir.file("work") + "\n  " +
                         m.dir.file("work/sub") +
                         "\nCsak a MÁR LÉTEZŐ .yaml/.yml/.json/.toml/.ini fájlokat (fájlt nem hoz létre), és a\n"
                         "Claude Code, illetve a git saját konfigját a gyökéren belül sem.\n"
                         "Ezeken kívül a kliens munkakönyvtáraiban is szerkeszt (futás közben kéri el őket);\n"
                         "ezt a --no-client-roots kapcsolja ki. Máshol csak olvas.\n" +
                         kRestart);
}

TEST(ClaudeCli, UnusableRootsStopRegistrationBeforeAnyFile) {
    Machine m;
    m.write(m.desktop(), "{}");
    const std::string file = m.write(m.dir.file("plain.txt"), "");
    struct Case {
        std::string root;
        std::string firstLine;
    } cases[] = {
        {"", "üres --root: az írási gyökérnek egy létező mappa útvonala kell"},
        {"  ", "üres --root: az írási gyökérnek egy létező mappa útvonala kell"},
        {m.dir.file("nincs"), "a megadott írási gyökér nem használható, ezért a bejegyzett szerver el sem indulna: "},
        {file, "a megadott írási gyökér nem használható, ezért a bejegyzett szerver el sem indulna: "},
    };
    for (const auto& c : cases) {
        auto r = m.claude({"--exe", kExe, "--root", m.dir.path(), "--root", c.root});
        EXPECT_EQ(r.code, 1) << c.root;
        EXPECT_EQ(r.out.rfind(c.firstLine, 0), 0u) << r.out;
        const std::string tail = "\nA bejegyzést ezért nem írtam meg.\n";
        EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), tail.size())), tail) << r.out;
        EXPECT_EQ(readFile(m.desktop()), "{}");
    }
}

TEST(ClaudeCli, OneUnwritableTargetGivesPartialFailure) {
    Machine m;
    m.write(m.desktop(), "{}");
    mkdirs(m.code());  // a directory where Claude Code keeps its file
    auto r = m.claude({"--exe", kExe});
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.out.rfind(registered({m.desktop()}) + "A bejegyzés nem sikerült (" + m.code() +
                              "): a Claude configja nem olvasható (" + m.code() + "): ",
                          0),
              0u)
        << r.out;
    const std::string warning =
        "FIGYELEM: 1 Claude-configba nem sikerült beírni (lásd fentebb). Azokban a korábbi bejegyzés maradt, ami "
        "más brix.exe-t vagy más írási gyökereket indíthat.\n";
    EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), warning.size())), warning) << r.out;
    EXPECT_NE(readFile(m.desktop()).find("nuvo-brix"), std::string::npos);

    // Every target failing is a plain failure.
    auto none = m.claude({"--exe", kExe, "--claude-config", m.code()});
    EXPECT_EQ(none.code, 1);
}

TEST(ClaudeCli, LogGetsEveryLineAndItsFailureIsNoStop) {
    Machine m;
    m.write(m.desktop(), "{}");
    const std::string log = m.dir.file("logs/deep/claude.log");
    auto r = m.claude({"--exe", kExe, "--log", log});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(readFile(log), r.out);
    EXPECT_EQ(r.out, registered({m.desktop()}) + kNoRootNote + kRestart);

    mkdirs(m.dir.file("logdir"));
    auto bad = m.claude({"--status", "--log", m.dir.file("logdir")});
    EXPECT_EQ(bad.code, 0);
    EXPECT_EQ(bad.out.rfind("A napló nem írható (" + m.dir.file("logdir") + "): ", 0), 0u) << bad.out;
    EXPECT_NE(bad.out.find("A Brix bejegyzése a Claude beállításaiban"), std::string::npos);

    auto badDir = m.claude({"--status", "--log", m.desktop() + "/x.log"});
    EXPECT_EQ(badDir.code, 0);
    EXPECT_EQ(badDir.out.rfind("A napló mappája nem hozható létre (" + m.desktop() + "): ", 0), 0u) << badDir.out;
}

TEST(ClaudeCli, HelpAndOptionErrorsExitWithTwo) {
    Machine m;
    for (const auto& args : std::vector<std::vector<std::string>>{{"-h"}, {"--help"}, {"--bogus"}, {"--log"}}) {
        auto r = m.claude(args);
        EXPECT_EQ(r.code, 2) << args[0];
        EXPECT_NE(r.out.find("Usage of nuvo-brix:\n  -claude-config szöveg\n    \ta Claude configja (default: a gépen "
                             "talált összes — az asztali app, az újabb app és a Claude Code configja)\n  -config szöveg\n"
                             "    \ta Brix  útvonala (default: az exe melletti)\n  -exe szöveg\n    \ta brix.exe útvonala "
                             "(default: a most futó)\n"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("  -no-client-roots\n    \ta bejegyzett szerver NE kérje el"), std::string::npos);
        EXPECT_NE(r.out.find("  -root szöveg\n    \tírási gyökér a bejegyzett szerverhez"), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
    auto both = m.claude({"--status", "--remove"});
    EXPECT_EQ(both.code, 1);
    EXPECT_EQ(both.out,
              "A --status és a --remove együtt nem értelmes: az egyik csak olvas, a másik ír. Futtasd külön.\n");
}

}  // namespace
