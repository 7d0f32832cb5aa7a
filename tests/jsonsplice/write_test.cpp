// Set, Unset, Append and Insert: exact output bytes across layouts, the
// no-op cases and every refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "jsonsplice/jsonsplice.h"

using namespace jsonsplice;

namespace {

struct SetCase {
    std::string name;
    std::string input;
    Path path;
    Value value;
    std::string want;
};

std::string mustSet(const std::string& input, const Path& path, const Value& v) {
    auto r = Set(input, path, v);
    EXPECT_TRUE(r.ok()) << r.error().text();
    return r.ok() ? r.value() : std::string("<error>");
}

const std::string bom = "\xEF\xBB\xBF";

}  // namespace

TEST(Set, WritesInTheFilesLayout) {
    const SetCase cases[] = {
        {"compact member after last", "{\"a\": 1}", {"b"}, int64_t{2}, "{\"a\": 1, \"b\": 2}"},
        {"colon from the last member", "{\"a\":1}", {"b"}, int64_t{2}, "{\"a\":1, \"b\":2}"},
        {"colon and comma of the object", "{\"a\" : 1,\"b\":2}", {"c"}, int64_t{3}, "{\"a\" : 1,\"b\":2,\"c\":3}"},
        {"two spaces, last member", "{\n  \"a\": 1\n}", {"b"}, int64_t{2}, "{\n  \"a\": 1,\n  \"b\": 2\n}"},
        {"two spaces, new nested members", "{\n  \"a\": 1\n}", {"c", "d"}, true,
         "{\n  \"a\": 1,\n  \"c\": {\n    \"d\": true\n  }\n}"},
        {"four spaces, deeper member", "{\n    \"a\": {\n        \"b\": 1\n    }\n}", {"a", "c"}, int64_t{2},
         "{\n    \"a\": {\n        \"b\": 1,\n        \"c\": 2\n    }\n}"},
        {"four spaces, new nested members", "{\n    \"a\": 1\n}", {"x", "y", "z"}, "v",
         "{\n    \"a\": 1,\n    \"x\": {\n        \"y\": {\n            \"z\": \"v\"\n        }\n    }\n}"},
        {"tabs", "{\n\t\"a\": {\n\t\t\"b\": 1\n\t}\n}", {"a", "c"}, "x",
         "{\n\t\"a\": {\n\t\t\"b\": 1,\n\t\t\"c\": \"x\"\n\t}\n}"},
        {"CRLF", "{\r\n  \"a\": 1\r\n}\r\n", {"b", "c"}, int64_t{2},
         "{\r\n  \"a\": 1,\r\n  \"b\": {\r\n    \"c\": 2\r\n  }\r\n}\r\n"},
        {"CR alone", "{\r  \"a\": 1\r}", {"b"}, int64_t{2}, "{\r  \"a\": 1,\r  \"b\": 2\r}"},
        {"BOM kept", bom + "{\"a\": 1}", {"a"}, int64_t{2}, bom + "{\"a\": 2}"},
        {"BOM and new root", bom, {"a"}, int64_t{1}, bom + "{\n  \"a\": 1\n}\n"},
        {"empty object on one line", "{\"a\": {}}", {"a", "b"}, int64_t{1}, "{\"a\": {\"b\": 1}}"},
        {"empty object in a multi-line parent", "{\n  \"a\": {   }\n}", {"a", "b"}, int64_t{1},
         "{\n  \"a\": {\n    \"b\": 1\n  }\n}"},
        {"empty root object", "{}", {"a"}, int64_t{1}, "{\n  \"a\": 1\n}"},
        {"empty object in a one-line array", "[{}]", {"0", "a"}, int64_t{1}, "[{\"a\": 1}]"},
        {"empty file", "", {"a", "b"}, int64_t{1}, "{\n  \"a\": {\n    \"b\": 1\n  }\n}\n"},
        {"file of one CRLF", "\r\n", {"a"}, int64_t{1}, "{\r\n  \"a\": 1\r\n}\r\n"},
        {"one-line object inside a multi-line one", "{\n  \"a\": {\"b\": 1}\n}", {"a", "c"}, int64_t{2},
         "{\n  \"a\": {\"b\": 1, \"c\": 2}\n}"},
        {"first member on the bracket's line", "{\"a\": 1,\n \"b\": 2}", {"c"}, int64_t{3},
         "{\"a\": 1,\n \"b\": 2, \"c\": 3}"},
        {"scalar replaced in place", "{\"a\": 1, \"b\": \"x\"}", {"b"}, "y", "{\"a\": 1, \"b\": \"y\"}"},
        {"first element", "[1, 2]", {"0"}, int64_t{-5}, "[-5, 2]"},
        {"null", "{\"a\": 1}", {"a"}, std::monostate{}, "{\"a\": null}"},
        {"false", "{\"a\": 1}", {"a"}, false, "{\"a\": false}"},
        {"big unsigned", "{\"a\": 1}", {"a"}, uint64_t{18446744073709551615u}, "{\"a\": 18446744073709551615}"},
        {"float in number form", "{\"a\": 1.0}", {"a"}, 1.0, "{\"a\": 1}"},
        {"float with exponent", "{\"a\": 1}", {"a"}, 1e21, "{\"a\": 1e+21}"},
        {"escapes", "{\"a\": 1}", {"a"}, "t\tq\"\\ \xE2\x80\xA8 <b>&/\x7F\x1B",
         "{\"a\": \"t\\tq\\\"\\\\ \\u2028 <b>&/\x7F\\u001b\"}"},
        {"key escaped", "{\"a\": 1}", {"k\"y"}, int64_t{1}, "{\"a\": 1, \"k\\\"y\": 1}"},
        {"raw array over a scalar in a multi-line object", "{\n  \"a\": 1\n}", {"a"}, Raw{"[1,2]"},
         "{\n  \"a\": [\n    1,\n    2\n  ]\n}"},
        {"raw object re-encoded", "{\"a\": 1}", {"a"}, Raw{" {\"x\" :\n \"\\u00e9\", \"n\": 1.50}"},
         "{\"a\": {\"x\": \"\xC3\xA9\", \"n\": 1.50}}"},
        {"raw replaces a container", "{\n  \"a\": {\n    \"b\": 1\n  }\n}", {"a"}, Raw{"[]"}, "{\n  \"a\": []\n}"},
        {"raw into a multi-line array", "[\n  1\n]", {"0"}, Raw{"{\"a\": [true]}"},
         "[\n  {\n    \"a\": [\n      true\n    ]\n  }\n]"},
        {"raw below new members", "{\n  \"a\": 1\n}", {"b", "c"}, Raw{"[1]"},
         "{\n  \"a\": 1,\n  \"b\": {\n    \"c\": [\n      1\n    ]\n  }\n}"},
        {"raw keeps a repeated key", "{}", {"a"}, Raw{"{\"k\": 1, \"k\": 2}"},
         "{\n  \"a\": {\n    \"k\": 1,\n    \"k\": 2\n  }\n}"},
        {"raw number keeps its spelling", "[1]", {"0"}, Raw{"2.50E+3"}, "[2.50E+3]"},
        {"raw -0 over 0", "[0]", {"0"}, Raw{"-0"}, "[-0]"},
        {"other duplicates do not matter", "{\"d\": 1, \"d\": 2, \"a\": 1}", {"a"}, int64_t{2},
         "{\"d\": 1, \"d\": 2, \"a\": 2}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mustSet(c.input, c.path, c.value), c.want);
    }
}

TEST(Set, SameValueLeavesTheContentUnchanged) {
    const SetCase cases[] = {
        {"same integer", "{\"a\":  1 }", {"a"}, int64_t{1}, ""},
        {"same string, other escapes", "{\"a\": \"\\u00e9\\/\"}", {"a"}, "\xC3\xA9/", ""},
        {"same bool", "[ true ]", {"0"}, true, ""},
        {"same null", "{\"a\":null}", {"a"}, std::monostate{}, ""},
        {"same raw object", "{\"a\": {\"b\":[1]}}", {"a"}, Raw{"{\"b\": [ 1 ]}"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mustSet(c.input, c.path, c.value), c.input);
    }
}

struct ErrorCase {
    std::string name;
    std::string input;
    Path path;
    Value value;
    std::string text;
};

TEST(Set, Refusals) {
    const ErrorCase cases[] = {
        {"text over an object", "{\"a\": {}}", {"a"}, "x",
         "az útvonal nem skalár levélre mutat: a (1. sor): objektum; összetett értéket csak JSON-literálként (Raw) lehet beírni"},
        {"number over an array", "{\n\"a\": []}", {"a"}, int64_t{1},
         "az útvonal nem skalár levélre mutat: a (2. sor): tömb; összetett értéket csak JSON-literálként (Raw) lehet beírni"},
        {"past the end of an array", "{\"l\":\n [1]}", {"l", "5", "x"}, int64_t{1},
         "nincs ilyen indexű tömbelem: l.5 (2. sor): nincs ilyen indexű elem; új elemet az Append fűz a tömb végére"},
        {"NaN", "{}", {"a"}, std::nan(""), "a: a szám nem véges (NaN vagy végtelen)"},
        {"infinity", "{}", {"a", "b"}, HUGE_VAL, "a.b: a szám nem véges (NaN vagy végtelen)"},
        {"text not UTF-8", "{}", {"a"}, "\xFF", "a: az érték nem érvényes UTF-8"},
        {"raw the scanner refuses", "{}", {"a"}, Raw{"[1 2]"}, "a: a JSON-literál hibás: hibás JSON: vesszőt vagy ]-t vártam (1. sor)"},
        {"raw with a comment", "{}", {"a"}, Raw{"1 // x"},
         "a: a JSON-literál hibás: nem támogatott JSON-forma: JSONC nem támogatott: komment (1. sor)"},
        {"empty raw", "{}", {"a"}, Raw{" "}, "a: a JSON-literál hibás: üres JSON-literál"},
        {"raw with a BOM", "{}", {"a"}, Raw{bom + "1"}, "a: a JSON-literál hibás: a JSON-literál BOM-mal kezdődik"},
        {"raw the reader refuses", "{}", {"a"}, Raw{"1e400"}, "a: a JSON-literál hibás"},
        {"content the reader refuses, before the path is examined", "{\"a\": \"x\", \"n\": -1e999}", {"a", "b"},
         int64_t{1}, "hibás JSON: az ellenőrző olvasó nem fogadja el a fájlt"},
        {"through a null", "{\"a\": null}", {"a", "b"}, int64_t{1},
         "az útvonal nem skalár levélre mutat: a (1. sor): null érték, nem objektum"},
        {"through a string", "{\"a\": \"s\"}", {"a", "b"}, int64_t{1},
         "az útvonal nem skalár levélre mutat: a (1. sor): skalár érték, nem objektum vagy tömb"},
        {"below a scalar root", "7", {"a"}, int64_t{1},
         "az útvonal nem skalár levélre mutat: a fájl gyökere skalár, nem objektum vagy tömb"},
        {"duplicate on the path", "{\"a\": 1,\n\"a\": 2}", {"a"}, int64_t{3},
         "duplikált kulcs: a kétszer szerepel (1. és 2. sor)"},
        {"JSONC file", "{\"a\": 1,}", {"a"}, int64_t{3},
         "nem támogatott JSON-forma: JSONC nem támogatott: záró vessző (1. sor)"},
        {"empty segment", "{}", {"a", ""}, int64_t{3}, "hibás kulcs: a. (üres szegmens)"},
        {"empty path", "{}", {}, int64_t{3}, "üres kulcs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Set(c.input, c.path, c.value);
        ASSERT_FALSE(r.ok()) << r.value();
        EXPECT_EQ(r.error().text(), c.text);
    }
    EXPECT_TRUE(errs::Is(Set("{\"a\": {}}", {"a"}, "x").error(), ErrNotScalar));
    EXPECT_TRUE(errs::Is(Set("[1]", {"3"}, "x").error(), ErrNoIndex));
    EXPECT_TRUE(errs::Is(Set("{}", {"a"}, Raw{"[1,]"}).error(), ErrUnsupported));
    EXPECT_TRUE(isNullStep(Set("{\"a\": null}", {"a", "b"}, "x").error()));
}

// Multi-line layout indents every level one step deeper, so a literal nested
// thousands deep would write text growing with the square of its depth.
TEST(Set, RefusesALiteralTooDeepForTheMultiLineLayout) {
    const std::string deep = std::string(5000, '[') + "1" + std::string(5000, ']');
    auto r = Set("{\n  \"a\": 1\n}", {"a"}, Raw{deep});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(),
              "a: a JSON-literál túl mélyen egymásba ágyazott: a fájl tagolásában kiírva túl nagy szöveg lenne");
    auto app = Insert("{\n  \"l\": [\n    1\n  ]\n}", {"l"}, 0, true, Raw{deep});
    ASSERT_FALSE(app.ok());
    // On one line the same literal costs its own size.
    auto flat = Set("{\"a\": 1}", {"a"}, Raw{deep});
    ASSERT_TRUE(flat.ok()) << flat.error().text();
    EXPECT_EQ(flat.value(), "{\"a\": " + deep + "}");
    // A realistic nested literal is written in full.
    auto nested = Set("{\n  \"a\": 1\n}", {"a"}, Raw{std::string(60, '[') + std::string(60, ']')});
    EXPECT_TRUE(nested.ok());
}

TEST(Unset, RemovesWithItsSeparator) {
    struct Case {
        std::string input;
        Path path;
        std::string want;
    };
    const Case cases[] = {
        {"{\"a\": 1, \"b\": 2}", {"a"}, "{\"b\": 2}"},
        {"{\"a\": 1, \"b\": 2}", {"b"}, "{\"a\": 1}"},
        {"{\n  \"a\": 1\n}", {"a"}, "{}"},
        {"{\n  \"a\": 1,\n  \"b\": 2\n}", {"a"}, "{\n  \"b\": 2\n}"},
        {"{\n  \"a\": 1,\n  \"b\": {\n    \"c\": [1]\n  }\n}", {"b"}, "{\n  \"a\": 1\n}"},
        {"[1, 2, 3]", {"0"}, "[2, 3]"},
        {"[1, 2, 3]", {"1"}, "[1, 3]"},
        {"[1, 2, 3]", {"2"}, "[1, 2]"},
        {"{\"a\": {\"b\": [1]}}", {"a", "b", "0"}, "{\"a\": {\"b\": []}}"},
        {"{\"d\": 1, \"d\": 2, \"a\": 1}", {"a"}, "{\"d\": 1, \"d\": 2}"},
        {bom + "{\r\n  \"a\": 1,\r\n  \"b\": 2\r\n}\r\n", {"b"}, bom + "{\r\n  \"a\": 1\r\n}\r\n"},
        {"{\n\t\"a\": [\n\t\t1,\n\t\t2\n\t]\n}", {"a", "0"}, "{\n\t\"a\": [\n\t\t2\n\t]\n}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        auto r = Unset(c.input, c.path);
        ASSERT_TRUE(r.ok()) << r.error().text();
        EXPECT_TRUE(r.value().removed);
        EXPECT_EQ(r.value().content, c.want);
    }
}

TEST(Unset, NothingToRemove) {
    const std::pair<std::string, Path> cases[] = {
        {"{\"a\": 1}", {"b"}},    {"{\"a\": null}", {"a", "b"}}, {"", {"a"}},
        {"  \n", {"a"}},          {"[1]", {"1"}},               {"{\"a\": {}}", {"a", "b", "c"}},
    };
    for (const auto& [input, path] : cases) {
        SCOPED_TRACE(input);
        auto r = Unset(input, path);
        ASSERT_TRUE(r.ok()) << r.error().text();
        EXPECT_FALSE(r.value().removed);
        EXPECT_EQ(r.value().content, input);
    }
    EXPECT_EQ(Unset("{\"a\": \"x\"}", {"a", "b"}).error().text(),
              "az útvonal nem skalár levélre mutat: a (1. sor): skalár érték, nem objektum vagy tömb");
    EXPECT_EQ(Unset("{\"a\": 1, \"a\": 2}", {"a"}).error().text(), "duplikált kulcs: a kétszer szerepel (1. és 1. sor)");
    EXPECT_EQ(Unset("{\"a\": 1, \"b\": 1e999}", {"a"}).error().text(),
              "hibás JSON: az ellenőrző olvasó nem fogadja el a fájlt");
}

TEST(Insert, WritesInTheArraysLayout) {
    struct Case {
        std::string name;
        std::string input;
        Path path;
        int64_t at;  // -1: append
        Value value;
        std::string want;
    };
    const Case cases[] = {
        {"compact append", "[1,2,3]", {"l"}, -1, int64_t{4}, ""},
        {"first element, one line", "{\"l\": [1, 2]}", {"l"}, 0, int64_t{9}, "{\"l\": [9, 1, 2]}"},
        {"compact append in a member", "{\"l\":[1,2,3]}", {"l"}, -1, int64_t{4}, "{\"l\":[1,2,3,4]}"},
        {"insert at the length appends", "{\"l\": [1]}", {"l"}, 1, "x", "{\"l\": [1, \"x\"]}"},
        {"multi-line middle", "{\"l\": [\n  1,\n  2\n]}", {"l"}, 1, int64_t{9}, "{\"l\": [\n  1,\n  9,\n  2\n]}"},
        {"multi-line first element", "{\n  \"l\": [\n    1\n  ]\n}", {"l"}, 0, int64_t{0},
         "{\n  \"l\": [\n    0,\n    1\n  ]\n}"},
        {"multi-line append", "{\n  \"l\": [\n    1\n  ]\n}", {"l"}, -1, int64_t{2},
         "{\n  \"l\": [\n    1,\n    2\n  ]\n}"},
        {"empty array, one-line parent", "{\"l\": []}", {"l"}, 0, int64_t{1}, "{\"l\": [1]}"},
        {"empty array, multi-line parent", "{\n  \"l\": []\n}", {"l"}, -1, "x", "{\n  \"l\": [\n    \"x\"\n  ]\n}"},
        {"raw object into a multi-line array", "{\n  \"l\": [\n    {\"n\": 1}\n  ]\n}", {"l"}, -1, Raw{"{\"n\":2}"},
         "{\n  \"l\": [\n    {\"n\": 1},\n    {\n      \"n\": 2\n    }\n  ]\n}"},
        {"raw object into a one-line array", "{\"l\": [{\"n\": 1}]}", {"l"}, 0, Raw{"{\"n\":\n2}"},
         "{\"l\": [{\"n\": 2}, {\"n\": 1}]}"},
        {"tabs and CRLF", "{\r\n\t\"l\": [\r\n\t\t1\r\n\t]\r\n}", {"l"}, 0, int64_t{0},
         "{\r\n\t\"l\": [\r\n\t\t0,\r\n\t\t1\r\n\t]\r\n}"},
        {"BOM", bom + "{\"l\": []}", {"l"}, -1, true, bom + "{\"l\": [true]}"},
        {"nested array element", "{\"l\": [[], [1]]}", {"l", "1"}, 0, int64_t{0}, "{\"l\": [[], [0, 1]]}"},
        {"element not first on its line", "{\"l\": [\n  1, 2\n]}", {"l"}, 1, int64_t{9},
         "{\"l\": [\n  1, 9, 2\n]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Insert(c.input, c.path, c.at, c.at < 0, c.value);
        if (c.want.empty()) {
            // A root array cannot be addressed: the path must name a member.
            ASSERT_FALSE(r.ok());
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.error().text();
        EXPECT_EQ(r.value(), c.want);
    }
}

TEST(Insert, Refusals) {
    const ErrorCase cases[] = {
        {"bad index, empty array", "{\"l\": []}", {"l"}, int64_t{1},
         "nincs ilyen indexű tömbelem: l (1. sor): a tömb üres, csak a 0. index érvényes"},
        {"bad index, one element", "{\"l\": [5]}", {"l"}, int64_t{2},
         "nincs ilyen indexű tömbelem: l (1. sor): a tömb 1 elemű, a beszúrási index 0 és 1 között lehet"},
        {"negative index", "{\"l\":\n [5, 6]}", {"l"}, int64_t{-1},
         "nincs ilyen indexű tömbelem: l (1. sor): a tömb 2 elemű, a beszúrási index 0 és 2 között lehet"},
        {"empty file", " ", {"l"}, int64_t{0}, "az útvonal nem skalár levélre mutat: l: nincs ilyen tömb (üres fájl)"},
        {"missing", "{}", {"l"}, int64_t{0}, "az útvonal nem skalár levélre mutat: l: nincs ilyen tömb"},
        {"through a null", "{\"a\": null}", {"a", "l"}, int64_t{0},
         "az útvonal nem skalár levélre mutat: a.l: nincs ilyen tömb"},
        {"an object", "{\"l\": {}}", {"l"}, int64_t{0},
         "az útvonal nem skalár levélre mutat: l (1. sor): objektum, nem tömb"},
        {"a scalar", "{\"l\": 1}", {"l"}, int64_t{0},
         "az útvonal nem skalár levélre mutat: l (1. sor): skalár, nem tömb"},
        {"through a string", "{\"a\": \"s\"}", {"a", "l"}, int64_t{0},
         "az útvonal nem skalár levélre mutat: a (1. sor): skalár érték, nem objektum vagy tömb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Insert(c.input, c.path, std::get<int64_t>(c.value), false, "x");
        ASSERT_FALSE(r.ok()) << r.value();
        EXPECT_EQ(r.error().text(), c.text);
    }
    EXPECT_TRUE(errs::Is(Insert("{\"l\": []}", {"l"}, 1, false, "x").error(), ErrNoIndex));
    EXPECT_EQ(Insert("{\"l\": []}", {"l"}, 0, true, std::nan("")).error().text(), "l: a szám nem véges (NaN vagy végtelen)");
    EXPECT_EQ(Insert("{\"l\": [1]}", {"l"}, 99, true, int64_t{2}).value(), "{\"l\": [1, 2]}");
}
