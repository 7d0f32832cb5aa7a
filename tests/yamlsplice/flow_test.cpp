// Flow collections ([a, b], {x: 1}): set, unset and insertion with exact
// bytes, the refusals that stay, and the proof refusing wrong plans.
#include <gtest/gtest.h>

#include <string>

#include "yamlsplice/document.h"
#include "yamlsplice/leaves.h"
#include "yamlsplice/verify.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {
namespace {

struct SetCase {
    const char* name;
    std::string in;
    Path path;
    Value value;
    std::string out;
};

TEST(FlowSet, ExactOutput) {
    const SetCase cases[] = {
        {"list element", "tags: [a, b]\n", {"tags", "1"}, "c", "tags: [a, c]\n"},
        {"spacing kept", "tags: [ a , b ]  # t\n", {"tags", "0"}, "x", "tags: [ x , b ]  # t\n"},
        {"quoting kept", "e: {x: 1, y: \"z\"}\n", {"e", "y"}, "w", "e: {x: 1, y: \"w\"}\n"},
        {"single quotes kept", "e: {x: 'a', y: 1}\n", {"e", "x"}, "it's", "e: {x: 'it''s', y: 1}\n"},
        {"JSON style", "e: {\"x\":1,\"y\":2}\n", {"e", "x"}, 3, "e: {\"x\":3,\"y\":2}\n"},
        {"comma quoted", "t: [a, b]\n", {"t", "0"}, "x, y", "t: ['x, y', b]\n"},
        {"bracket quoted", "t: [a, b]\n", {"t", "1"}, "b]", "t: [a, 'b]']\n"},
        {"brace quoted", "t: {k: v}\n", {"t", "k"}, "{v}", "t: {k: '{v}'}\n"},
        {"colon-space quoted", "t: [a]\n", {"t", "0"}, "k: v", "t: ['k: v']\n"},
        {"comment sign quoted", "t: [a]\n", {"t", "0"}, "x #y", "t: ['x #y']\n"},
        {"flow in flow", "a: {b: [1, {c: 2}]}\n", {"a", "b", "1", "c"}, 3, "a: {b: [1, {c: 3}]}\n"},
        {"flow in block list", "l:\n  - [1, 2]\n  - x\n", {"l", "0", "1"}, 5, "l:\n  - [1, 5]\n  - x\n"},
        {"multi-line", "args: [\n  --a,  # first\n  --b\n]\n", {"args", "1"}, "--c",
         "args: [\n  --a,  # first\n  --c\n]\n"},
        {"new key", "e: {a: 1}\n", {"e", "b"}, 2, "e: {a: 1, b: 2}\n"},
        {"new key, spaced", "e: { a: 1 }\n", {"e", "b"}, 2, "e: { a: 1, b: 2 }\n"},
        {"new nested key", "e: {a: 1}\n", {"e", "b", "c"}, 2, "e: {a: 1, b: {c: 2}}\n"},
        {"new key in empty map", "e: {}\n", {"e", "b"}, 2, "e: {b: 2}\n"},
        {"new key quoted for flow", "e: {a: 1}\n", {"e", "x,y"}, 2, "e: {a: 1, 'x,y': 2}\n"},
        {"new key in root flow map", "{a: 1}\n", {"b"}, "v", "{a: 1, b: v}\n"},
        {"new key below an empty value", "e: {a: , b: 1}\n", {"e", "a", "c"}, 2, "e: {a: {c: 2} , b: 1}\n"},
        {"multi-line new key", "e: {\n  a: 1,\n  b: 2\n}\n", {"e", "c"}, 3, "e: {\n  a: 1,\n  b: 2,\n  c: 3\n}\n"},
        {"multi-line trailing comma", "e: {\n  a: 1,\n}\n", {"e", "c"}, 3, "e: {\n  a: 1,\n  c: 3,\n}\n"},
        {"multi-line comment stays", "e: {\n  a: 1  # one\n}\n", {"e", "b"}, 2, "e: {\n  a: 1,  # one\n  b: 2\n}\n"},
        {"CRLF multi-line", "e: {\r\n  a: 1\r\n}\r\n", {"e", "c"}, 3, "e: {\r\n  a: 1,\r\n  c: 3\r\n}\r\n"},
        {"same value, same bytes", "t: [ 'a' ]\n", {"t", "0"}, "a", "t: [ 'a' ]\n"},
    };
    for (const auto& c : cases) {
        auto r = Set(c.in, c.path, c.value);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().text();
        EXPECT_EQ(r.value(), c.out) << c.name;
    }
}

struct UnsetCase {
    const char* name;
    std::string in;
    Path path;
    std::string out;
};

TEST(FlowUnset, ExactOutput) {
    const UnsetCase cases[] = {
        {"first", "l: [a, b, c]\n", {"l", "0"}, "l: [b, c]\n"},
        {"middle", "l: [a, b, c]\n", {"l", "1"}, "l: [a, c]\n"},
        {"last", "l: [a, b, c]\n", {"l", "2"}, "l: [a, b]\n"},
        {"only element", "l: [a]\n", {"l", "0"}, "l: []\n"},
        {"only entry", "m: {x: 1}\nn: 2\n", {"m", "x"}, "m: {}\nn: 2\n"},
        {"entry", "m: { x: 1, y: \"2\" }\n", {"m", "y"}, "m: { x: 1 }\n"},
        {"empty value entry", "m: {x: , y: 1}\n", {"m", "x"}, "m: {y: 1}\n"},
        {"nested", "a: {b: [1, 2]}\n", {"a", "b", "0"}, "a: {b: [2]}\n"},
        {"line with its comment", "l: [\n  a,  # A\n  b,  # B\n  c   # C\n]\n", {"l", "1"},
         "l: [\n  a,  # A\n  c   # C\n]\n"},
        {"last line takes the comma before it", "l: [\n  a,\n  b\n]\n", {"l", "1"}, "l: [\n  a\n]\n"},
        {"last line after a comment keeps the comma", "l: [\n  a,  # A\n  b\n]\n", {"l", "1"},
         "l: [\n  a,  # A\n]\n"},
        {"trailing comma habit", "l: [\n  a,\n  b,\n]\n", {"l", "1"}, "l: [\n  a,\n]\n"},
        {"only element, comment elsewhere", "l: [\n  # keep\n  a\n]\n", {"l", "0"}, "l: [\n  # keep\n]\n"},
        {"only element beside a comment", "l: [a  # c\n]\n", {"l", "0"}, "l: [  # c\n]\n"},
        {"wrapped lines", "l: [a, b,\n  c]\n", {"l", "2"}, "l: [a, b]\n"},
        {"CRLF", "l: [\r\n  a,\r\n  b\r\n]\r\n", {"l", "0"}, "l: [\r\n  b\r\n]\r\n"},
        {"missing key", "m: {x: 1}\n", {"m", "y"}, "m: {x: 1}\n"},
    };
    for (const auto& c : cases) {
        auto r = Unset(c.in, c.path);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().text();
        EXPECT_EQ(r.value().data, c.out) << c.name;
        EXPECT_EQ(r.value().removed, c.in != c.out) << c.name;
    }
}

struct InsertCase {
    const char* name;
    std::string in;
    Path path;
    int64_t index;  // -1 appends
    Value value;
    std::string out;
};

TEST(FlowInsert, ExactOutput) {
    const InsertCase cases[] = {
        {"append", "l: [a, b]\n", {"l"}, -1, "c", "l: [a, b, c]\n"},
        {"append, spaced", "l: [ a, b ]\n", {"l"}, -1, "c", "l: [ a, b, c ]\n"},
        {"append, tight", "l: [a,b]\n", {"l"}, -1, "c", "l: [a,b,c]\n"},
        {"insert first", "l: [a, b]\n", {"l"}, 0, "c", "l: [c, a, b]\n"},
        {"insert middle", "l: [a, b]\n", {"l"}, 1, "c", "l: [a, c, b]\n"},
        {"empty list", "l: []\n", {"l"}, -1, "c", "l: [c]\n"},
        {"empty list with blanks", "l: [ ]\n", {"l"}, 0, 1, "l: [1]\n"},
        {"neighbours' quotes", "l: [\"a\", \"b\"]\n", {"l"}, -1, "c", "l: [\"a\", \"b\", \"c\"]\n"},
        {"quoted for flow", "l: [a]\n", {"l"}, -1, "x,y", "l: [a, 'x,y']\n"},
        {"literal", "l: [{id: 'a'}]\n", {"l"}, -1, Value(Raw{R"({"id": "b", "t": ["x"], "e": {}})"}),
         "l: [{id: 'a'}, {id: 'b', t: [x], e: {}}]\n"},
        {"flow in block list", "l:\n  - [1, 2]\n", {"l", "0"}, -1, 3, "l:\n  - [1, 2, 3]\n"},
        {"multi-line", "l: [\n  a,\n  b\n]\n", {"l"}, -1, "c", "l: [\n  a,\n  b,\n  c\n]\n"},
        {"multi-line trailing comma", "l: [\n    a,\n    b,\n]\n", {"l"}, -1, "c", "l: [\n    a,\n    b,\n    c,\n]\n"},
        {"multi-line comment stays", "l: [\n  a,\n  b  # B\n]\n", {"l"}, -1, "c", "l: [\n  a,\n  b,  # B\n  c\n]\n"},
        {"multi-line bracket after last", "l: [\n  a,\n  b]\n", {"l"}, -1, "c", "l: [\n  a,\n  b,\n  c]\n"},
        {"multi-line insert above a comment", "l: [\n  a,\n  # about b\n  b\n]\n", {"l"}, 1, "c",
         "l: [\n  a,\n  c,\n  # about b\n  b\n]\n"},
        {"CRLF", "l: [\r\n  a\r\n]\r\n", {"l"}, -1, "b", "l: [\r\n  a,\r\n  b\r\n]\r\n"},
    };
    for (const auto& c : cases) {
        auto r = Insert(c.in, c.path, c.index < 0 ? 0 : c.index, c.index < 0, c.value);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().text();
        EXPECT_EQ(r.value(), c.out) << c.name;
    }
}

TEST(Flow, RefusalsThatStay) {
    const std::string flowMap =
        "nem támogatott YAML-szerkezet: a (1. sor): flow-stílusú map ({...}), kézzel írd át blokk-stílusra";
    struct Case {
        const char* name;
        std::string in;
        Path path;
        std::string message;
        const errs::Error* sentinel;
    };
    const Case setCases[] = {
        {"tag inside", "a: {b: !!str 1}\n", {"a", "b"}, flowMap, &ErrUnsupported},
        {"anchor inside", "a: {b: &x 1, c: 2}\n", {"a", "c"}, flowMap, &ErrUnsupported},
        {"merge key inside", "x: &x {k: 1}\na: {<<: *x}\n", {"a", "k"},
         "nem támogatott YAML-szerkezet: a (2. sor): flow-stílusú map ({...}), kézzel írd át blokk-stílusra",
         &ErrUnsupported},
        {"multi-line scalar", "a: [x\n  y, z]\n", {"a", "0"},
         "nem támogatott YAML-szerkezet: a.0 (1. sor): az érték nem egysoros skalár (több sorra törik)",
         &ErrUnsupported},
        {"whole flow collection", "a: {b: [1]}\n", {"a", "b"},
         "az útvonal nem skalár levélre mutat: a.b (1. sor): lista, nem skalár; egész szekciót nem írok felül",
         &ErrNotScalar},
    };
    for (const auto& c : setCases) {
        auto r = Set(c.in, c.path, 5);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error().text(), c.message) << c.name;
        EXPECT_TRUE(errs::Is(r.error(), *c.sentinel)) << c.name;
    }
    const Case unsetCases[] = {
        {"comment between items", "l: [a, # c\n  b]\n", {"l", "0"},
         "nem támogatott YAML-szerkezet: l.0 (1. sor): a flow-szerkezet eleme csak a mellette álló megjegyzéssel együtt "
         "volna törölhető",
         &ErrUnsupported},
        {"nested collection", "a: {b: [1], c: 2}\n", {"a", "b"},
         "az útvonal nem skalár levélre mutat: a.b (1. sor): lista, csak skalár levél törölhető", &ErrNotScalar},
    };
    for (const auto& c : unsetCases) {
        auto r = Unset(c.in, c.path);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error().text(), c.message) << c.name;
        EXPECT_TRUE(errs::Is(r.error(), *c.sentinel)) << c.name;
    }
    auto commented = Insert("l: [  # none yet\n]\n", {"l"}, 0, true, "x");
    ASSERT_FALSE(commented.ok());
    EXPECT_EQ(commented.error().text(),
              "nem támogatott YAML-szerkezet: l (1. sor): az üres flow-szerkezetben megjegyzés áll, nem tudom, hová "
              "írjam az elemet");
    auto anchored = Insert("l: [a, &x b]\n", {"l"}, 0, true, "x");
    ASSERT_FALSE(anchored.ok());
    EXPECT_EQ(anchored.error().text(),
              "nem támogatott YAML-szerkezet: l (1. sor): flow-stílusú lista ([...]), kézzel írd át blokk-stílusra");
}

