// Set: exact output bytes across layouts, and every refusal with its text.
#include <gtest/gtest.h>

#include <string>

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

TEST(Set, ExactOutput) {
    const SetCase cases[] = {
        {"integer beside a comment", "server:\n  port: 8080   # http\n", {"server", "port"}, 8081,
         "server:\n  port: 8081   # http\n"},
        {"double quotes kept", "a: \"x\"\n", {"a"}, "new text", "a: \"new text\"\n"},
        {"single quotes kept", "a: 'x' # c\n", {"a"}, "it's", "a: 'it''s' # c\n"},
        {"plain to quoted word", "a: x\n", {"a"}, "yes", "a: 'yes'\n"},
        {"text to integer", "a: abc\n", {"a"}, 5, "a: 5\n"},
        {"quoted number to integer", "a: '8080'\n", {"a"}, 8080, "a: 8080\n"},
        {"float", "a: 1\n", {"a"}, 2.5, "a: 2.5\n"},
        {"bool", "a: false\n", {"a"}, true, "a: true\n"},
        {"empty value", "a:\nb: 1\n", {"a"}, 5, "a: 5\nb: 1\n"},
        {"empty value with comment", "a:   # note\n", {"a"}, "x", "a: x   # note\n"},
        {"empty value becomes a section", "a:\nb: 1\n", {"a", "c"}, 1, "a:\n  c: 1\nb: 1\n"},
        {"empty value section, 4 units", "x:\n    y: 1\na:\nb: 1\n", {"a", "c"}, 1,
         "x:\n    y: 1\na:\n    c: 1\nb: 1\n"},
        {"new root key", "a: 1\n", {"b"}, 2, "a: 1\nb: 2\n"},
        {"new nested levels, 4 units", "s:\n    k: 1\nt: 2\n", {"s", "a", "b", "c"}, 1,
         "s:\n    k: 1\n    a:\n        b:\n            c: 1\nt: 2\n"},
        {"new levels at root, 2 units", "x: 1\n", {"a", "b", "c"}, 1, "x: 1\na:\n  b:\n    c: 1\n"},
        {"new key after deeper comments", "s:\n  k: 1\n    # about k\n# next\nt: 2\n", {"s", "m"}, 3,
         "s:\n  k: 1\n    # about k\n  m: 3\n# next\nt: 2\n"},
        {"new key after blank lines stays before them", "s:\n  k: 1\n\nt: 2\n", {"s", "m"}, 3,
         "s:\n  k: 1\n  m: 3\n\nt: 2\n"},
        {"empty file", "", {"a"}, 1, "a: 1\n"},
        {"comments only", "# c\n", {"a", "b"}, "x", "# c\na:\n  b: x\n"},
        {"no final break", "a: 1", {"b"}, 2, "a: 1\nb: 2"},
        {"no final break, empty value", "a:", {"a"}, 2, "a: 2"},
        {"CRLF", "a:\r\n  b: 1\r\n", {"a", "c"}, 2, "a:\r\n  b: 1\r\n  c: 2\r\n"},
        {"lone CR breaks", "a: 1\rb: 2\r", {"c"}, 3, "a: 1\rb: 2\rc: 3\r"},
        {"NEL counts as a line", "a: 1\xC2\x85" "b: 2\n", {"b"}, 3, "a: 1\xC2\x85" "b: 3\n"},
        {"BOM kept", "\xEF\xBB\xBF" "a: 1\n", {"a"}, 2, "\xEF\xBB\xBF" "a: 2\n"},
        {"BOM and new key", "\xEF\xBB\xBF" "a: 1\n", {"b"}, 2, "\xEF\xBB\xBF" "a: 1\nb: 2\n"},
        {"list element", "l:\n  - a\n  - b\n", {"l", "1"}, "c", "l:\n  - a\n  - c\n"},
        {"list at key column", "l:\n- a\n- b\nx: 1\n", {"l", "0"}, "z", "l:\n- z\n- b\nx: 1\n"},
        {"key inside list element", "l:\n  - name: a\n    port: 1\n  - name: b\n", {"l", "0", "port"}, 2,
         "l:\n  - name: a\n    port: 2\n  - name: b\n"},
        {"new key inside list element", "l:\n  - name: a\n  - name: b\n", {"l", "0", "port"}, 2,
         "l:\n  - name: a\n    port: 2\n  - name: b\n"},
        {"new key inside dash-column element", "l:\n- name: a\n  x: 1\n- name: b\n", {"l", "0", "port"}, 2,
         "l:\n- name: a\n  x: 1\n  port: 2\n- name: b\n"},
        {"unicode key before value", "árvíz: 'tűrő'\n", {"árvíz"}, "ő", "árvíz: 'ő'\n"},
        {"quoted key", "\"a.b\": 1\n", {"a.b"}, 2, "\"a.b\": 2\n"},
        {"new key needing quotes", "a: 1\n", {"1"}, "x", "a: 1\n'1': x\n"},
        {"document marker", "---\na: 1\n", {"a"}, 2, "---\na: 2\n"},
        {"explicit null replaced", "a: null\n", {"a"}, 1, "a: 1\n"},
        {"tilde replaced", "a: ~ # c\n", {"a"}, "x", "a: x # c\n"},
    };
    for (const auto& c : cases) {
        auto r = Set(c.in, c.path, c.value);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().text();
        EXPECT_EQ(r.value(), c.out) << c.name;
    }
}

TEST(Set, SameValueReturnsInputUnchanged) {
    for (auto [in, value] : {std::pair<std::string, Value>{"a: 8080  # c\n", 8080},
                             {"a: 1.0\n", 1.0},
                             {"a: \"x\"\n", "x"},
                             {"a: 0x10\n", 16}}) {
        auto r = Set(in, {"a"}, value);
        ASSERT_TRUE(r.ok()) << r.error().text();
        EXPECT_EQ(r.value(), in);
    }
}

