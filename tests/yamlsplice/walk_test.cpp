// Reading a document: the listing with list elements and alias expansions,
// the marks on leaves reached through aliases of secret nodes, lookup, the
// list length, and the guard against alias bombs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "yamlsplice/navigate.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {
namespace {

Document parsed(const std::string& text) {
    auto d = Document::Parse(text);
    EXPECT_TRUE(d.ok()) << d.error().text();
    return std::move(d).value();
}

// path=value@line for each leaf.
std::vector<std::string> listing(const std::string& text) {
    auto leaves = parsed(text).Leaves();
    EXPECT_TRUE(leaves.ok()) << leaves.error().text();
    std::vector<std::string> out;
    if (!leaves.ok()) return out;
    for (const auto& l : leaves.value()) out.push_back(joinPath(l.Path) + "=" + l.Value + "@" + std::to_string(l.Line));
    return out;
}

// The paths of the leaves marked AliasOfSecret.
std::vector<std::string> marked(const std::string& text, const SecretTest& secret) {
    auto leaves = parsed(text).Leaves(secret);
    EXPECT_TRUE(leaves.ok()) << leaves.error().text();
    std::vector<std::string> out;
    if (!leaves.ok()) return out;
    for (const auto& l : leaves.value())
        if (l.AliasOfSecret) out.push_back(joinPath(l.Path));
    return out;
}

bool endsInPw(const Path& p) { return !p.empty() && p.back() == "pw"; }

// Doubling aliases: level n lists 2^(n+1) leaves.
std::string doubling(int levels) {
    std::string doc = "a0: &a0 [x, y]\n";
    for (int i = 1; i <= levels; ++i)
        doc += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [*a" + std::to_string(i - 1) + ", *a" +
               std::to_string(i - 1) + "]\n";
    return doc;
}

TEST(Walk, ListsListElementsFlowMapsAndAliases) {
    EXPECT_EQ(listing("a: {x: 1}\nlist:\n  - 1\n  - 2\nbase: &b {y: 3}\nother: *b\nempty:\n"),
              (std::vector<std::string>{"a.x=1@1", "list.0=1@3", "list.1=2@4", "base.y=3@5", "other.y=3@5",
                                        "empty=@7"}));
    // A merge key is listed as a key whose value is the alias.
    EXPECT_EQ(listing("base: &b\n  t: 1\nsvc:\n  <<: *b\n  u: 2\n"),
              (std::vector<std::string>{"base.t=1@2", "svc.<<.t=1@2", "svc.u=2@5"}));
    EXPECT_EQ(listing(""), std::vector<std::string>{});
}

TEST(Walk, TagsAndValueEnds) {
    const std::string doc =
        "lit: |\n  a\n  b\n"           // 1-3
        "fold: >-\n  c\n\n# x\n"       // 4-7: a trailing blank line counts too
        "plain: d\n  e\n"              // 8-9
        "quoted: \"f \\\n  g\"\n"      // 10-11
        "flow: {k: 'h\n  i', m: j}\n"  // 12-13
        "below:\n  k\n"                // 14-15
        "one: l\n"                     // 16
        "n: &n 5\n"                    // 17
        "alias: *n\n"                  // 18: the value stands elsewhere
        "nil:\n";                      // 19
    auto leaves = parsed(doc).Leaves();
    ASSERT_TRUE(leaves.ok()) << leaves.error().text();
    std::vector<std::string> got;
    for (const auto& l : leaves.value())
        got.push_back(joinPath(l.Path) + "@" + std::to_string(l.Line) + "-" + std::to_string(l.EndLine) + " " + l.Tag);
    EXPECT_EQ(got, (std::vector<std::string>{"lit@1-3 !!str", "fold@4-6 !!str", "plain@8-9 !!str", "quoted@10-11 !!str",
                                             "flow.k@12-13 !!str", "flow.m@13-0 !!str", "below@14-15 !!str",
                                             "one@16-0 !!str", "n@17-0 !!int", "alias@18-0 !!int", "nil@19-0 !!null"}));
}

// Which leaves an alias marks as secret, with "a key named pw" as the test.
TEST(Walk, AliasesOfSecretNodes) {
    struct Case {
        const char* text;
        std::vector<std::string> marked;
    };
    const Case cases[] = {
        // The anchored node's own path is secret.
        {"pw: &p m\nalias: *p\n", {"alias"}},
        // It gives a secret leaf: every leaf of the expansion is marked.
        {"db: &d {pw: x, host: h}\ncopy: *d\n", {"copy.pw", "copy.host"}},
        {"base: &b\n  pw: s\n  t: 1\nsvc:\n  <<: *b\n", {"svc.<<.pw", "svc.<<.t"}},
        // Nothing secret about it.
        {"db: &d {host: h}\ncopy: *d\n", {}},
        // A node that gives a leaf secret only by the mark is secret too.
        {"pw: &p 1\nw: &w {in: *p}\nuse: *w\n", {"w.in", "use.in"}},
        // An anchored node under a repeated key was never seen where it stands.
        {"k: &h {a: 1}\nk: 2\nuse: *h\n", {"use.a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(marked(c.text, endsInPw), c.marked) << c.text;
    // Without a test nothing is marked.
    EXPECT_EQ(marked("pw: &p m\nalias: *p\n", {}), std::vector<std::string>{});
}

TEST(Walk, DuplicateKeysAreLeftOutAndRefusedOnLookup) {
    const Document d = parsed("k: 1\nm:\n  a: 1\n  a: 2\n  l: [1]\n  l: [2]\n\"x.y\":\n  b: 1\n  b: 2\n");
    auto leaves = d.Leaves();
    ASSERT_TRUE(leaves.ok());
    ASSERT_EQ(leaves.value().size(), 1u);
    EXPECT_EQ(leaves.value()[0].Path, (Path{"k"}));
    auto dup = d.Lookup({"m", "a"});
    ASSERT_FALSE(dup.ok());
    EXPECT_EQ(dup.error().text(), "duplikált kulcs: m.a kétszer szerepel (3. és 4. sor)");
    EXPECT_TRUE(errs::Is(dup.error(), ErrDuplicate));
    // The key is named as a user writes it.
    auto quoted = d.Lookup({"x.y", "b", "c"});
    ASSERT_FALSE(quoted.ok());
    EXPECT_EQ(quoted.error().text(), "duplikált kulcs: \"x.y\".b kétszer szerepel (8. és 9. sor)");
    EXPECT_EQ(d.Len({"m", "l"}), -1);
}

TEST(Walk, LookupKindsLinesAndLengths) {
    const Document d = parsed("base: &b\n  x: 1\nother: *b\nl:\n  - a\n  - b\ns: text\nls: &ls [1, 2, 3]\n"
                              "lc: *ls\n");
    struct Case {
        Path path;
        Kind kind;
        int64_t line;
        std::string value;
        std::string tag;
        bool viaAlias;
    };
    const Case cases[] = {
        {{"other", "x"}, KindScalar, 2, "1", "!!int", true},
        {{"other"}, KindMap, 3, "", "", true},
        {{"base", "x"}, KindScalar, 2, "1", "!!int", false},
        {{"l"}, KindSeq, 4, "", "", false},
        {{"l", "1"}, KindScalar, 6, "b", "!!str", false},
        {{"lc", "2"}, KindScalar, 8, "3", "!!int", true},
        {{}, KindMap, 0, "", "", false},
        {{"l", "01"}, KindNone, 0, "", "", false},
        {{"l", "2"}, KindNone, 0, "", "", false},
        {{"s", "x"}, KindNone, 0, "", "", false},
        {{"missing"}, KindNone, 0, "", "", false},
    };
    for (const auto& c : cases) {
        auto f = d.Lookup(c.path);
        ASSERT_TRUE(f.ok()) << joinPath(c.path);
        EXPECT_EQ(f.value().Kind, c.kind) << joinPath(c.path);
        EXPECT_EQ(f.value().Line, c.line) << joinPath(c.path);
        EXPECT_EQ(f.value().Value, c.value) << joinPath(c.path);
        EXPECT_EQ(f.value().ViaAlias, c.viaAlias) << joinPath(c.path);
        EXPECT_EQ(f.value().Tag, c.tag) << joinPath(c.path);
    }
    EXPECT_EQ(d.Len({"l"}), 2);
    EXPECT_EQ(d.Len({"lc"}), 3);
    EXPECT_EQ(d.Len({"base"}), -1);
    EXPECT_EQ(d.Len({"s"}), -1);
    EXPECT_EQ(d.Len({"missing"}), -1);
    EXPECT_EQ(parsed("").Len({"l"}), -1);
    EXPECT_EQ(parsed("").Lookup({"l"}).value().Kind, KindNone);
}

// A lookup on many paths of one mapping indexes its members; the answers stay
// those of a scan, the first occurrence and a repeated key included.
TEST(Walk, RepeatedLookupsAgreeWithTheFirst) {
    std::string text = "m:\n";
    for (int i = 0; i < 20; ++i) text += "  k" + std::to_string(i) + ": " + std::to_string(i) + "\n";
    text += "  k3: again\n";
    const Document d = parsed(text);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 20; ++i) {
            auto f = d.Lookup({"m", "k" + std::to_string(i)});
            if (i == 3) {
                ASSERT_FALSE(f.ok());
                EXPECT_EQ(f.error().text(), "duplikált kulcs: m.k3 kétszer szerepel (5. és 22. sor)");
                continue;
            }
            ASSERT_TRUE(f.ok()) << f.error().text();
            EXPECT_EQ(f.value().Value, std::to_string(i));
            EXPECT_EQ(f.value().Line, i + 2);
        }
        EXPECT_EQ(d.Lookup({"m", "none"}).value().Kind, KindNone);
    }
}

// The document an edit hands back answers from what the proof saw, and from
// a whole parse for any other path.
TEST(Walk, TheResultOfAnEditAnswersLikeAFreshParse) {
    const std::string text = "a:\n  b: 1\nl:\n  - x\n  - y\nr: &r {z: 1}\nc: *r\n";
    auto set = parsed(text).Set({"a", "b"}, 2);
    ASSERT_TRUE(set.ok()) << set.error().text();
    auto ins = parsed(text).Insert({"l"}, 0, true, "w");
    ASSERT_TRUE(ins.ok()) << ins.error().text();
    for (const Document& edited : {set.value().result, ins.value().result}) {
        const Document fresh = parsed(std::string(edited.content()));
        for (const Path& p : {Path{"a", "b"}, Path{"l"}, Path{"l", "2"}, Path{"c", "z"}, Path{"nope"}}) {
            auto got = edited.Lookup(p);
            auto want = fresh.Lookup(p);
            ASSERT_TRUE(got.ok() && want.ok()) << joinPath(p);
            EXPECT_EQ(got.value().Kind, want.value().Kind) << joinPath(p);
            EXPECT_EQ(got.value().Value, want.value().Value) << joinPath(p);
            EXPECT_EQ(got.value().Tag, want.value().Tag) << joinPath(p);
            EXPECT_EQ(got.value().Line, want.value().Line) << joinPath(p);
            EXPECT_EQ(edited.Len(p), fresh.Len(p)) << joinPath(p);
        }
        EXPECT_EQ(edited.Leaves().value().size(), fresh.Leaves().value().size());
    }
    EXPECT_EQ(ins.value().result.Len({"l"}), 3);
}

TEST(Walk, AliasBombIsRefused) {
    auto leaves = parsed(doubling(20)).Leaves();
    ASSERT_FALSE(leaves.ok());
    EXPECT_TRUE(errs::Is(leaves.error(), ErrAliasBomb));
    EXPECT_EQ(leaves.error().text(), "hibás YAML: túl sok alias-kifejtés (alias-bomba?)");
    // A lookup of one path stays cheap.
    auto one = parsed(doubling(20)).Lookup({"a20", "1", "1", "1", "0"});
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one.value().Kind, KindSeq);
}

TEST(Walk, ModestAliasUseIsListed) {
    auto leaves = parsed(doubling(5)).Leaves();
    ASSERT_TRUE(leaves.ok()) << leaves.error().text();
    // 2 + 4 + 8 + ... + 64 leaves.
    EXPECT_EQ(leaves.value().size(), 126u);
    EXPECT_EQ(joinPath(leaves.value().back().Path), "a5.1.1.1.1.1.1");
}

}  // namespace
}  // namespace yamlsplice
