// The MCP side of brix: arguments of `brix mcp`, the catalogue, and the tool
// handlers on real files below real roots.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "brix/mcp/catalogue.h"
#include "brix/mcp/command.h"
#include "brix/mcp/args.h"
#include "brix/mcp/handlers.h"
#include "brix/mcp/identity.h"
#include "brix/run.h"
#include "support/process.h"

namespace {

using testsupport::fileExists;
using testsupport::readFile;
using testsupport::TempDir;

TEST(MCPCommand, ArgumentsAndStartLine) {
    auto a = brix::parseMCPArgs({"--root", "/a", "--root=", "--root=-x", "--no-client-roots", "--root", "--x"});
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.value().roots, (std::vector<std::string>{"/a", "", "-x", "--x"}));
    EXPECT_TRUE(a.value().noClientRoots);

    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{"--root"}, 2, "brix: a --root után meg kell adni a mappát\nSúgó: brix help\n"},
        {{"--ROOT", "x"},
         2,
         "brix: ismeretlen mcp-argumentum: --ROOT (csak --root DIR, --no-client-roots)\nSúgó: brix help\n"},
        {{"--root="}, 1, "brix: üres --root\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        std::vector<std::string> args = {"mcp"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(brix::run(args, out, err), c.code);
        EXPECT_EQ(err.str(), c.err);
        EXPECT_EQ(out.str(), "");
    }

    TempDir d1, d2;
    auto r = roots::New({d1.path(), d2.path()});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(brix::startLine(r.value(), true), "brix 0.5.3 mcp – írási gyökerek: " + d1.path() + ", " + d2.path() +
                                                    "; a kliens mappáit NEM kérjük el (--no-client-roots)\n");
    EXPECT_EQ(brix::startLine(roots::Roots(), false),
              "brix 0.5.3 mcp – írási gyökerek: (nincs megadva: az MCP-mód csak olvas; írás a --root DIR kapcsolóval "
              "vagy a kliens által megadott mappákkal engedélyezhető); a kliens mappáit is elkérjük\n");
}

TEST(Catalogue, TenToolsWithHintsAndSchemas) {
    roots::Roots none;
    brix::handlers h(none, false);
    auto specs = brix::catalogue(h);
    std::vector<std::string> names;
    for (const auto& s : specs) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"list", "get", "set", "unset", "append", "insert", "yaml_list",
                                               "yaml_get", "yaml_set", "yaml_unset"}));
    for (const auto& s : specs) {
        auto t = brix::newTool(s);
        ASSERT_TRUE(t.annotations);
        const bool ro = s.name.ends_with("list") || s.name.ends_with("get");
        EXPECT_EQ(*t.annotations->readOnlyHint, ro) << s.name;
        EXPECT_EQ(*t.annotations->destructiveHint, !ro) << s.name;
        EXPECT_EQ(*t.annotations->idempotentHint, s.name != "append" && s.name != "insert") << s.name;
        EXPECT_FALSE(*t.annotations->openWorldHint);
        EXPECT_FALSE(t.annotations->title);
        EXPECT_TRUE(t.title.empty());
        EXPECT_EQ(t.inputSchema["type"], "object");
    }
    auto insert = brix::newTool(specs[5]);
    EXPECT_EQ(insert.inputSchema["required"].dump(), R"(["file","key","index","value"])");
    std::vector<std::string> props;
    for (auto it = insert.inputSchema["properties"].begin(); it != insert.inputSchema["properties"].end(); ++it)
        props.push_back(it.key());
    EXPECT_EQ(props, (std::vector<std::string>{"file", "key", "index", "value", "type", "json", "format", "dry_run",
                                               "no_backup"}));
    EXPECT_EQ(insert.inputSchema["properties"]["index"]["type"], "number");
    EXPECT_EQ(insert.inputSchema["properties"]["type"]["enum"].dump(), R"(["str","int","float","bool"])");
    EXPECT_EQ(specs[8].desc, "Elavult, használd: set. " + specs[2].desc);
}

