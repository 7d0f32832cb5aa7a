/*
 * Pins the model that parse builds from a text: a tree of nodes, the blocks that headers open, and
 * byte offsets into the body. Nodes refer to blocks by index, so a test finds a node by path and
 * then follows it to its block or key line. The error tests fix the message as well as the error
 * kind, because callers tell duplicates and unsupported structures apart by kind. Parsing for an
 * edit and parsing only to validate must agree on every outcome.
 */
#include <gtest/gtest.h>

#include "tomlsplice/model.h"

namespace tomlsplice {
namespace {

// A fatal ASSERT cannot be used in a function that returns a value, so a failure is recorded here
// and null is returned. Callers dereference the result at once and so must pass valid TOML.
std::unique_ptr<Doc> mustParse(std::string_view content) {
    auto d = parse(content);
    EXPECT_TRUE(d.ok()) << d.error().text();
    return d.ok() ? std::move(d).value() : nullptr;
}

// A path that is merely absent gives null without a recorded failure; only an error from the walk
// is recorded.
TNode* at(const Doc& d, const std::vector<std::string>& path) {
    Resolved r = resolve(d, path);
    EXPECT_FALSE(r.err) << r.err.text();
    return r.found;
}

// The first line break decides for the whole file, even a mixed one, and a text without any gets
// \n.
TEST(Parse, LineBreakStyleFollowsFirstLine) {
    EXPECT_EQ(mustParse("a = 1\r\nb = 2\r\n")->eol, "\r\n");
    EXPECT_EQ(mustParse("a = 1\nb = 2\r\n")->eol, "\n");
    EXPECT_EQ(mustParse("a = 1")->eol, "\n");
}

TEST(Parse, ByteOrderMarkIsSplitOff) {
    auto d = mustParse("\xEF\xBB\xBF" "a = 1\n");
    EXPECT_EQ(d->bom, "\xEF\xBB\xBF");
    EXPECT_EQ(d->body, "a = 1\n");
    // Offsets count from the body, after the three bytes of the mark: the value 1 is at 4, not at
    // 7.
    EXPECT_EQ(at(*d, {"a"})->raw0, 4u);
}

TEST(Parse, RefusesUTF16) {
    // The lengths are given because the texts contain zero bytes, at which a plain C string would
    // end.
    for (std::string_view s : {std::string_view("\xFF\xFE" "a\0", 4), std::string_view("\xFE\xFF\0a", 4)}) {
        auto d = parse(s);
        ASSERT_FALSE(d.ok());
        EXPECT_TRUE(errs::Is(d.error(), ErrUnsupported));
        EXPECT_EQ(d.error().text(), "nem támogatott TOML-forma: a fájl UTF-16 kódolású; mentsd UTF-8-ként");
    }
}

TEST(Parse, InvalidTOMLNamesTheDecodersLine) {
    auto d = parse("a = 1\nb = 2\n\n\n\n\nc = = 3\n");
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error().text(), "hibás TOML (7. sor)");
}

// Both lines are named in each message. A repeated key is reported by its full path, s.x.y, though
// the file only spells x.y under [s].
TEST(Parse, DuplicatesNameBothLines) {
    struct Case {
        const char* content;
        const char* text;
    } cases[] = {
        {"a = 1\na = 2\n", "duplikált kulcs: a kétszer szerepel (1. és 2. sor)"},
        {"[t]\nx = 1\n[t]\n", "duplikált kulcs: a(z) [t] tábla kétszer szerepel (1. és 3. sor)"},
        {"[a]\n[a.b]\n[a]\n", "duplikált kulcs: a(z) [a] tábla kétszer szerepel (1. és 3. sor)"},
        {"[s]\nx.y = 1\nx.y = 2\n", "duplikált kulcs: s.x.y kétszer szerepel (2. és 3. sor)"},
    };
    for (const Case& c : cases) {
        auto d = parse(c.content);
        ASSERT_FALSE(d.ok()) << c.content;
        EXPECT_EQ(d.error().text(), c.text);
        EXPECT_TRUE(errs::Is(d.error(), ErrDuplicate));
        ASSERT_NE(errs::As<dupError>(d.error()), nullptr);
    }
}

// [a.b] first brings a into being without a header of its own. The later [a] is no duplicate: it
// gives the existing node its line, 3, and its block, while b stays in place.
TEST(Parse, ImplicitTableBecomesHeaderTable) {
    auto d = mustParse("[a.b]\nx = 1\n[a]\ny = 2\n");
    TNode* a = at(*d, {"a"});
    EXPECT_EQ(a->origin, 'h');
    EXPECT_EQ(a->line, 3);
    EXPECT_EQ(d->blocks[static_cast<size_t>(a->tblk)].table, a);
    EXPECT_EQ(at(*d, {"a", "b"})->origin, 'h');
}

// [p.q] attaches to the latest element, p.1. Block 0 is the part before any header and exists even
// when empty, so three headers make four blocks. Ends are exclusive: "[[p]]\n" and "x = 1\n" are
// six bytes each, so block 1 covers 0 to 12 and the next starts there.
TEST(Parse, ArrayOfTablesElementsHaveBlocks) {
    auto d = mustParse("[[p]]\nx = 1\n[[p]]\nx = 2\n[p.q]\nz = 3\n");
    TNode* p = at(*d, {"p"});
    ASSERT_EQ(p->kind, KindSeq);
    EXPECT_TRUE(p->aot);
    ASSERT_EQ(p->count, 2u);
    EXPECT_EQ(p->element(0)->origin, 'e');
    EXPECT_EQ(p->element(2), nullptr);
    EXPECT_NE(p->element(0)->tblk, p->element(1)->tblk);
    EXPECT_EQ(p->element(1)->path(), (std::vector<std::string>{"p", "1"}));
    EXPECT_EQ(at(*d, {"p", "1", "x"})->value, "2");
    TNode* q = at(*d, {"p", "1", "q"});
    EXPECT_EQ(q->origin, 'h');
    EXPECT_TRUE(q->aotAnc);
    ASSERT_EQ(d->blocks.size(), 4u);
    EXPECT_EQ(d->blocks[1].start, 0u);
    EXPECT_EQ(d->blocks[1].end, 12u);
    EXPECT_EQ(d->blocks[3].end, d->body.size());
}

// In "a.b.c = 1\n" the key ends at 5, the equals sign is at 6, the value starts at 8, and the line
// end of 10 includes its break. The tables a and b lie in block 0, as no header comes before them.
TEST(Parse, DottedKeysCreateTablesInTheirBlock) {
    auto d = mustParse("a.b.c = 1\n");
    TNode* a = at(*d, {"a"});
    TNode* b = at(*d, {"a", "b"});
    EXPECT_EQ(a->origin, 'd');
    EXPECT_EQ(b->origin, 'd');
    EXPECT_EQ(d->rel(a), (std::vector<std::string>{"a"}));
    EXPECT_EQ(d->rel(b), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(b->tblk, 0);
    TNode* c = at(*d, {"a", "b", "c"});
    EXPECT_EQ(c->where, 'k');
    const KV& kv = d->kvOf(c);
    EXPECT_EQ(kv.start, 0u);
    EXPECT_EQ(kv.keyEnd, 5u);
    EXPECT_EQ(kv.eq, 6u);
    EXPECT_EQ(kv.valStart, 8u);
    EXPECT_EQ(kv.lineEnd, 10u);
    // Under a header, relative to the header's table.
    auto h = mustParse("[t]\nx.y = 1\n");
    EXPECT_EQ(h->rel(at(*h, {"t", "x"})), (std::vector<std::string>{"x"}));
}

TEST(Parse, InlineTablesAndArrays) {
    auto d = mustParse("t = {x = 1, y = {z = 2}}\nv = [1,\n  [2, 3],\n  \"s\"]\n");
    EXPECT_EQ(at(*d, {"t"})->origin, 'n');
    EXPECT_EQ(at(*d, {"t", "y"})->origin, 'n');
    EXPECT_EQ(at(*d, {"t", "x"})->where, 'n');
    EXPECT_EQ(at(*d, {"t", "y", "z"})->where, 'n');
    EXPECT_EQ(at(*d, {"v", "0"})->where, 'a');
    EXPECT_EQ(at(*d, {"v", "2"})->where, 'a');
    // A scalar in an array carries its own line, 4 here, while the array nested in v carries 2,
    // the line where v starts.
    EXPECT_EQ(at(*d, {"v", "2"})->line, 4);
    EXPECT_EQ(at(*d, {"v", "1"})->line, 2);
    EXPECT_EQ(at(*d, {"v", "1", "1"})->line, 3);
}

// Both kinds of triple quotes share the style M, so the style alone does not tell basic from
// literal. The break after the opening quotes is not part of the value, which is just q.
TEST(Parse, StringStyles) {
    auto d = mustParse("a = \"\"\"x\"\"\"\nb = 'x'\nc = \"\"\nd = '''\nq'''\n");
    EXPECT_EQ(at(*d, {"a"})->style, 'M');
    EXPECT_EQ(at(*d, {"b"})->style, '\'');
    EXPECT_EQ(at(*d, {"c"})->style, '"');
    EXPECT_EQ(at(*d, {"d"})->style, 'M');
    EXPECT_EQ(at(*d, {"d"})->value, "q");
}

TEST(Parse, CommentsEverywhere) {
    auto d = mustParse("# top\na = 1 # end\nv = [\n  1, # in\n  2,\n]\n[t] # hdr\n");
    // Offsets of each # in the body: 12 is six bytes into the second line, which starts at 6.
    EXPECT_EQ(d->comments, (std::vector<size_t>{0, 12, 29, 45}));
}

// Nesting and key length are limited: 150 nested arrays or a key of 201 parts is refused as
// unsupported and not as invalid TOML.
TEST(Parse, StructuresTheModelCannotFollow) {
    std::string deep = "x = " + std::string(150, '[') + std::string(150, ']') + "\n";
    std::string longKey = "a";
    for (int i = 0; i < 200; ++i) longKey += ".a";
    for (const std::string& s : {deep, "[" + longKey + "]\n", longKey + " = 1\n"}) {
        auto d = parse(s);
        ASSERT_FALSE(d.ok());
        EXPECT_TRUE(errs::Is(d.error(), ErrUnsupported)) << d.error().text();
        EXPECT_NE(d.error().text().find("a szerkesztő ezt a szerkezetet nem tudja követni"), std::string::npos);
    }
    EXPECT_EQ(parse("[" + longKey + "]\n").error().text(),
              "nem támogatott TOML-forma: a szerkesztő ezt a szerkezetet nem tudja követni (a (1. sor))");
}

// A text only validated may be decoded before its model is built; every
// outcome must be the one of the model-first order an edit uses.
TEST(Parse, ValidatingOnlyGivesTheSameOutcomes) {
    std::string longKey = "a";
    for (int i = 0; i < 200; ++i) longKey += ".a";
    std::string deepInline = "x = ";
    // Each round adds two levels, a and b, so 60 rounds nest 120 deep through short keys alone.
    for (int i = 0; i < 60; ++i) deepInline += "{a.b = ";
    deepInline += "1" + std::string(60, '}') + "\n";
    const std::string texts[] = {
        "a = 1\nb = 2\n",
        "a = 1\nb = \n",                                   // not TOML
        "a = 1\na = 2\n",                                  // duplicate key
        "[t]\nx = 1\n[t]\n",                              // duplicate table
        "a = 1\n[a.b]\n",                                  // a structure the model refuses
        "[" + longKey + "]\n",
        longKey + " = 1\n",
        "[[p]]\n[p.q]\n" + longKey.substr(0, 189) + " = 1\n",
        deepInline,
        "x = " + std::string(150, '[') + std::string(150, ']') + "\n",
        "a = [1,\n",                                        // the scan stops early
    };
    for (const std::string& t : texts) {
        auto edit = parse(t, Decode::keep);
        auto check = parse(t, Decode::check);
        ASSERT_EQ(edit.ok(), check.ok()) << t;
        // Both succeeded, so there is no error to compare.
        if (edit.ok()) continue;
        EXPECT_EQ(check.error().text(), edit.error().text()) << t;
        EXPECT_EQ(errs::Is(check.error(), ErrUnsupported), errs::Is(edit.error(), ErrUnsupported)) << t;
        EXPECT_EQ(errs::Is(check.error(), ErrDuplicate), errs::Is(edit.error(), ErrDuplicate)) << t;
    }
}

TEST(Parse, EmptyContentIsAnEmptyDocument) {
    auto d = mustParse("");
    // An empty decoded value would mean that nothing was decoded; an empty text still decodes to a
    // table without keys.
    EXPECT_FALSE(d->old.empty());
    EXPECT_EQ(toSValue(d->old).type, SValue::Map);
    EXPECT_EQ(d->root->first, nullptr);
    EXPECT_EQ(d->blocks.size(), 1u);
}

}  // namespace
}  // namespace tomlsplice