// Plans that get the separators or the style of a flow collection wrong are
// refused by the proof.
TEST(Flow, ProofRefusesWrongPlans) {
    auto check = [](const std::string& before, const std::string& after, auto expect) {
        auto d = parse(before);
        EXPECT_TRUE(d.ok());
        TTree t = toTree(d.value().root);
        expect(t);
        return verify(d.value(), after, t, "l").text();
    };
    const std::string invalid = "belső ellenőrzés (l): a módosított tartalom nem érvényes YAML; a fájl nem változik";
    const std::string differs = "belső ellenőrzés (l): a módosítás mást is megváltoztatna; a fájl nem változik";
    auto unsetL1 = [](TTree& t) { expectUnset(t, {"l", "1"}, 1); };
    EXPECT_EQ(check("l: [a, b, c]\n", "l: [a, c]\n", unsetL1), "");
    // The element went, its separator stayed.
    EXPECT_EQ(check("l: [a, b, c]\n", "l: [a, , c]\n", unsetL1), invalid);
    // The separator went with the wrong neighbour: two elements merged.
    EXPECT_EQ(check("l: [a, b, c]\n", "l: [a c]\n", unsetL1), differs);
    // An emptied flow map stays {}, it does not read as an empty value.
    EXPECT_EQ(check("m: {x: 1}\n", "m:\n", [](TTree& t) { expectUnset(t, {"m", "x"}, 1); }), differs);
    // A new nested key inside a flow map is a flow map, not a block one.
    auto setBC = [](TTree& t) { expectSet(t, {"e", "b", "c"}, Generic(int64_t{2})); };
    EXPECT_EQ(check("e: {a: 1}\n", "e: {a: 1, b: {c: 2}}\n", setBC), "");
    EXPECT_EQ(check("e: {a: 1}\n", "e: {a: 1, b: {c: 2}, d: 3}\n", setBC), differs);
    auto block = parse("e: {a: 1}\n");
    ASSERT_TRUE(block.ok());
    TTree t = toTree(block.value().root);
    expectSet(t, {"e", "b", "c"}, Generic(int64_t{2}));
    t.root->content.back().t->content.back().t->flow = false;  // a planner that expected a block section
    EXPECT_EQ(verify(block.value(), "e: {a: 1, b: {c: 2}}\n", t, "l").text(), differs);
}

TEST(Flow, ListedLeavesCanBeSetToThemselves) {
    const std::string text = "a: {x: 1, y: 'q', z: [s, \"t\"], w: {v: u}}\nb: [ {k: m} ]\n";
    auto leaves = settableLeaves(text);
    ASSERT_TRUE(leaves.ok());
    std::string listed;
    for (const auto& l : leaves.value()) listed += joinPath(l.Path) + " ";
    EXPECT_EQ(listed, "a.x a.y a.w.v ");
    auto doc = Document::Parse(text);
    ASSERT_TRUE(doc.ok());
    auto all = doc.value().Leaves();
    ASSERT_TRUE(all.ok());
    for (const auto& l : all.value()) {
        if (l.Tag != "!!str") continue;  // the text of 1 is not the integer 1
        auto r = Set(text, l.Path, l.Value);
        ASSERT_TRUE(r.ok()) << joinPath(l.Path) << ": " << r.error().text();
        EXPECT_EQ(r.value(), text) << joinPath(l.Path);
    }
    EXPECT_EQ(all.value().size(), 6u);
}

}  // namespace
}  // namespace yamlsplice