TEST(Identity, IconAndInstructions) {
    auto id = brix::ServerIdentity();
    EXPECT_EQ(id.name, "brix");
    EXPECT_EQ(id.version, "0.5.3");
    EXPECT_EQ(id.title, "Nuvo brix");
    ASSERT_EQ(id.icons.size(), 1u);
    EXPECT_EQ(id.icons[0].src, "data:image/svg+xml;base64," + brix::Base64(brix::IconSVG()));
    EXPECT_EQ(id.icons[0].sizes, std::vector<std::string>{"any"});
    EXPECT_EQ(brix::Base64("brix"), "YnJpeA==");
    EXPECT_EQ(brix::Base64("br"), "YnI=");
    EXPECT_EQ(brix::Base64("bri"), "YnJp");
    const std::string svg = brix::IconSVG();
    EXPECT_EQ(svg.find("<text"), std::string::npos);  // paths, not fonts
    for (const char* colour : {"#1E293B", "#38BDF8", "#F8FAFC", "#F59E0B"}) EXPECT_NE(svg.find(colour), std::string::npos);

    const std::string text = brix::Instructions();
    size_t paragraphs = 1;
    for (size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at + 2)) ++paragraphs;
    EXPECT_EQ(paragraphs, 10u);
    EXPECT_TRUE(text.starts_with("Ez a szerver kommentmegőrző"));
}

TEST(Arguments, ReadersOfTheCall) {
    const mcp::Json args = mcp::Json::parse(R"({"s": "x", "n": 1, "t": true, "ts": "TRUE", "one": "1", "f": false})");
    EXPECT_EQ(brix::textArg(args, "s"), "x");
    EXPECT_EQ(brix::textArg(args, "n"), "");
    EXPECT_EQ(brix::textArg(args, "missing"), "");
    EXPECT_TRUE(brix::flag(args, "t"));
    EXPECT_TRUE(brix::flag(args, "ts"));
    EXPECT_TRUE(brix::flag(args, "one"));
    EXPECT_FALSE(brix::flag(args, "n"));
    EXPECT_FALSE(brix::flag(args, "f"));
    EXPECT_FALSE(brix::flag(args, "s"));

    struct Index {
        const char* json;
        int64_t want;  // -1: invalid, -2: missing
    } idx[] = {
        {R"({"i": "3"})", 3},   {R"({"i": 3})", 3},          {R"({"i": 3.0})", 3},       {R"({"i": " 0 "})", 0},
        {R"({"i": "03"})", -1}, {R"({"i": -1})", -1},        {R"({"i": 2.5})", -1},      {R"({"i": 2147483648})", -1},
        {R"({"i": true})", -1}, {R"({"i": {}})", -1},        {R"({"i": 2147483647})", 2147483647},
        {R"({})", -2},          {R"({"i": null})", -2},
    };
    for (const auto& c : idx) {
        auto r = brix::indexArg(mcp::Json::parse(c.json), "i");
        if (c.want >= 0) {
            ASSERT_TRUE(r.ok()) << c.json;
            EXPECT_EQ(r.value(), c.want);
        } else if (c.want == -1) {
            EXPECT_EQ(r.error().text(), "az i paraméter nemnegatív egész szám legyen (0-tól; a lista hosszával a végére fűz)")
                << c.json;
        } else {
            EXPECT_EQ(r.error().text(),
                      "az i paraméter kötelező: a beszúrás helye, nemnegatív egész szám (0-tól; a lista hosszával a "
                      "végére fűz)")
                << c.json;
        }
    }
}

// One root with files; tools called as the server would call them.
class Tools : public ::testing::Test {
protected:
    TempDir tmp;
    std::string root = testsupport::realPath(tmp.path()) + "/root";
    roots::Roots r;
    brix::handlers h{r, true};

    void SetUp() override {
        tmp.write("root/keep", "");
        auto made = roots::New({root});
        ASSERT_TRUE(made.ok());
        r = made.value();
    }
    std::string file(const std::string& name, const std::string& content) {
        return tmp.write("root/" + name, content);
    }
    mcp::ToolResult call(mcp::ToolOutcome (brix::handlers::*m)(const mcp::CallRequest&), const std::string& json) {
        mcp::CallRequest req;
        req.arguments = mcp::Json::parse(json);
        auto out = (h.*m)(req);
        EXPECT_TRUE(std::holds_alternative<mcp::ToolResult>(out));
        return std::get<mcp::ToolResult>(out);
    }
    static std::string q(const std::string& s) { return mcp::Json(s).dump(); }
};

