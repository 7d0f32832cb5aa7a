// The operation layer over real files: what a request gives under each door's
// policy, which of its mistakes is reported first, and where a write lands.
#include <gtest/gtest.h>
#include <sys/time.h>

#include "ops/ops.h"
#include "roots/roots.h"
#include "support/process.h"

namespace {

using testsupport::fileExists;
using testsupport::readFile;
using testsupport::TempDir;

class Ops : public ::testing::Test {
protected:
    TempDir tmp;
    std::string root = testsupport::realPath(tmp.path()) + "/root";
    roots::Roots roots;

    void SetUp() override {
        tmp.write("root/keep", "");
        auto made = roots::New({root});
        ASSERT_TRUE(made.ok());
        roots = made.value();
    }
    std::string file(const std::string& name, const std::string& content) {
        return tmp.write("root/" + name, content);
    }
    ops::Request cli(ops::Verb verb, const std::string& path, const std::string& key = "") {
        ops::Request r;
        r.verb = verb;
        r.file = path;
        r.key = key;
        r.policy = ops::CommandLine();
        return r;
    }
    ops::Request tool(ops::Verb verb, const std::string& path, const std::string& key = "") {
        ops::Request r = cli(verb, path, key);
        r.policy = ops::BelowRoots(roots);
        return r;
    }
    static ops::Outcome run(const ops::Request& r) {
        auto o = ops::Run(r);
        EXPECT_TRUE(o.ok()) << o.error().text();
        return o.ok() ? o.value() : ops::Outcome{};
    }
    static std::string refusal(const ops::Request& r) {
        auto o = ops::Run(r);
        EXPECT_FALSE(o.ok());
        return o.ok() ? "" : o.error().text();
    }
};

// The first mistake of a write request is the one reported, and none of them
// touches the file or asks the policy.
TEST_F(Ops, ArgumentMistakesInTheirOrder) {
    const std::string a = file("a.yaml", "port: 1\nl:\n  - x\n");
    int asked = 0;
    auto base = [&](ops::Verb verb) {
        ops::Request r = tool(verb, a, verb == ops::Verb::Set ? "port" : "l");
        r.value = ops::Json(2);
        r.policy.mayWrite = [&](const ops::Request&) -> errs::Result<ops::Approval> {
            ++asked;
            return errs::New("policy");
        };
        return r;
    };
    struct Case {
        const char* name;
        ops::Verb verb;
        std::function<void(ops::Request&)> change;
        errs::Error want;
    } cases[] = {
        {"type before value", ops::Verb::Set, [](ops::Request& r) { r.type = "x"; r.value = {}; }, ops::ErrType},
        {"value before json/type", ops::Verb::Set,
         [](ops::Request& r) { r.value = {}; r.json = true; r.type = "int"; }, ops::ErrNoValue},
        {"json/type before create", ops::Verb::Append,
         [](ops::Request& r) { r.json = true; r.type = "int"; r.create = true; }, ops::ErrJSONWithType},
        {"create before the value", ops::Verb::Insert,
         [](ops::Request& r) { r.create = true; r.value = ops::Json::object(); }, ops::ErrCreateOnlySet},
        {"compound before the file", ops::Verb::Set,
         [](ops::Request& r) { r.value = ops::Json::array(); r.file = " "; }, ops::ErrCompoundValue},
        {"file before the policy", ops::Verb::Unset, [](ops::Request& r) { r.file = ""; r.type = "x"; },
         ops::ErrNoFile},
    };
    for (const auto& c : cases) {
        ops::Request r = base(c.verb);
        c.change(r);
        auto o = ops::Run(r);
        ASSERT_FALSE(o.ok()) << c.name;
        EXPECT_TRUE(errs::Is(o.error(), c.want)) << c.name << ": " << o.error().text();
    }
    EXPECT_EQ(asked, 0);
    // The type's refusal prints as the type parser words it.
    ops::Request typed = base(ops::Verb::Set);
    typed.type = "x";
    EXPECT_EQ(refusal(typed), "ismeretlen típus: x (str, int, float vagy bool)");
    // The policy's refusal comes before the load.
    ops::Request policed = base(ops::Verb::Set);
    policed.file = tmp.file("root/nincs.yaml");
    EXPECT_EQ(refusal(policed), "policy");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(readFile(a), "port: 1\nl:\n  - x\n");
}

// The same requests under the two policies: the command line shows values,
// the tools mask secrets in listings, reports and diffs.
TEST_F(Ops, MaskingIsThePolicys) {
    const std::string s = file("s.yaml", "db:\n  password: hunter2\n  url: postgres://u:pw9@h/x\nport: 1\n");
    struct Case {
        ops::Verb verb;
        const char* key;
        const char* value;  // null: none
        std::string cliText, toolText;
    } cases[] = {
        {ops::Verb::List, "", nullptr, "db.password  hunter2", "db.password  ***"},
        {ops::Verb::Get, "db.password", nullptr, "hunter2", "***"},
        {ops::Verb::Get, "db.url", nullptr, "postgres://u:pw9@h/x", "postgres://u:***@h/x"},
        {ops::Verb::Set, "db.password", "n3w", "db.password: hunter2 → n3w (2. sor)", "db.password: megváltozott (2. sor)"},
        {ops::Verb::Set, "port", "2", "port: 1 → 2 (4. sor)", "port: 1 → 2 (4. sor)"},
    };
    for (const auto& c : cases) {
        for (bool masked : {false, true}) {
            ops::Request r = masked ? tool(c.verb, s, c.key) : cli(c.verb, s, c.key);
            if (c.value) r.value = std::string(c.value);
            r.dryRun = c.value != nullptr;
            auto o = run(r);
            const std::string got = c.verb == ops::Verb::List ? o.listing : c.value ? o.report : o.shown;
            const std::string& want = masked ? c.toolText : c.cliText;
            EXPECT_NE(got.find(want), std::string::npos) << c.key << " masked=" << masked << ": " << got;
            if (masked) {
                EXPECT_EQ(got.find("hunter2"), std::string::npos) << got;
            }
        }
    }
    // A dry run's diff: whole on the command line, none for a write that
    // touches a secret under the tools, masked lines otherwise.
    auto diff = [](ops::Request r, const char* value) {
        r.value = std::string(value);
        r.dryRun = true;
        auto lines = run(r).diff;
        return lines ? *lines : "(none)";
    };
    EXPECT_EQ(diff(cli(ops::Verb::Set, s, "db.password"), "n3w"), "-2:   password: hunter2\n+2:   password: n3w\n");
    EXPECT_EQ(diff(tool(ops::Verb::Set, s, "db.password"), "n3w"), "(none)");
    EXPECT_EQ(diff(tool(ops::Verb::Set, s, "port"), "2"), "-4: port: 1\n+4: port: 2\n");
    EXPECT_EQ(readFile(s), "db:\n  password: hunter2\n  url: postgres://u:pw9@h/x\nport: 1\n");
}

// A missing file: only the command line's set may create it, and its refusal
// says how.
TEST_F(Ops, MissingFiles) {
    const std::string gone = tmp.file("root/new.json");
    struct Case {
        bool commandLine;
        ops::Verb verb;
        bool create;
        std::string want;  // empty: created
    } cases[] = {
        {true, ops::Verb::Set, false, gone + ": a fájl nem létezik (új fájl létrehozásához: --create)"},
        // Below the roots the policy refuses it before any load.
        {false, ops::Verb::Set, false, gone + ": a fájl nem létezik (az MCP-mód nem hoz létre fájlt)"},
        {true, ops::Verb::Append, false, gone + ": a fájl nem létezik"},
        {true, ops::Verb::Unset, false, gone + ": a fájl nem létezik"},
        {true, ops::Verb::Get, false, gone + ": a fájl nem létezik"},
        {true, ops::Verb::Set, true, ""},
    };
    for (const auto& c : cases) {
        ops::Request r = c.commandLine ? cli(c.verb, gone, "a") : tool(c.verb, gone, "a");
        r.value = std::string("1");
        r.create = c.create;
        if (c.want.empty()) {
            auto o = run(r);
            EXPECT_TRUE(o.wrote);
            EXPECT_TRUE(o.report.starts_with("a: új felső szintű kulcs = 1 (")) << o.report;
            EXPECT_EQ(readFile(gone), "{\n  \"a\": \"1\"\n}\n");
        } else {
            EXPECT_EQ(refusal(r), c.want);
            EXPECT_FALSE(fileExists(gone));
        }
    }
}

// A real write loads and saves the file the policy approved; a dry run never
// asks the policy.
TEST_F(Ops, WritesLandWhereTheApprovalSays) {
    const std::string named = file("named.yaml", "port: 1\n");
    const std::string approved = file("approved.yaml", "port: 5\n");
    int asked = 0;
    ops::Request r = cli(ops::Verb::Set, named, "port");
    r.value = std::string("9");
    r.backup = false;
    r.policy.mayWrite = [&](const ops::Request&) -> errs::Result<ops::Approval> {
        ++asked;
        return ops::Approval{approved, filestore::PlaceOf(approved)};
    };
    r.dryRun = true;
    EXPECT_EQ(run(r).report, "port: 1 → 9 (1. sor)");
    EXPECT_EQ(asked, 0);
    r.dryRun = false;
    auto o = run(r);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(o.wrote);
    EXPECT_EQ(o.report, "port: 5 → 9 (1. sor)");
    EXPECT_EQ(readFile(approved), "port: 9\n");
    EXPECT_EQ(readFile(named), "port: 1\n");
    EXPECT_FALSE(fileExists(approved + ".bak"));

    // Below the roots: outside is refused, inside written with its backup.
    const std::string outside = tmp.write("out.yaml", "port: 1\n");
    ops::Request t = tool(ops::Verb::Set, outside, "port");
    t.value = ops::Json(2);
    EXPECT_NE(refusal(t).find("nincs az írási gyökerek alatt"), std::string::npos);
    t.file = named;
    EXPECT_TRUE(run(t).wrote);
    EXPECT_EQ(readFile(named), "port: 2\n");
    EXPECT_EQ(readFile(named + ".bak"), "port: 1\n");
}

// A copy left by an interrupted save is handed over at once, also when the
// request then fails, and travels with the outcome.
TEST_F(Ops, NoticesOfALeftoverCopy) {
    const std::string path = file("c.toml", "a = 1\n");
    tmp.write("root/c.toml.brix-elozo", "a = 0\n");
    std::vector<std::string> told;
    ops::Request get = cli(ops::Verb::Get, path, "a");
    get.policy.noticeNow = [&](const std::string& n) { told.push_back(n); };
    auto o = run(get);
    EXPECT_EQ(o.shown, "1");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(o.notice, told[0]);
    EXPECT_NE(o.notice.find("c.toml.brix-elozo"), std::string::npos);

    ops::Request bad = get;
    bad.verb = ops::Verb::Set;
    bad.key = "a";
    bad.value = std::string("2");
    EXPECT_FALSE(ops::Run(bad).ok());  // the leftover copy blocks the save
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(readFile(path), "a = 1\n");
}

// A listing below a prefix, and a prefix that names no single place.
TEST_F(Ops, ListBelowAPrefix) {
    const std::string t = file("t.yaml", "a:\n  user: 1\nb:\n  user: 2\n  x: 3\n");
    auto below = run(tool(ops::Verb::List, t, "b"));
    EXPECT_EQ(below.listing, "b.user  2  4. sor\nb.x     3  5. sor\n");
    auto none = run(tool(ops::Verb::List, file("e.yaml", "")));
    EXPECT_TRUE(none.empty);
    EXPECT_TRUE(refusal(tool(ops::Verb::List, t, "user")).starts_with(t + ": "));
    EXPECT_TRUE(errs::Is(ops::Run(cli(ops::Verb::Append, file("i.ini", "[s]\nk=v\n"), "s.k")).error(),
                         ops::ErrNoValue));
}

// A read clears the temporary files interrupted saves left beside the file,
// but only through a door that may write there: never a tool's read outside
// the write roots.
TEST_F(Ops, AReadClearsStaleTemporaryFilesOnlyWhereItMayWrite) {
    struct Case {
        const char* name;
        bool tool;
        bool belowRoots;
        bool cleared;
    };
    const Case cases[] = {
        {"command line", false, false, true},
        {"tool below the roots", true, true, true},
        {"tool outside the roots", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.belowRoots ? file("app.yaml", "a: 1\n") : tmp.write("out/app.yaml", "a: 1\n");
        const std::string stale = path.substr(0, path.rfind('/')) + "/.app.yaml.42.tmp";
        tmp.write(stale.substr(tmp.path().size() + 1), "félbemaradt");
        struct timeval old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        ASSERT_EQ(::utimes(stale.c_str(), old), 0);
        auto o = run(c.tool ? tool(ops::Verb::Get, path, "a") : cli(ops::Verb::Get, path, "a"));
        EXPECT_EQ(o.shown, "1");
        EXPECT_EQ(fileExists(stale), !c.cleared);
    }
}

}  // namespace
