// List element insertion and literal values.
#include <gtest/gtest.h>

#include <string>

#include "yamlsplice/literal.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {
namespace {

// Pins down the text Insert returns when it splices an element into a block list, the inputs it
// turns down, and the tree a Raw literal becomes. A table row is one call: its index field is
// split into Insert's separate index and append arguments, and the whole returned text is
// compared, so a byte changed outside the new element fails too. Refusal rows compare the complete
// message and, where the row names one, the sentinel error behind it. The last test leaves Insert
// out and runs parseRaw, then rawTree on the parsed content.
struct InsertCase {
    const char* name;
    std::string in;
    // Names the list, not the element to add. A number in the path steps into a list: {"l", "0",
    // "k"} reaches the list under k in element 0 of l.
    Path path;
    int64_t index;  // -1: append
    Value value;
    std::string out;
};

// The new line copies its surroundings: dash column, gap after the dash, quote style and line
// break. Comments count in placement: index 0 goes above the comment over the first element but
// below the blank line, while an append goes after comments indented deeper than the dash and
// before one at column 0.
TEST(Insert, ExactOutput) {
    // Nested literals grow two columns per dash. In the seqUnit 0 row the outer dash is at column
    // 0, so the dash for [2, 3] sits at 2 and the one for 2 at 4. That is why "- 3" is indented by
    // four and "- 4" by two.
    const InsertCase cases[] = {
        {"append scalar", "ports:\n  - 1\n  - 2\n", {"ports"}, -1, 3, "ports:\n  - 1\n  - 2\n  - 3\n"},
        {"append at key column", "ports:\n- 1\n- 2\nx: 1\n", {"ports"}, -1, 3, "ports:\n- 1\n- 2\n- 3\nx: 1\n"},
        {"insert at 0 above comment", "l:\n\n  # first\n  - a\n  - b\n", {"l"}, 0, "z",
         "l:\n\n  - z\n  # first\n  - a\n  - b\n"},
        {"insert in the middle", "l:\n  - a\n  - b\n", {"l"}, 1, "m", "l:\n  - a\n  - m\n  - b\n"},
        {"index equal to length appends", "l:\n  - a\n", {"l"}, 1, "b", "l:\n  - a\n  - b\n"},
        {"double quotes learned", "l:\n  - \"a\"\n  - \"b\"\n", {"l"}, -1, "c", "l:\n  - \"a\"\n  - \"b\"\n  - \"c\"\n"},
        {"plain list, word needing quotes", "l:\n  - a\n", {"l"}, -1, "yes", "l:\n  - a\n  - 'yes'\n"},
        {"append after deeper comments", "l:\n  - a\n    # about a\n# after\nx: 1\n", {"l"}, -1, "b",
         "l:\n  - a\n    # about a\n  - b\n# after\nx: 1\n"},
        {"no final break", "l:\n  - a", {"l"}, -1, "b", "l:\n  - a\n  - b"},
        {"CRLF", "l:\r\n  - a\r\n", {"l"}, -1, "b", "l:\r\n  - a\r\n  - b\r\n"},
        {"wide dash prefix", "l:\n  -   a\n", {"l"}, -1, "b", "l:\n  -   a\n  -   b\n"},
        {"mapping literal with per-key quoting", "s:\n  - name: 'a'\n    port: 1\n    tags:\n      - \"x\"\n", {"s"}, -1,
         Value(Raw{R"({"name": "b", "port": 2, "tags": ["y", "z"], "opt": {"k": null, "e": {}, "l": []}})"}),
         "s:\n  - name: 'a'\n    port: 1\n    tags:\n      - \"x\"\n  - name: 'b'\n    port: 2\n    tags:\n"
         "      - \"y\"\n      - z\n    opt:\n      k: null\n      e: {}\n      l: []\n"},
        {"nested lists and seqUnit 0", "l:\n- - 1\n", {"l"}, -1, Value(Raw{"[[2, 3], 4]"}), "l:\n- - 1\n- - - 2\n    - 3\n  - 4\n"},
        {"literal with 4-space unit", "m:\n    k: 1\nl:\n    - a\n", {"l"}, -1, Value(Raw{"{a: {b: c}, d: [e]}"}),
         "m:\n    k: 1\nl:\n    - a\n    - a:\n          b: c\n      d:\n          - e\n"},
        {"literal scalars", "l:\n  - a\n", {"l"}, -1, Value(Raw{"null"}), "l:\n  - a\n  - null\n"},
        {"literal bool", "l:\n  - a\n", {"l"}, 0, Value(Raw{"true"}), "l:\n  - true\n  - a\n"},
        {"quoted date literal is text", "l:\n  - a\n", {"l"}, -1, Value(Raw{"\"2024-01-01\""}),
         "l:\n  - a\n  - '2024-01-01'\n"},
        {"list in element", "x:\n  l:\n    - a\n", {"x", "l"}, -1, 1.5, "x:\n  l:\n    - a\n    - 1.5\n"},
        {"list inside list element", "l:\n  - k:\n      - 1\n", {"l", "0", "k"}, -1, 2, "l:\n  - k:\n      - 1\n      - 2\n"},
    };
    for (const auto& c : cases) {
        // A row with -1 becomes index 0 with append set, and 1 becomes index 1 without it. Append
        // wins over the index, since those rows expect the element at the end and not at 0.
        auto r = Insert(c.in, c.path, c.index < 0 ? 0 : c.index, c.index < 0, c.value);
        // Must stop the test on an error, because the next line reads r.value(), which exists only
        // on success.
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().text();
        EXPECT_EQ(r.value(), c.out) << c.name;
    }
}

// Shows which sentinel goes with which cause. A key that is absent gives ErrNotScalar, but a key
// present with nothing under it gives ErrUnsupported, because there is no element to learn the
// style from. Messages carry the path and, when a node was found, its line, so a change of wording
// breaks these rows.
TEST(Insert, Refusals) {
    struct Case {
        std::string in;
        Path path;
        // Here -1 still means append, but lower numbers are real out-of-range indexes handed to
        // Insert.
        int64_t index;
        Value value;
        std::string message;
        // Null when just the message is checked, as for the empty Value.
        const errs::Error* sentinel;
    } cases[] = {
        {"l:\n  - a\n  - b\n", {"l"}, 3, "x",
         "nincs ilyen indexű listaelem: l (2. sor): a lista 2 elemű, a beszúrási index 0 és 2 között lehet", &ErrNoIndex},
        {"l:\n  - a\n", {"l"}, -5, "x",
         "nincs ilyen indexű listaelem: l (2. sor): a lista 1 elemű, a beszúrási index 0 és 1 között lehet", &ErrNoIndex},
        {"", {"l"}, 0, "x", "az útvonal nem skalár levélre mutat: l: nincs ilyen lista (a fájl üres)", &ErrNotScalar},
        {"a: 1\n", {"l"}, 0, "x", "az útvonal nem skalár levélre mutat: l: nincs ilyen lista", &ErrNotScalar},
        {"l:\n", {"l"}, 0, "x",
         "nem támogatott YAML-szerkezet: l (1. sor): a lista üres: listát nem hozok létre, és az új elem stílusát a "
         "meglévő elemekből tanulom – az első elemet írd be kézzel",
         &ErrUnsupported},
        {"l: [a, !!str b]\n", {"l"}, 0, "x",
         "nem támogatott YAML-szerkezet: l (1. sor): flow-stílusú lista ([...]), kézzel írd át blokk-stílusra",
         &ErrUnsupported},
        {"s:\n  k: 1\n", {"s"}, 0, "x", "az útvonal nem skalár levélre mutat: s (1. sor): szekció (map), nem lista",
         &ErrNotScalar},
        {"s: 1\n", {"s"}, 0, "x", "az útvonal nem skalár levélre mutat: s (1. sor): skalár érték, nem lista",
         &ErrNotScalar},
        {"s: 1\n", {"s", "l"}, 0, "x", "az útvonal nem skalár levélre mutat: s (1. sor): skalár érték, nem szekció",
         &ErrNotScalar},
        {"s:\n", {"s", "l"}, 0, "x", "az útvonal nem skalár levélre mutat: s (1. sor): nincs ilyen lista",
         &ErrNotScalar},
        {"l:\n  -\n    a\n  -\n    b\n", {"l"}, 0, "x",
         "nem támogatott YAML-szerkezet: l (3. sor): a 0. elem nem a saját `-` jelének sorában kezdődik, így nem tudom, "
         "melyik sor elé szúrjak be",
         &ErrUnsupported},
        {"l:\n  -\n    a\n", {"l"}, -1, "x",
         "nem támogatott YAML-szerkezet: l (2. sor): egyik elem sem a saját `-` jelének sorában kezdődik, nincs mintám a "
         "behúzáshoz",
         &ErrUnsupported},
        {"l:\n  - a\n", {"l"}, -1, Value(), "l: nem támogatott értéktípus: <nil>", nullptr},
    };
    for (const auto& c : cases) {
        // Only -1 is swapped for 0 with append set. The row with -5 passes -5 unchanged and must
        // be answered with the allowed range, 0 to 1 for a list of one element.
        auto r = Insert(c.in, c.path, c.index < -1 || c.index >= 0 ? c.index : 0, c.index == -1, c.value);
        ASSERT_FALSE(r.ok()) << c.in;
        EXPECT_EQ(r.error().text(), c.message);
        if (c.sentinel) {
            EXPECT_TRUE(errs::Is(r.error(), *c.sentinel)) << c.message;
        }
    }
}

// The target list is valid and the same in each call, so the literal alone causes the refusal. The
// message starts with the path l, then gives the reason.
TEST(Literal, Refusals) {
    struct Case {
        const char* text;
        std::string message;
        const errs::Error* sentinel;
    } cases[] = {
        {"", "l: a literál üres", nullptr},
        {"# only\n", "l: a literál üres", nullptr},
        {"a: 1\n---\nb: 2\n", "l: nem támogatott YAML-szerkezet: a literál több dokumentumot tartalmaz (---)",
         &ErrUnsupported},
        {"{\"a\": 1, \"a\": 2}", "l: duplikált kulcs: a literál duplikált kulcsot tartalmaz", &ErrDuplicate},
        {"{1: a}", "l: nem támogatott YAML-szerkezet: a literál nem szöveg (vagy horgonyos, összefésülő) kulcsot tartalmaz",
         &ErrUnsupported},
        {"{<<: {a: 1}}",
         "l: nem támogatott YAML-szerkezet: a literál nem szöveg (vagy horgonyos, összefésülő) kulcsot tartalmaz",
         &ErrUnsupported},
        {"[&a 1, *a]", "l: nem támogatott YAML-szerkezet: a literál horgonyt (&) vagy aliast (*) tartalmaz",
         &ErrUnsupported},
        {"!x 1", "l: nem támogatott YAML-szerkezet: a literál explicit taget (!) tartalmaz", &ErrUnsupported},
        {"a: |\n  t\n", "l: nem támogatott YAML-szerkezet: a literál többsoros blokk-skalárt (| vagy >) tartalmaz",
         &ErrUnsupported},
        {"[2024-01-01]",
         "l: nem támogatott YAML-szerkezet: a literál olyan skalárt tartalmaz, amit nem tudok kiírni (pl. dátum/idő); "
         "idézőjelbe tett szövegként megadható",
         &ErrUnsupported},
    };
    for (const auto& c : cases) {
        auto r = Insert("l:\n  - a\n", {"l"}, 0, true, Value(Raw{c.text}));
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error().text(), c.message);
        if (c.sentinel) {
            EXPECT_TRUE(errs::Is(r.error(), *c.sentinel)) << c.message;
        }
    }
    // One level past the limit of 100. The innermost empty list counts as a level, so 101 bracket
    // pairs are refused.
    std::string deep = std::string(101, '[') + std::string(101, ']');
    auto tooDeep = Insert("l:\n  - a\n", {"l"}, 0, true, Value(Raw{deep}));
    ASSERT_FALSE(tooDeep.ok());
    EXPECT_EQ(tooDeep.error().text(),
              "l: nem támogatott YAML-szerkezet: a literál túl mélyen ágyazott (legfeljebb 100 szint)");
    // The other side of the limit: 100 lists with a scalar inside pass, so the scalar does not
    // count as a level.
    std::string fits = std::string(100, '[') + "1" + std::string(100, ']');
    EXPECT_TRUE(Insert("l:\n  - a\n", {"l"}, 0, true, Value(Raw{fits})).ok());