TEST_F(Tools, ListAndGet) {
    const std::string ini = file("a.ini", "[db]\npassword=pw1\nhost=h\n");
    const std::string yaml = file("e.yaml", "");
    const std::string sec = file("s.yaml", "creds:\n  token: tk1\n  user: u\n  empty_secret: ''\nport: 1\n");
    auto l = call(&brix::handlers::list, "{\"file\": " + q(ini) + "}");
    EXPECT_FALSE(l.isError);
    EXPECT_EQ(l.text, "kódolás: windows-1250\ndb.password  ***  2. sor\ndb.host      h    3. sor\n");
    EXPECT_EQ(call(&brix::handlers::list, "{\"file\": " + q(yaml) + "}").text, "(nincs érték)");
    EXPECT_EQ(call(&brix::handlers::list, "{\"file\": " + q(sec) + ", \"prefix\": \"user\"}").text,
              "creds.user  u  3. sor\n");
    const std::string twice = file("t.yaml", "a:\n  user: 1\nb:\n  user: 2\n");
    auto badPrefix = call(&brix::handlers::list, "{\"file\": " + q(twice) + ", \"prefix\": \"user\"}");
    EXPECT_TRUE(badPrefix.isError);
    EXPECT_TRUE(badPrefix.text.starts_with(twice + ": ")) << badPrefix.text;

    EXPECT_EQ(call(&brix::handlers::get, "{\"file\": " + q(sec) + ", \"key\": \"token\"}").text,
              "creds.token = *** (2. sor, !!str)");
    EXPECT_EQ(call(&brix::handlers::get, "{\"file\": " + q(sec) + ", \"key\": \"creds.empty_secret\"}").text,
              "creds.empty_secret =  (4. sor, !!str)");
    EXPECT_EQ(call(&brix::handlers::get, "{\"file\": " + q(sec) + ", \"key\": \"port\"}").text, "port = 1 (5. sor, !!int)");
    auto section = call(&brix::handlers::get, "{\"file\": " + q(sec) + ", \"key\": \"creds\"}");
    EXPECT_EQ(section.text.find("tk1"), std::string::npos);
    EXPECT_TRUE(section.text.starts_with("creds.token         ***  2. sor\n")) << section.text;

    auto missing = call(&brix::handlers::get, "{\"file\": \" \", \"key\": \"a\"}");
    EXPECT_TRUE(missing.isError);
    EXPECT_EQ(missing.text, "a file paraméter kötelező");
    auto gone = call(&brix::handlers::get, "{\"file\": " + q(root + "/nincs.yaml") + ", \"key\": \"a\"}");
    EXPECT_EQ(gone.text, root + "/nincs.yaml: a fájl nem létezik");
}

TEST_F(Tools, WritesFollowThePolicy) {
    const std::string a = file("a.yaml", "port: 1\n");
    // A dry run needs no root and may look at denied files.
    roots::Roots none;
    brix::handlers ro(none, true);
    tmp.write("out/.claude/settings.json", "{\"x\": 1}\n");
    const std::string denied = tmp.file("out/.claude/settings.json");
    mcp::CallRequest req;
    req.arguments = {{"file", denied}, {"key", "x"}, {"value", 2}, {"dry_run", true}};
    auto dry = std::get<mcp::ToolResult>(ro.set(req));
    EXPECT_FALSE(dry.isError) << dry.text;
    EXPECT_EQ(dry.text, "x: 1 → 2 (1. sor) – próba, nem írtam ki\n-1: {\"x\": 1}\n+1: {\"x\": 2}\n");
    req.arguments.erase("dry_run");
    auto refused = std::get<mcp::ToolResult>(ro.set(req));
    EXPECT_TRUE(refused.isError);
    EXPECT_TRUE(refused.text.starts_with("írás nem engedélyezett: nincs írási gyökér")) << refused.text;
    EXPECT_EQ(readFile(denied), "{\"x\": 1}\n");

    auto wrongFormat = call(&brix::handlers::set, "{\"file\": " + q(a) + ", \"key\": \"port\", \"value\": 2, "
                                                  "\"format\": \"json\"}");
    EXPECT_EQ(wrongFormat.text, a + ": a format (json) eltér a fájl (vagy a link célja) kiterjesztésének "
                                    "formátumától; írni csak a kiterjesztés szerinti formátumban lehet (olvasni és "
                                    "dry_run-nal próbálni a format-tal is)");
    auto ok = call(&brix::handlers::set, "{\"file\": " + q(a) + ", \"key\": \"port\", \"value\": 8080, "
                                         "\"format\": \"YML\"}");
    EXPECT_FALSE(ok.isError) << ok.text;
    EXPECT_EQ(ok.text, "port: 1 → 8080 (1. sor)");
    EXPECT_EQ(readFile(a), "port: 8080\n");
    EXPECT_EQ(readFile(a + ".bak"), "port: 1\n");

    auto outside = call(&brix::handlers::set, "{\"file\": " + q(tmp.write("elsewhere.yaml", "a: 1\n")) +
                                                  ", \"key\": \"a\", \"value\": 2}");
    EXPECT_TRUE(outside.isError);
    EXPECT_NE(outside.text.find("nincs az írási gyökerek alatt"), std::string::npos) << outside.text;
}

