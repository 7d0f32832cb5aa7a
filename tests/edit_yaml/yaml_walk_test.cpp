// The edit core's reading of YAML: listing with list elements and aliases,
// lookup, the list length, and the guard against alias bombs.
#include <gtest/gtest.h>

#include "edit/backend.h"
#include "edit/errors.h"
#include "edit/yaml_walk.h"
#include "yamlsplice/yamlsplice.h"

namespace {

using edit::Entry;
using edit::KeyPath;

// Renders each entry as path=value@line, so one vector comparison checks order, values and lines
// together. The entry for x in "a: {x: 1}" becomes "a.x=1@1".
std::vector<std::string> keysOf(const std::vector<Entry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(edit::JoinKey(e.Path) + "=" + e.Value + "@" + std::to_string(e.Line));
    return out;
}

TEST(YamlWalk, ListsListElementsFlowMapsAndAliases) {
    auto b = edit::newYAMLBackend();
    auto leaves = b->Leaves("a: {x: 1}\nlist:\n  - 1\n  - 2\nbase: &b {y: 3}\nother: *b\nempty:\n");
    ASSERT_TRUE(leaves.ok()) << leaves.error().text();
    EXPECT_EQ(keysOf(leaves.value()), (std::vector<std::string>{"a.x=1@1", "list.0=1@3", "list.1=2@4", "base.y=3@5",
                                                                 "other.y=3@5", "empty=@7"}));
    // "empty:" has no value text, so its rendering "empty=@7" looks the same as that of an empty
    // string. The tag is what tells a null apart.
    EXPECT_EQ(leaves.value().back().Tag, "!!null");
}

// One document read three ways. Leaves still succeeds but leaves out both copies of m.a, Lookup
// refuses the path with an error that names both lines, and walkNode answers with a null pointer.
TEST(YamlWalk, DuplicateKeysAreLeftOutAndRefusedOnLookup) {
    auto b = edit::newYAMLBackend();
    const std::string doc = "k: 1\nm:\n  a: 1\n  a: 2\n";
    auto leaves = b->Leaves(doc);
    ASSERT_TRUE(leaves.ok()) << leaves.error().text();
    EXPECT_EQ(keysOf(leaves.value()), (std::vector<std::string>{"k=1@1"}));
    auto n = b->Lookup(doc, {"m", "a"});
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().text(), "duplikált kulcs: m.a kétszer szerepel (3. és 4. sor)");
    EXPECT_TRUE(errs::Is(n.error(), edit::ErrDuplicate));
    // Parsing accepts the repeated key, so the refusal above comes from looking up the path and
    // not from reading the document.
    auto parsed = yamlsplice::Document::Parse(doc);
    ASSERT_TRUE(parsed.ok());
    // A caller of walkNode sees only nullptr here, without the reason that Lookup gives for the
    // same path.
    EXPECT_EQ(edit::walkNode(parsed.value().root(), {"m", "a"}), nullptr);
}

TEST(YamlWalk, LookupKindsAndLines) {
    auto b = edit::newYAMLBackend();
    const std::string doc = "base: &b\n  x: 1\nother: *b\nl:\n  - a\n  - b\ns: text\n";
    struct Case {
        KeyPath path;
        edit::Kind kind;
        int line;
        std::string value;
    };
    const Case cases[] = {
        {{"other", "x"}, edit::KindScalar, 2, "1"},
        {{"other"}, edit::KindMap, 3, ""},
        {{"l"}, edit::KindSeq, 4, ""},
        {{"l", "1"}, edit::KindScalar, 6, "b"},
        {{"l", "01"}, edit::KindNone, 0, ""},
        {{"l", "2"}, edit::KindNone, 0, ""},
        {{"s", "x"}, edit::KindNone, 0, ""},
        {{"missing"}, edit::KindNone, 0, ""},
    };
    for (const auto& c : cases) {
        auto n = b->Lookup(doc, c.path);
        ASSERT_TRUE(n.ok()) << edit::JoinKey(c.path);
        EXPECT_EQ(n.value().Kind, c.kind) << edit::JoinKey(c.path);
        EXPECT_EQ(n.value().Line, c.line) << edit::JoinKey(c.path);
        EXPECT_EQ(n.value().Value, c.value) << edit::JoinKey(c.path);
    }
    EXPECT_TRUE(b->listElements());
    EXPECT_EQ(b->seqLen(doc, {"l"}), 2);
    // -1 means the path holds something other than a list, here a map and then a scalar, which
    // keeps it distinct from a real length.
    EXPECT_EQ(b->seqLen(doc, {"base"}), -1);
    EXPECT_EQ(b->seqLen(doc, {"s"}), -1);
    EXPECT_EQ(b->seqLen("l:\n  - 1\n", {"l"}), 1);
}

