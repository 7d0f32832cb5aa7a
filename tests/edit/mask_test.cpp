// Secret values never show in a masked diff, whatever form the file gives them.
#include <gtest/gtest.h>

#include "docs.h"
#include "edit/mask.h"
#include "edit/resolve.h"
#include "edit/write.h"

namespace {

using edittest::doc;

struct EditCase {
    const char* name;
    const char* file;
    std::string content;
    const char* op;  // set, unset, append
    const char* key;
    const char* value;
    std::string secret;  // must not appear in any diff line
    bool changedLineShown;  // some line of the diff stays readable
};

errs::Result<edit::Result> apply(const edit::Doc& d, const EditCase& c) {
    std::string op = c.op;
    if (op == "set") return edit::Set(d, c.key, c.value, "", false);
    if (op == "unset") return edit::Unset(d, c.key);
    return edit::addElem(d, c.key, c.value, "", false, 0, true);
}

TEST(RedactedDiff, NoLineShowsASecretInAnyForm) {
    const EditCase cases[] = {
        {"JSON escaped form on another key's line", "c.json",
         "{\n  \"db\": {\"password\": \"p\\\"w\\\\x\", \"host\": \"h\"},\n  \"note\": \"p\\\"w\\\\x\"\n}\n", "set",
         "note", "plain", "p\\\"w\\\\x", true},
        {"JSON neighbour of a secret stays readable", "c.json",
         "{\n  \"password\": \"s3cr3t\",\n  \"host\": \"h\"\n}\n", "set", "host", "db.local", "s3cr3t", true},
        {"JSON html-escaped form", "c.json", "{\n  \"token\": \"a<b\",\n  \"x\": \"a\\u003cb\"\n}\n", "set", "x",
         "y", "a\\u003cb", true},
        {"TOML multi-line secret, every line", "c.toml", "password = \"\"\"\nfirst-part\nsecond-part\"\"\"\nx = 1\n",
         "unset", "password", "", "second-part", false},
        {"YAML single-quoted form", "c.yaml", "api_key: 'it''s'\nx: 'it''s'\n", "set", "x", "plain", "it''s", true},
        {"YAML double-quoted with escapes", "c.yaml", "secret: \"t\\tx\"\nnote: \"t\\x09x\"\n", "set", "note", "n",
         "t\\x09x", true},
        {"JSON inline list holding the value", "c.json",
         "{\n  \"password\": \"hunter22\",\n  \"list\": [\"hunter22\", \"b\"]\n}\n", "append", "list", "c",
         "hunter22", false},
        {"YAML neighbour stays readable", "c.yaml", "password: hunter22\nport: 1\n", "set", "port", "2", "hunter22",
         true},
        {"TOML escaped form", "c.toml", "password = \"a\\tb\"\nnote = \"a\\tb\"\n", "set", "note", "x", "a\\tb", true},
        {"TOML secret table", "c.toml", "[secrets]\nuser = \"u1\"\n[app]\nname = \"u1\"\n", "set", "app.name", "v",
         "u1", true},
        {"INI value on another key", "c.ini", "[db]\npassword=x1y\nhost=h\n", "set", "db.host", "x1y", "x1y", true},
        {"INI neighbour stays readable", "c.ini", "[db]\npassword=x1y\nhost=h\n", "set", "db.host", "h2", "x1y",
         true},
        {"a line naming a secret key", "c.yaml", "a: 1\n", "set", "api_key", "visible", "visible", false},
        {"YAML block scalar secret removed, every line", "c.yaml",
         "private_key: |\n  -----BEGIN KEY-----\n  MIIold1\n  -----END KEY-----\nhost: h\n", "unset", "private_key", "",
         "MIIold1", false},
        {"YAML block scalar secret replaced, every new line", "c.yaml",
         "private_key: |\n  -----BEGIN KEY-----\n  MIIold1\n  -----END KEY-----\nhost: h\n", "set", "private_key",
         "-----BEGIN KEY-----\nMIInew2\n-----END KEY-----\n", "MIInew2", false},
        // Every line a secret value's text stands on, whatever its spelling.
        {"TOML inline table, line continuation", "c.toml",
         "db = { password = \"\"\"hunter \\\n  two\"\"\", user = \"bob\" }\n", "set", "db.user", "al", "two", false},
        {"TOML inline table, escaped continuation line", "c.toml",
         "db = { password = \"\"\"hunter \\\n  \\u0074wo\"\"\", user = \"bob\" }\n", "set", "db.user", "al", "u0074wo",
         false},
        {"TOML literal multi-line string", "c.toml", "t = { token = '''a\nB3c''', n = 1 }\n", "set", "t.n", "2", "B3c",
         false},
        {"JSON value on the line below its key", "c.json",
         "{\n  \"password\":\n    \"\\u0073k3\", \"user\": \"bob\"\n}\n", "set", "user", "al", "u0073k3", false},
        // Aliases and split names make a value secret.
        {"YAML mapping aliased with a secret inside", "c.yaml",
         "base: &b\n  user: bob9\n  api_key: K\nother: *b\nnote: bob9\n", "set", "note", "n", "bob9", true},
        {"TOML split name", "c.toml", "api.key = \"sk1\"\nnote = \"sk1\"\n", "set", "note", "x", "sk1", true},
        // Secrets written into a multi-line string, removed from braces, added to them;
        // the other side of a changed line that holds none stays readable.
        {"TOML multi-line secret set in its form", "c.toml", "token = \"\"\"\\\n  old \\\n  text\"\"\"\nx = 1\n",
         "set", "token", "new Se2cret", "Se2cret", false},
        {"TOML inline member unset", "c.toml", "db = { password = \"Pw5\", host = \"h\" }\n", "unset", "db.password",
         "", "Pw5", true},
        {"TOML new secret key in braces", "c.toml", "db = { host = \"h\" }\n", "set", "db.password", "Pw6", "Pw6",
         true},
        {"INI split name", "c.ini", "[api]\nkey=sk2\n", "set", "api.key", "n3w", "sk2", false},
        // URL passwords: only the password is hidden, or the whole line when
        // an escape hides the URL's shape.
        {"URL password in a neighbour's line", "c.json",
         "{\"db_url\": \"postgres://bob:Pg8@h/app\", \"note\": \"a\"}\n", "set", "note", "b", "Pg8", true},
        {"URL with an escaped @", "c.json", "{\n  \"u\": \"https://bob:Pw9\\u0040h/x\", \"n\": 1\n}\n", "set", "n", "2",
         "Pw9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = doc(c.file, c.content);
        auto r = apply(d, c);
        ASSERT_TRUE(r.ok()) << r.error().text();
        auto red = edit::RedactedDiff(d, r.value());
        ASSERT_TRUE(red.ok);
        ASSERT_FALSE(red.Lines.empty());
        bool shown = false;
        for (const auto& l : red.Lines) {
            EXPECT_EQ(l.Text.find(c.secret), std::string::npos) << l.Text;
            if (l.Text != edit::kSecretLineMask) shown = true;
        }
        EXPECT_EQ(shown, c.changedLineShown);
        // Signs and line numbers stay those of the plain diff.
        auto plain = edit::DiffOf(d, r.value());
        ASSERT_EQ(plain.size(), red.Lines.size());
        for (size_t i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(plain[i].Sign, red.Lines[i].Sign);
            EXPECT_EQ(plain[i].Line, red.Lines[i].Line);
        }
    }
}

TEST(RedactedDiff, UnreadableNewContentGivesNoDiff) {
    auto d = doc("c.json", "{\"a\": 1}\n");
    auto r = edit::Set(d, "a", "2", "", false);
    ASSERT_TRUE(r.ok());
    edit::Result broken = r.value();
    broken.after = nullptr;
    broken.Out = "{\"a\": ";
    auto red = edit::RedactedDiff(d, broken);
    EXPECT_FALSE(red.ok);
    EXPECT_TRUE(red.Lines.empty());
    EXPECT_TRUE(edit::Sensitive(d, broken));
}

TEST(Sensitive, WritesThatTouchSecretValues) {
    struct Case {
        const char* file;
        std::string content;
        const char* op;
        const char* key;
        bool sensitive;
    } cases[] = {
        {"c.yaml", "db:\n  password: x\n  host: h\n", "set", "db.password", true},
        {"c.yaml", "db:\n  password: x\n  host: h\n", "set", "db.host", false},
        {"c.yaml", "creds:\n  - password: x\n", "append", "creds", true},
        {"c.json", "{\"tokens\": [\"a\"]}\n", "append", "tokens", true},
        {"c.json", "{\"tags\": [\"a\"]}\n", "append", "tags", false},
        {"c.ini", "[auth]\nSecret=1\n", "unset", "auth.secret", true},
        {"c.ini", "[api]\nkey=1\n", "set", "api.key", true},
        {"c.toml", "api.key = 1\n", "set", "api.key", true},
        {"c.toml", "api.url = 1\n", "set", "api.url", false},
    };
    for (const auto& c : cases) {
        auto d = doc(c.file, c.content);
        EditCase e{"", c.file, c.content, c.op, c.key, "v", "", false};
        auto r = apply(d, e);
        ASSERT_TRUE(r.ok()) << c.key << ": " << r.error().text();
        EXPECT_EQ(edit::Sensitive(d, r.value()), c.sensitive) << c.op << " " << c.key;
    }
    // A mapping set from a literal whose leaves include a secret key.
    auto d = doc("c.json", "{\"svc\": {}}\n");
    auto r = edit::Set(d, "svc", "{\"apiKey\": \"k\"}", "", true);
    if (r.ok()) {
        EXPECT_TRUE(edit::Sensitive(d, r.value()));
    }
}

TEST(Masking, HelpersOfTheMatcher) {
    EXPECT_EQ(edit::jsonEscaped("a\"b\\c\n\x01<>&\xE2\x80\xA8", false), "a\\\"b\\\\c\\n\\u0001<>&\\u2028");
    EXPECT_EQ(edit::jsonEscaped("<>&", true), "\\u003c\\u003e\\u0026");
    std::string out;
    EXPECT_TRUE(edit::unescapeQuoted("a\\tb\\x41\\u0151\\U0001F600\\N\\_", &out));
    EXPECT_EQ(out, "a\tbAő😀\xC2\x85\xC2\xA0");
    for (const char* bad : {"\\q", "a\\", "\\x4", "\\uD800", "\\U00110000", "\\xZZ"})
        EXPECT_FALSE(edit::unescapeQuoted(bad, &out)) << bad;
    EXPECT_TRUE(edit::secretText("  api-key: x"));
    EXPECT_TRUE(edit::secretText("# the Password"));
    EXPECT_FALSE(edit::secretText("port: 8080"));

    std::vector<edit::Entry> leaves = {{{"db", "password"}, "line one\r\nline two", 3, "!!str"},
                                       {{"db", "host"}, "h", 6, "!!str"}};
    EXPECT_EQ(edit::secretLines(leaves, 8), (std::set<editkit::LineNo>{3, 4, 5}));
    edit::secretMatcher m({&leaves});
    EXPECT_TRUE(m.match("    line two"));
    EXPECT_TRUE(m.match("x = \"line one\\r\\nline two\""));
    EXPECT_FALSE(m.match("host: h"));
}

// What the masked side shows of each leaf: the value, "***", or the value
// with its URL passwords hidden; unmasked, every value as it is.
TEST(Masking, ShownValuesPerFormat) {
    const std::string aliases =
        "password: &pw hunter2\n"
        "copy: *pw\n"
        "base: &b\n  user: bob\n  api_key: K9\n"
        "other:\n  <<: *b\n  port: 1\n"
        "plain: &p\n  user: ann\n"
        "use: *p\n"
        "tokens: &t [t1]\n"
        "again: *t\n"
        "outer: &o\n  inner: *pw\n  name: n1\n"
        "viaouter: *o\n"
        "twice: &d 1\ntwice: 2\n"
        "dup: *d\n";
    const std::string split = "api:\n  key: sk-live-123\nprivate:\n  key: pk\nhost: h\n";
    const std::string toml = "api.key = \"sk-live-123\"\n[client]\nsecret = \"c\"\nid = 1\n";
    const std::string json = "{\"api\": {\"key\": \"sk\"}, \"db_url\": \"postgres://bob:pw@db.local/app\"}";
    const struct {
        const char* file;
        std::string content;
        const char* key;
        const char* shown;
    } cases[] = {
        {"a.yaml", aliases, "copy", "***"},
        {"a.yaml", aliases, "other.<<.user", "***"},  // the anchored mapping holds a secret
        {"a.yaml", aliases, "other.<<.api_key", "***"},
        {"a.yaml", aliases, "other.port", "1"},
        {"a.yaml", aliases, "base.user", "bob"},
        {"a.yaml", aliases, "use.user", "ann"},
        {"a.yaml", aliases, "again.0", "***"},         // the anchored list's own name is secret
        {"a.yaml", aliases, "viaouter.name", "***"},  // through a node that holds an alias of a secret
        {"a.yaml", aliases, "outer.name", "n1"},
        {"a.yaml", aliases, "dup", "***"},             // where the anchor stands is unknown: hidden
        {"s.yaml", split, "api.key", "***"},
        {"s.yaml", split, "private.key", "***"},
        {"s.yaml", split, "host", "h"},
        {"s.toml", toml, "api.key", "***"},
        {"s.toml", toml, "client.id", "1"},
        {"s.ini", "[api]\nkey=sk\n[app]\nkey=k\n", "api.key", "***"},
        {"s.ini", "[api]\nkey=sk\n[app]\nkey=k\n", "app.key", "k"},
        {"s.json", json, "api.key", "***"},
        {"s.json", json, "db_url", "postgres://bob:***@db.local/app"},
        {"u.yaml", "mirror: \"https://u:pq@h\\n\"\n", "mirror", "\"https://u:***@h\\n\""},  // masked, then quoted
        {"u.yaml", "db_password: \"https://u:pq@h\"\n", "db_password", "***"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.key);
        auto d = doc(c.file, c.content);
        auto leaves = d.Leaves();
        ASSERT_TRUE(leaves.ok()) << leaves.error().text();
        const edit::Entry* leaf = nullptr;
        for (const auto& e : leaves.value())
            if (edit::JoinKey(e.Path) == c.key) leaf = &e;
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(edit::DisplayValue(*leaf, true), c.shown);
        EXPECT_EQ(edit::DisplayValue(*leaf, false), edit::Printable(leaf->Value));
        EXPECT_NE(edit::FormatEntries({*leaf}, true).find(std::string("  ") + c.shown + "  "), std::string::npos);
        // A get of the key shows the same.
        auto g = edit::Get(d, c.key);
        ASSERT_TRUE(g.ok()) << g.error().text();
        ASSERT_TRUE(g.value().Leaf);
        EXPECT_EQ(edit::DisplayValue(*g.value().Leaf, true), c.shown);
    }
}

// The lines each leaf's value text stands on, as the masking of diffs reads
// them: from the key's line to the value's last.
TEST(Masking, ValueLinesPerFormat) {
    const struct {
        const char* file;
        std::string content;
        std::vector<std::string> spans;  // key@Line-EndLine
    } cases[] = {
        {"c.json", "{\"a\":\n  \"x\", \"b\": [\n  1]}\n", {"a@1-2", "b.0@3-3"}},
        {"c.toml", "a = \"\"\"x\ny\n\"\"\"\nb = { c = '''p\nq''', d = 1 }\ne = [\n  2]\n",
         {"a@1-3", "b.c@4-5", "b.d@5-5", "e.0@7-7"}},
        {"c.ini", "[s]\nk=v\n", {"s.k@2-0"}},
        {"c.yaml", "a: |\n  x\n  y\nb: 1\n", {"a@1-3", "b@4-0"}},
    };
    for (const auto& c : cases) {
        auto d = doc(c.file, c.content);
        auto leaves = d.Leaves();
        ASSERT_TRUE(leaves.ok()) << leaves.error().text();
        std::vector<std::string> got;
        for (const auto& e : leaves.value())
            got.push_back(edit::JoinKey(e.Path) + "@" + std::to_string(e.Line) + "-" + std::to_string(e.EndLine));
        EXPECT_EQ(got, c.spans) << c.file;
    }
}

}  // namespace