TEST_F(Tools, ArgumentErrorsComeFirst) {
    const std::string a = file("a.yaml", "port: 1\nl:\n  - x\n");
    struct Case {
        mcp::ToolOutcome (brix::handlers::*m)(const mcp::CallRequest&);
        std::string args;
        std::string want;
    } cases[] = {
        {&brix::handlers::set, "{\"key\": \"port\", \"type\": \"x\"}", ""},  // the type message, checked below
        {&brix::handlers::set, "{\"file\": " + q(a) + ", \"key\": \"port\"}", "a value paraméter kötelező"},
        {&brix::handlers::set, "{\"file\": " + q(a) + ", \"key\": \"port\", \"value\": {\"a\": 1}}",
         "objektum/tömb érték csak json=true mellett adható meg"},
        {&brix::handlers::set, "{\"file\": " + q(a) + ", \"key\": \"port\", \"value\": \"1\", \"json\": true, "
                               "\"type\": \"int\"}",
         "a json=true mellé nem adható meg type (a JSON-literál maga hordozza a típusát)"},
        {&brix::handlers::insert, "{\"file\": " + q(a) + ", \"key\": \"l\", \"value\": \"y\"}",
         "az index paraméter kötelező: a beszúrás helye, nemnegatív egész szám (0-tól; a lista hosszával a végére "
         "fűz)"},
        {&brix::handlers::unset, "{\"key\": \"port\"}", "a file paraméter kötelező"},
    };
    for (const auto& c : cases) {
        auto res = call(c.m, c.args);
        EXPECT_TRUE(res.isError) << c.args;
        if (!c.want.empty()) {
            EXPECT_EQ(res.text, c.want) << c.args;
        } else {
            EXPECT_NE(res.text.find("x"), std::string::npos);
            EXPECT_NE(res.text, "a value paraméter kötelező");
        }
    }
    EXPECT_EQ(readFile(a), "port: 1\nl:\n  - x\n");
    EXPECT_FALSE(fileExists(a + ".bak"));

    // "integer" is "int"; an unset of a missing key is no error.
    auto typed = call(&brix::handlers::set, "{\"file\": " + q(a) + ", \"key\": \"n\", \"value\": \"7\", \"type\": "
                                            "\"integer\", \"dry_run\": true}");
    EXPECT_FALSE(typed.isError) << typed.text;
    auto gone = call(&brix::handlers::unset, "{\"file\": " + q(a) + ", \"key\": \"nincs\"}");
    EXPECT_FALSE(gone.isError) << gone.text;
    auto inserted = call(&brix::handlers::insert, "{\"file\": " + q(a) + ", \"key\": \"l\", \"index\": \"0\", "
                                                  "\"value\": \"w\", \"no_backup\": \"1\"}");
    EXPECT_FALSE(inserted.isError) << inserted.text;
    EXPECT_EQ(readFile(a), "port: 1\nl:\n  - w\n  - x\n");
    EXPECT_FALSE(fileExists(a + ".bak"));
}