TEST(YamlWalk, AliasBombIsRefused) {
    // Each level doubles the visits: 2^20 leaves would be listed.
    std::string doc = "a0: &a0 [x, y]\n";
    // Each level names the one below twice, so the expanded leaf count doubles per line while the
    // text grows by just one short line: a0 has 2 leaves, a1 has 4, a2 has 8.
    for (int i = 1; i <= 20; ++i)
        doc += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [*a" + std::to_string(i - 1) + ", *a" +
               std::to_string(i - 1) + "]\n";
    // Parsing must succeed, because the aliases are not yet expanded here. The guard acts when
    // yamlEntries walks them.
    auto parsed = yamlsplice::Document::Parse(doc);
    ASSERT_TRUE(parsed.ok()) << parsed.error().text();
    auto entries = edit::yamlEntries(parsed.value().root());
    ASSERT_FALSE(entries.ok());
    EXPECT_TRUE(errs::Is(entries.error(), edit::ErrAliasBomb));
    EXPECT_EQ(entries.error().text(), "hibás YAML: túl sok alias-kifejtés (alias-bomba?)");
}

TEST(YamlWalk, ModestAliasUseIsListed) {
    std::string doc = "a0: &a0 [x, y]\n";
    // The same doubling shape as in the refused document, stopped at five levels, so the guard
    // must not reject aliases merely for being nested.
    for (int i = 1; i <= 5; ++i)
        doc += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [*a" + std::to_string(i - 1) + ", *a" +
               std::to_string(i - 1) + "]\n";
    auto parsed = yamlsplice::Document::Parse(doc);
    ASSERT_TRUE(parsed.ok());
    auto entries = edit::yamlEntries(parsed.value().root());
    ASSERT_TRUE(entries.ok()) << entries.error().text();
    // 2 + 4 + 8 + ... + 64 leaves.
    EXPECT_EQ(entries.value().size(), 126u);
    // The first five 1s take the second alias at each level, from a5 down to a0, and the sixth
    // picks y, the second item of a0.
    EXPECT_EQ(edit::JoinKey(entries.value().back().Path), "a5.1.1.1.1.1.1");
}

}  // namespace

namespace {

// Where each leaf's value text ends, and which leaves are reached through an
// alias of a secret.
TEST(YamlWalk, ValueEndsAndAliasesOfSecrets) {
    auto b = edit::newYAMLBackend();
    const std::string doc =
        "lit: |\n  a\n  b\n"           // 1-3
        "fold: >-\n  c\n\n# x\n"       // 4-7: a trailing blank line counts too
        "plain: d\n  e\n"              // 8-9
        "quoted: \"f \\\n  g\"\n"      // 10-11
        "flow: {k: 'h\n  i', m: j}\n"  // 12-13
        "below:\n  k\n"                // 14-15
        "one: l\n"                     // 16
        "pw: &p m\n"                   // 17
        "alias: *p\n";                 // 18
    auto leaves = b->Leaves(doc);
    ASSERT_TRUE(leaves.ok()) << leaves.error().text();
    std::vector<std::string> got;
    for (const auto& e : leaves.value())
        got.push_back(edit::JoinKey(e.Path) + "@" + std::to_string(e.Line) + "-" + std::to_string(e.EndLine) +
                      (e.AliasOfSecret ? "!" : ""));
    EXPECT_EQ(got, (std::vector<std::string>{"lit@1-3", "fold@4-6", "plain@8-9", "quoted@10-11", "flow.k@12-13",
                                             "flow.m@13-0", "below@14-15", "one@16-0", "pw@17-0", "alias@18-0!"}));
}

}  // namespace