    auto bad = Insert("l:\n  - a\n", {"l"}, 0, true, Value(Raw{"{\"a\": "}));
    ASSERT_FALSE(bad.ok());
    // rfind with position 0 can match only at the start, which makes it a prefix test. The rest of
    // the message is the parser's and is left open.
    EXPECT_EQ(bad.error().text().rfind("l: a literál hibás: line ", 0), 0u) << bad.error().text();
}

// Checks the types as well as the values: 443 is an int64, 1.5 a double, and null is a flag on the
// node instead of a value.
TEST(Literal, JsonTree) {
    auto t = parseRaw(R"({"name": "web", "ports": [80, 443], "on": true, "x": 1.5, "n": null})");
    ASSERT_TRUE(t.ok()) << t.error().text();
    auto r = rawTree(t.value().content());
    ASSERT_TRUE(r.ok()) << r.error().text();
    // A reference into r, so r has to outlive n.
    const RNode& n = r.value();
    ASSERT_EQ(n.kind, RNode::Kind::Map);
    // Keys stay in source order and run parallel to kids: keys[1] is "ports" and kids[1] its list.
    // Sorting one without the other would break the pairing.
    EXPECT_EQ(n.keys, (std::vector<std::string>{"name", "ports", "on", "x", "n"}));
    EXPECT_EQ(n.kids[0].val, Generic(std::string("web")));
    ASSERT_EQ(n.kids[1].kind, RNode::Kind::List);
    EXPECT_EQ(n.kids[1].kids[1].val, Generic(int64_t{443}));
    EXPECT_EQ(n.kids[2].val, Generic(true));
    EXPECT_EQ(n.kids[3].val, Generic(1.5));
    EXPECT_TRUE(n.kids[4].null);

    // Compact JSON, tabs and JSON escapes.
    auto compact = parseRaw("{\"a\":[1,\t\"x\\/y\\u00e9\"],\"b\":{}}");
    ASSERT_TRUE(compact.ok()) << compact.error().text();
    auto c = rawTree(compact.value().content());
    ASSERT_TRUE(c.ok()) << c.error().text();
    EXPECT_EQ(c.value().kids[0].kids[1].val, Generic(std::string("x/y\xC3\xA9")));
    EXPECT_EQ(c.value().kids[1].kind, RNode::Kind::Map);
}

}  // namespace
}  // namespace yamlsplice