TEST_F(Tools, LinksAndBackups) {
    const std::string target = file("real.json", "{\"a\": 1}\n");
    ASSERT_EQ(::symlink(target.c_str(), (root + "/link.json").c_str()), 0);
    auto res = call(&brix::handlers::set, "{\"file\": " + q(root + "/link.json") + ", \"key\": \"a\", \"value\": 2}");
    EXPECT_FALSE(res.isError) << res.text;
    EXPECT_EQ(readFile(target), "{\"a\": 2}\n");
    EXPECT_EQ(readFile(target + ".bak"), "{\"a\": 1}\n");
    EXPECT_FALSE(fileExists(root + "/link.json.bak"));

    // A backup path that is a link blocks a save with a backup, not one without.
    ASSERT_EQ(::unlink((target + ".bak").c_str()), 0);
    ASSERT_EQ(::symlink(tmp.write("victim.txt", "v").c_str(), (target + ".bak").c_str()), 0);
    auto blocked = call(&brix::handlers::set, "{\"file\": " + q(target) + ", \"key\": \"a\", \"value\": 3}");
    EXPECT_TRUE(blocked.isError);
    EXPECT_NE(blocked.text.find("no_backup-pal másolat nélkül menthető"), std::string::npos) << blocked.text;
    auto skipped = call(&brix::handlers::set, "{\"file\": " + q(target) + ", \"key\": \"a\", \"value\": 3, "
                                              "\"no_backup\": true}");
    EXPECT_FALSE(skipped.isError) << skipped.text;
    EXPECT_EQ(readFile(target), "{\"a\": 3}\n");
    EXPECT_EQ(readFile(tmp.file("victim.txt")), "v");
}

bool isDiffLine(std::string_view line) {
    return line.size() > 1 && (line[0] == '-' || line[0] == '+') && line[1] >= '0' && line[1] <= '9';
}

