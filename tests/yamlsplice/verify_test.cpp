// The proof of edits: expectations and the comparison with the re-parsed text.
#include <gtest/gtest.h>

#include <string>

#include "yamlsplice/document.h"
#include "yamlsplice/verify.h"

namespace yamlsplice {
namespace {

// Verifies `after` against `before` with the expectation applied.
template <class Expect>
errs::Error check(const std::string& before, const std::string& after, Expect expect) {
    auto d = parse(before);
    EXPECT_TRUE(d.ok()) << d.error().text();
    TTree t = toTree(d.value().root);
    expect(t);
    return verify(d.value(), after, t, "k");
}

// The i-th child of a parsed node, for planting faults in it.
Node* child(Node* n, size_t i) { return const_cast<Node*>(n->content()[i]); }

TEST(Verify, SetExpectations) {
    auto setA = [](Generic v) { return [v](TTree& t) { expectSet(t, {"a"}, v); }; };
    EXPECT_FALSE(check("a: 1.0\n", "a: 1.00\n", setA(1.0)));
    EXPECT_FALSE(check("a: x\n", "a: 'x'\n", setA(std::string("x"))));
    EXPECT_FALSE(check("b: 1\n", "b: 1\na:\n  c: 2\n",
                       [](TTree& t) { expectSet(t, {"a", "c"}, Generic(int64_t{2})); }));
    EXPECT_EQ(check("a: 1\nb: 2\n", "a: 'x\nb: 2\n", setA(std::string("x"))).text(),
              "belső ellenőrzés (k): a módosított tartalom nem érvényes YAML; a fájl nem változik");
    // A neighbour swallowed by a comment marker, a neighbour changing type.
    EXPECT_EQ(check("a: 1\nb: 2\n", "a: 5 #\nb: '2'\n", setA(int64_t{5})).text(),
              "belső ellenőrzés (k): a módosítás mást is megváltoztatna; a fájl nem változik");
    EXPECT_TRUE(check("a: 1\nb: 2\n", "a: 5 b: 2\n", setA(int64_t{5})));
    // A new key that reads back as another type is not the expected text key.
    EXPECT_TRUE(check("a: 1\n", "a: 1\n1: x\n", [](TTree& t) { expectSet(t, {"1"}, Generic(std::string("x"))); }));
    // Second document, root no longer a mapping.
    EXPECT_TRUE(check("a: 1\n", "a: 1\n---\n", setA(int64_t{1})));
    EXPECT_TRUE(check("a: 1\n", "- 1\n", setA(int64_t{1})));
    // An anchored scalar is never a target.
    EXPECT_TRUE(check("a: 1\n", "a: &x 2\n", setA(int64_t{2})));
}

TEST(Verify, UnsetExpectations) {
    EXPECT_FALSE(check("s:\n  k: 1\nt: 2\n", "s:\nt: 2\n", [](TTree& t) { expectUnset(t, {"s", "k"}, 1); }));
    EXPECT_FALSE(check("s:\n  k: 1\n", "", [](TTree& t) { expectUnset(t, {"s", "k"}, 0); }));
    EXPECT_FALSE(check("k: 1\n", "# c\n", [](TTree& t) { expectUnset(t, {"k"}, 0); }));
    EXPECT_TRUE(check("k: 1\nj: 2\n", "k: 1\n", [](TTree& t) { expectUnset(t, {"k"}, 0); }));
}

TEST(Verify, InsertAndAliases) {
    auto d = parse("l:\n  - 1\n  - 2\n");
    ASSERT_TRUE(d.ok());
    TTree t = toTree(d.value().root);
    expectInsert(t, {"l"}, 1, t.targetFor(Generic(int64_t{9})));
    EXPECT_FALSE(verify(d.value(), "l:\n  - 1\n  - 9\n  - 2\n", t, "l"));
    EXPECT_TRUE(verify(d.value(), "l:\n  - 1\n  - 2\n  - 9\n", t, "l"));
    // Aliases compare by name: an edit in the anchored node is not expected at the alias.
    EXPECT_FALSE(check("a: &x\n  b: 1\nc: *x\n", "a: &x\n  b: 2\nc: *x\n",
                       [](TTree& tree) { expectSet(tree, {"a", "b"}, Generic(int64_t{2})); }));
    // An expectation walk that fails leaves the tree as it was.
    EXPECT_TRUE(check("l:\n  - 1\n", "l:\n  - 2\n", [](TTree& tree) { expectSet(tree, {"l", "7"}, Generic(int64_t{2})); }));
}

// The expected tree comes from the editor's own model of the text as read;
// the new text is read independently. A fault in the own model stands
// unchanged in the new text, where the independent reading disagrees with it,
// so the edit is refused.
TEST(Verify, WrongOwnReadingIsRefused) {
    const std::string before = "a: 1\nb: x\nc: [1, 2]\nd: !t v\ne: &n 3\n";
    const std::string after = "a: 2\nb: x\nc: [1, 2]\nd: !t v\ne: &n 3\n";
    struct Fault {
        const char* what;
        void (*apply)(Node* root);
    } faults[] = {
        {"none", [](Node*) {}},
        {"a value", [](Node* r) { child(r, 3)->setText("y"); }},
        {"a key", [](Node* r) { child(r, 2)->setText("bb"); }},
        {"a tag", [](Node* r) { child(r, 3)->setTag(TagId::Int); }},
        {"a tag of the file's own", [](Node* r) { child(r, 7)->extension()->tag = "!u"; }},
        {"an anchor", [](Node* r) { child(r, 9)->extension()->anchor = "m"; }},
        {"a flow flag", [](Node* r) { child(r, 5)->flow = false; }},
        {"a kind", [](Node* r) { child(r, 5)->kind = NodeKind::Mapping; }},
        {"a lost element", [](Node* r) { child(r, 5)->setChildren(child(r, 5)->content()[0], 1); }},
    };
    for (const Fault& f : faults) {
        auto d = parse(before);
        ASSERT_TRUE(d.ok());
        f.apply(const_cast<Node*>(d.value().root));
        TTree t = toTree(d.value().root);
        expectSet(t, {"a"}, Generic(int64_t{2}));
        errs::Error err = verify(d.value(), after, t, "a");
        if (std::string(f.what) == "none") {
            EXPECT_FALSE(err) << err.text();
            continue;
        }
        EXPECT_EQ(err.text(), "belső ellenőrzés (a): a módosítás mást is megváltoztatna; a fájl nem változik") << f.what;
    }
}

// The proof reads the new text as a stream; it must judge every text exactly
// as parsing it whole and comparing the trees would.
TEST(Verify, StreamAgreesWithTreeComparison) {
    const std::string before = "a: 1\nm:\n  k: [1, {x: y}]\n  l: &v\n    - 'q'\n  r: *v\nt: !!str 5\n";
    auto d = parse(before);
    ASSERT_TRUE(d.ok());
    TTree t = toTree(d.value().root);
    expectSet(t, {"a"}, Generic(int64_t{2}));
    const std::string texts[] = {
        "a: 2\nm:\n  k: [1, {x: y}]\n  l: &v\n    - 'q'\n  r: *v\nt: !!str 5\n",
        "a: 2.0\nm:\n  k: [1, {x: y}]\n  l: &v\n    - 'q'\n  r: *v\nt: !!str 5\n",
        "a: '2'\nm:\n  k: [1, {x: y}]\n  l: &v\n    - 'q'\n  r: *v\nt: !!str 5\n",
        "a: 2\nm:\n  k: [1, {x: z}]\n  l: &v\n    - 'q'\n  r: *v\nt: !!str 5\n",
        "a: 2\nm:\n  k: [1, {x: y}, 3]\n  l: &v\n    - 'q'\n  r: *v\nt: !!str 5\n",
        "a: 2\nm:\n  k: [1]\n  l: &v\n    - 'q'\n  r: *v\nt: !!str 5\n",
        "a: 2\nm:\n  k: [1, {x: y}]\n  l: &w\n    - 'q'\n  r: *w\nt: !!str 5\n",
        "a: 2\nm:\n  k: [1, {x: y}]\n  l: &v\n    - 'q'\n  r: *u\nt: !!str 5\n",
        "a: 2\nm:\n  k: [1, {x: y}]\n  l: &v\n    - 'q'\n  r: q\nt: !!str 5\n",
        "a: 2\nm:\n  k: [1, {x: y}]\n  l: &v\n    - 'q'\n  r: *v\nt: 5\n",
        "a: 2\nm:\n  k: {1: {x: y}}\n  l: &v\n    - 'q'\n  r: *v\nt: !!str 5\n",
        "a: 2\nm:\n  k: [1, {x: y}]\n  l: &v\n    - 'q'\n  r: *v\nt: !!str 5\nu: 1\n",
        "a: 2\n",
        "a: 2\n---\n",
        "- 2\n",
        "a: 2\nm: 'x\n",
        "",
        "---\n",
        "~\n",
    };
    for (const std::string& text : texts) {
        auto whole = parseRoot(text);
        const Match want = !whole.ok() ? Match::invalid
                           : equalTree(t.root, whole.value().root) ? Match::same
                                                                    : Match::differs;
        EXPECT_EQ(matchText(text, t.root), want) << text;
    }
    // No root is an empty block mapping.
    TTree empty = toTree(nullptr);
    for (const char* text : {"", "# c\n", "---\n", "a: 1\n", "~\n", "{}\n"}) {
        auto whole = parseRoot(text);
        const Match want = !whole.ok() ? Match::invalid
                           : equalTree(empty.root, whole.value().root) ? Match::same
                                                                        : Match::differs;
        EXPECT_EQ(matchText(text, empty.root), want) << text;
    }
}

// What the proof sees at a path serves reading the written value back.
TEST(Verify, Probes) {
    auto d = parse("s:\n  l:\n    - p: 1\n    - p: 2\n  d: 1\n  d: 2\n  a: &x 1\n  b: *x\n");
    ASSERT_TRUE(d.ok());
    TTree t = toTree(d.value().root);
    const std::string text = "s:\n  l:\n    - p: 1\n    - p: 7\n  d: 1\n  d: 2\n  a: &x 1\n  b: *x\n";
    expectSet(t, {"s", "l", "1", "p"}, Generic(int64_t{7}));
    std::vector<Probe> probes{Probe({"s", "l", "1", "p"}), Probe({"s", "l"}), Probe({"s", "d"}),
                              Probe({"s", "b"}),           Probe({"s", "z"}), Probe({"s", "l", "01"})};
    ASSERT_EQ(matchText(text, t.root, &probes), Match::same);
    EXPECT_TRUE(probes[0].usable && probes[0].seen.found);
    EXPECT_EQ(probes[0].seen.kind, NodeKind::Scalar);
    EXPECT_EQ(probes[0].seen.value, "7");
    EXPECT_EQ(probes[0].seen.tag, "!!int");
    EXPECT_EQ(probes[0].seen.line, 4);
    EXPECT_TRUE(probes[1].seen.found);
    EXPECT_EQ(probes[1].seen.kind, NodeKind::Sequence);
    EXPECT_EQ(probes[1].seen.size, 2u);
    EXPECT_EQ(probes[1].seen.line, 2);
    EXPECT_FALSE(probes[2].usable);  // a repeated key
    EXPECT_FALSE(probes[3].usable);  // an alias
    EXPECT_TRUE(probes[4].usable && !probes[4].seen.found);
    EXPECT_TRUE(probes[5].usable && !probes[5].seen.found);
}

}  // namespace
}  // namespace yamlsplice