struct RefusalCase {
    std::string in;
    Path path;
    Value value;
    std::string message;
    const errs::Error* sentinel;
};

TEST(Set, Refusals) {
    const RefusalCase cases[] = {
        {"a: 1\n", {}, 1, "üres kulcs", nullptr},
        {"a: 1\n", {"a", ""}, 1, "hibás kulcs: a. (üres szegmens)", nullptr},
        {"a: 1\n", {"a"}, Value(Raw{"1"}), "a: literál (Raw) értéket csak az Insert és az Append fogad", nullptr},
        {"a: 1\n", {"a"}, Value(), "a: nem támogatott értéktípus: <nil>", nullptr},
        {"a: {x: !!str 1}\n", {"a", "x"}, 1,
         "nem támogatott YAML-szerkezet: a (1. sor): flow-stílusú map ({...}), kézzel írd át blokk-stílusra",
         &ErrUnsupported},
        {"a: 1\nb: *x\n", {"a"}, 1, "", nullptr},  // parse error, checked below by prefix
        {"x: &v 1\na: *v\n", {"a"}, 2,
         "nem támogatott YAML-szerkezet: a (2. sor): alias (*) értékű; az eredetit a horgonyánál (1. sor) módosítsd",
         &ErrUnsupported},
        {"a: !!str 1\n", {"a"}, 2,
         "nem támogatott YAML-szerkezet: a (1. sor): !!str taggel rendelkezik, az új érték nem ilyen típusú (a tag "
         "megmarad)",
         &ErrUnsupported},
        {"a: 1\nb: 2\na: 3\n", {"a"}, 2, "duplikált kulcs: a kétszer szerepel (1. és 3. sor)", &ErrDuplicate},
        {"x: &a 1\nl: [1, *a]\n", {"l", "0"}, 5,
         "nem támogatott YAML-szerkezet: l (2. sor): flow-stílusú lista ([...]), kézzel írd át blokk-stílusra",
         &ErrUnsupported},
        {"l:\n  - a\n  - b\n", {"l", "5"}, 1,
         "az útvonal nem skalár levélre mutat: l (2. sor): a lista 2 elemű, nincs 5. indexű eleme; új listaelemet az "
         "Insert/Append ad",
         &ErrNotScalar},
        {"l:\n  - a\n", {"l", "01"}, 1,
         "az útvonal nem skalár levélre mutat: l.01 (2. sor): a szülő lista, az elemét indexszel kell címezni (0, 1, 2…)",
         &ErrNotScalar},
        {"l:\n  -\n  - b\n", {"l", "0"}, 1,
         "nem támogatott YAML-szerkezet: l.0 (2. sor): üres listaelem (-), kézzel töltsd ki", &ErrUnsupported},
        {"l:\n  - a\n", {"l", "0", "x"}, 1,
         "az útvonal nem skalár levélre mutat: l.0 (2. sor): skalár érték, nem szekció, nem tehető alá kulcs",
         &ErrNotScalar},
        {"a: 1\n", {"a", "b"}, 1,
         "az útvonal nem skalár levélre mutat: a (1. sor): skalár érték, nem szekció, nem tehető alá kulcs",
         &ErrNotScalar},
        {"a:\n  b: 1\n", {"a"}, 1,
         "az útvonal nem skalár levélre mutat: a (1. sor): szekció (map), nem skalár; egész szekciót nem írok felül",
         &ErrNotScalar},
        {"a:\n  - 1\n", {"a"}, 1,
         "az útvonal nem skalár levélre mutat: a (1. sor): lista, nem skalár; egész szekciót nem írok felül",
         &ErrNotScalar},
        {"a: 1\n", {"a"}, "bad\xFF", "a: az érték nem érvényes UTF-8 szöveg", nullptr},
        {"a: 1\n", {"b", std::string(1100, 'k')}, 1, "a kulcs nem írható ki: " + std::string(1100, 'k'), nullptr},
    };
    for (const auto& c : cases) {
        auto r = Set(c.in, c.path, c.value);
        ASSERT_FALSE(r.ok()) << c.in;
        if (c.message.empty()) {
            EXPECT_EQ(r.error().text().rfind("hibás YAML: ", 0), 0u) << r.error().text();
            continue;
        }
        EXPECT_EQ(r.error().text(), c.message);
        if (c.sentinel) {
            EXPECT_TRUE(errs::Is(r.error(), *c.sentinel)) << c.message;
        }
    }
}

// New levels are indented ever further: a long key path would write text that
// grows with the square of its length, so it is refused past 100 new levels.
TEST(Set, NewKeyNestingIsBounded) {
    for (const char* in : {"a: 1\n", "a:\n  b: 1\n", ""}) {
        Path ok(100, "k"), deep(101, "k");
        auto r = Set(in, ok, 1);
        ASSERT_TRUE(r.ok()) << in << r.error().text();
        auto refused = Set(in, deep, 1);
        ASSERT_FALSE(refused.ok()) << in;
        EXPECT_TRUE(errs::Is(refused.error(), ErrUnsupported)) << refused.error().text();
        EXPECT_NE(refused.error().text().find("túl mélyen ágyazott (legfeljebb 100 új szint)"), std::string::npos);
    }
    // Below an existing mapping, only the levels that are new count.
    Path under = {"a"};
    for (int i = 0; i < 100; ++i) under.push_back("k");
    EXPECT_TRUE(Set("a:\n  b: 1\n", under, 1).ok());
}

}  // namespace
}  // namespace yamlsplice