// Whatever the tool, the format or the way the file spells it, a secret
// value never comes back. Listings, reads and reports decide by key name, so a
// non-secret key holding the same text shows it there; a diff hides any line
// that shows a secret value, whichever key the line holds.
TEST_F(Tools, NoResultShowsASecretValue) {
    struct Fixture {
        const char* name;
        std::string content;
        std::vector<std::string> writes;  // argument objects without "file"
        std::vector<std::string> hidden;    // held by secret keys only: never shown
        std::vector<std::string> diffOnly;  // also held by a non-secret key: never in a diff line
    } fixtures[] = {
        {"s.json",
         "{\n  \"db\": {\"password\": \"Q\\\"uo\\\\te1\", \"host\": \"h\"},\n  \"tokens\": [\"T0k3n\"],\n"
         "  \"note\": \"Q\\\"uo\\\\te1\"\n}\n",
         {R"("key": "db.password", "value": "n")", R"("key": "db.host", "value": "x")", R"("key": "note", "value": "x")",
          R"("key": "tokens", "value": "more")", R"("key": "db.password")"},
         {"T0k3n"},
         {"Q\\\"uo", "uo\\\\te1", "Q\"uo\\te1"}},
        {"s.yaml",
         "auth:\n  secret: 'it''s-S1'\n  bearer: \"t\\tB2\"\nflow: {api_key: F3k, port: 1}\nmulti:\n  password: |\n    "
         "L1ne-one\n    L1ne-two\nplain: 'it''s-S1'\nlist:\n  - a\n",
         {R"("key": "plain", "value": "x")", R"("key": "auth.secret", "value": "y")", R"("key": "auth.bearer")",
          R"("key": "list", "value": "b")", R"("key": "flow.port", "value": "2")",
          R"("key": "flow.api_key", "value": "N3w")"},
         {"B2", "F3k", "L1ne", "N3w"},
         {"it''s-S1", "it's-S1"}},
        {"s.toml", "password = \"a\\tP4\"\nnote = \"a\\tP4\"\n[secrets]\nkey = \"K5\"\n[x]\ny = 1\n",
         {R"("key": "note", "value": "x")", R"("key": "password", "value": "z")", R"("key": "x.y", "value": "2")"},
         {"K5"},
         {"P4"}},
        {"s.ini", "[Passwords]\nmail = M6ail\n[db]\npwd=\"Pw7\"\nhost = Pw7\n",
         {R"("key": "db.host", "value": "x")", R"("key": "Passwords.mail", "value": "y")", R"("key": "db.pwd")"},
         {"M6ail"},
         {"Pw7"}},
        // Reached through an alias or a merge key.
        {"a.yaml",
         "password: &pw hunter2\ncopy: *pw\nbase: &b\n  user: bob\n  api_key: K9ey\nother:\n  <<: *b\n  port: 1\n"
         "plain: x\n",
         {R"("key": "plain", "value": "y")"},
         {"hunter2", "K9ey"},
         {}},
        // The same in the second document of a file.
        {"d.yaml", "plain: x\n---\npassword: &pw S3cr\ncopy: *pw\nplain: x\n",
         {R"("key": "1.plain", "value": "y")", R"("key": "0.plain", "value": "y")"},
         {"S3cr"},
         {}},
        // Names split over two levels; multi-line values inside inline tables.
        {"n.toml",
         "api.key = \"sk-live-123\"\ndb = { password = \"\"\"hunter \\\n  tw0\"\"\", user = \"bob\" }\n"
         "cfg = { token = \"\"\"x \\\n  \\u0074w1\"\"\", user = \"al\" }\nname = \"n\"\n",
         {R"("key": "db.user", "value": "al")", R"("key": "cfg.user", "value": "bo")", R"("key": "name", "value": "m")",
          R"("key": "api.key", "value": "k")"},
         {"sk-live-123", "tw0", "\\u0074w1"},
         {}},
        // Multi-line strings written in their form, and inline tables that
        // lose and gain members, with secrets in and beside them.
        {"f.toml",
         "cfg = { token = \"\"\"\\\n  Tk1 \\\n  x\"\"\", user = \"al\" }\nnote = '''\nplain'''\n"
         "db = { password = 'Pw2', host = \"h\" }\n",
         {R"("key": "cfg.token", "value": "Nw3 and more")", R"("key": "note", "value": "n\nm")",
          R"("key": "db.api_key", "value": "Ak4")", R"("key": "cfg.user", "value": "bo")", R"("key": "db.password")"},
         {"Tk1", "Pw2", "Nw3", "Ak4"},
         {}},
        {"n.ini", "[api]\nkey=sk4\n[app]\nname=n\n",
         {R"("key": "app.name", "value": "x")", R"("key": "api.key", "value": "y")"},
         {"sk4"},
         {}},
        {"n.yaml", "api:\n  key: sk-live-5\nhost: h\n", {R"("key": "host", "value": "x")"}, {"sk-live-5"}, {}},
        // A block scalar: replaced, a key added after it, removed.
        {"p.yaml", "tls:\n  port: 443\n  private_key: |\n    -----BEGIN KEY-----\n    MIIpem1\n    -----END KEY-----\n",
         {R"("key": "tls.private_key", "value": "-----BEGIN KEY-----\nMIInew2\n-----END KEY-----\n")",
          R"("key": "tls.extra", "value": "x")", R"("key": "tls.private_key")"},
         {"MIIpem1", "MIInew2"},
         {}},
        // Passwords of URLs, also with JSON-escaped slashes.
        {"u.json",
         "{\n  \"db_url\": \"postgres://bob:Pg8pass@db.local/app\",\n  \"mirror\": \"https:\\/\\/ann:Mi9rr@m.local\\/x\",\n"
         "  \"note\": \"a\"\n}\n",
         {R"("key": "db_url", "value": "postgres://bob:Nw10@db/app")", R"("key": "mirror", "value": "x")",
          R"("key": "note", "value": "b")"},
         {"Pg8pass", "Mi9rr", "Nw10"},
         {}},
    };
    auto check = [](const mcp::ToolResult& res, const Fixture& f) {
        for (const auto& s : f.hidden) EXPECT_EQ(res.text.find(s), std::string::npos) << s << " in:\n" << res.text;
        std::istringstream lines(res.text);
        for (std::string line; std::getline(lines, line);) {
            if (!isDiffLine(line)) continue;
            for (const auto& s : f.diffOnly) EXPECT_EQ(line.find(s), std::string::npos) << s << " in:\n" << res.text;
        }
    };
    for (const auto& f : fixtures) {
        SCOPED_TRACE(f.name);
        const std::string path = file(f.name, f.content);
        auto tool = [](const std::string& w) {
            bool isUnset = w.find("\"value\"") == std::string::npos;
            bool isList = w.find("\"tokens\"") != std::string::npos || w.find("\"list\"") != std::string::npos;
            return isUnset ? &brix::handlers::unset : isList ? &brix::handlers::append : &brix::handlers::set;
        };
        check(call(&brix::handlers::list, "{\"file\": " + q(path) + "}"), f);
        for (const char* key : {"db", "db.password", "tokens", "tokens.0", "auth", "flow", "multi", "password",
                                "secrets", "Passwords", "db.pwd", "auth.bearer", "multi.password", "copy", "other",
                                "api", "api.key", "cfg", "db_url", "mirror"})
            check(call(&brix::handlers::get, "{\"file\": " + q(path) + ", \"key\": " + q(key) + "}"), f);
        size_t diffs = 0;
        for (const auto& w : f.writes) {
            auto res = call(tool(w), "{\"file\": " + q(path) + ", " + w + ", \"dry_run\": true}");
            EXPECT_FALSE(res.isError) << w << ": " << res.text;
            diffs += res.text.find("\n-") != std::string::npos || res.text.find("\n+") != std::string::npos;
            check(res, f);
        }
        EXPECT_GT(diffs, 0u);  // the diffs were shown, with their secret lines hidden
        // Real writes report no secret either.
        for (const auto& w : f.writes) check(call(tool(w), "{\"file\": " + q(path) + ", " + w + ", \"no_backup\": true}"), f);
    }
}

// What stays readable around a hidden value, and the command line, which
// shows everything.
TEST_F(Tools, HiddenValuesKeepTheirSurroundings) {
    const std::string alias = file("al.yaml", "password: &pw hunter2\ncopy: *pw\n");
    EXPECT_EQ(call(&brix::handlers::list, "{\"file\": " + q(alias) + "}").text,
              "password  ***  1. sor\ncopy      ***  2. sor\n");
    EXPECT_EQ(call(&brix::handlers::get, "{\"file\": " + q(alias) + ", \"key\": \"copy\"}").text,
              "copy = *** (2. sor, !!str)");
    // Each document of a file is addressed by its index.
    const std::string docs = file("docs.yaml", "name: a\n---\npassword: &pw hunter2\ncopy: *pw\n");
    EXPECT_EQ(call(&brix::handlers::list, "{\"file\": " + q(docs) + "}").text,
              "0.name      a    1. sor\n1.password  ***  3. sor\n1.copy      ***  4. sor\n");

    const std::string url = file("url.json", "{\"db_url\": \"postgres://bob:hunter2@db.local/app\"}\n");
    EXPECT_EQ(call(&brix::handlers::list, "{\"file\": " + q(url) + "}").text,
              "db_url  postgres://bob:***@db.local/app  1. sor\n");
    EXPECT_EQ(call(&brix::handlers::set, "{\"file\": " + q(url) +
                                             ", \"key\": \"db_url\", \"value\": \"postgres://bob:n3w@db/app\", "
                                             "\"dry_run\": true}")
                  .text,
              "db_url: postgres://bob:***@db.local/app → postgres://bob:***@db/app (1. sor) – próba, nem írtam ki\n"
              "-1: {\"db_url\": \"postgres://bob:***@db.local/app\"}\n+1: {\"db_url\": \"postgres://bob:***@db/app\"}\n");

    const std::string multi = file("m.toml", "db = { password = \"\"\"hunter \\\n  two\"\"\", user = \"bob\" }\n");
    EXPECT_EQ(call(&brix::handlers::set, "{\"file\": " + q(multi) + ", \"key\": \"db.user\", \"value\": \"al\", "
                                                                     "\"dry_run\": true}")
                  .text,
              "db.user: bob → al (2. sor) – próba, nem írtam ki\n"
              "-2: (titkos értéket tartalmazó sor – rejtve)\n+2: (titkos értéket tartalmazó sor – rejtve)\n");

    std::ostringstream out, err;
    EXPECT_EQ(brix::run({alias, "list"}, out, err), 0);
    EXPECT_EQ(out.str(), "password  hunter2  1. sor\ncopy      hunter2  2. sor\n");
    std::ostringstream out2;
    EXPECT_EQ(brix::run({url, "set", "db_url", "postgres://bob:n3w@db/app", "--dry-run"}, out2, err), 0);
    EXPECT_NE(out2.str().find("postgres://bob:hunter2@db.local/app → postgres://bob:n3w@db/app"), std::string::npos)
        << out2.str();
}

}  // namespace
