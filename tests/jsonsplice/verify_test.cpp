// The independent reader, the value tree operations, the text of new values
// and the proof that catches a wrong splice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jsonsplice/reader.h"
#include "jsonsplice/render.h"
#include "jsonsplice/splice.h"
#include "jsonsplice/valuetree.h"
#include "jsonsplice/verify.h"

using namespace jsonsplice;

namespace {

VTree mustRead(std::string_view text) {
    auto r = tokenTree(text);
    EXPECT_TRUE(r.ok()) << text << ": " << r.error().text();
    return r.ok() ? std::move(r.value()) : VTree{};
}

const VNode& rootOf(const VTree& t) { return t.nodes[t.root]; }

}  // namespace

TEST(Reader, NumbersKeepTheirTextAndStringsAreDecoded) {
    const std::pair<std::string, std::string> numbers[] = {
        {"-0", "-0"}, {"0", "0"}, {"-12", "-12"}, {"1.0", "1.0"}, {"1e0", "1e0"}, {"2.50E+3", "2.50E+3"},
        {"18446744073709551615", "18446744073709551615"}, {"18446744073709551616", "18446744073709551616"},
        {"-9223372036854775809", "-9223372036854775809"}, {"1e-400", "1e-400"},
    };
    for (const auto& [text, want] : numbers) {
        VTree t = mustRead(text);
        EXPECT_EQ(rootOf(t).kind, 'n') << text;
        EXPECT_EQ(t.str(t.root), want);
    }
    const std::pair<std::string, std::string> strings[] = {
        {"\"\\u00e9\"", "\xC3\xA9"},
        {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80"},
        {"\"\\ud800\"", "\xEF\xBF\xBD"},
        {"\"\\udc00\\ud800x\"", "\xEF\xBF\xBD\xEF\xBF\xBDx"},
        {"\"\\\\ud800\"", "\\ud800"},
        {"\"a\xFF\xFE" "b\"", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
        {"\"\xED\xA0\x80\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& [text, want] : strings) {
        VTree t = mustRead(text);
        EXPECT_EQ(rootOf(t).kind, 's') << text;
        EXPECT_EQ(t.str(t.root), want) << text;
    }
    // Text is checked for UTF-8 eight ASCII bytes at a time: a fault behind a
    // long ASCII stretch, or one cut off at a word's edge, reads the same.
    const std::string ascii = "abcdefghijklmnopq";
    for (const auto& [text, want] : strings) {
        for (size_t n : {size_t{7}, size_t{8}, size_t{9}, size_t{16}}) {
            const std::string longer = "\"" + ascii.substr(0, n) + text.substr(1);
            VTree t = mustRead(longer);
            EXPECT_EQ(t.str(t.root), ascii.substr(0, n) + want) << longer;
            EXPECT_EQ(decodeString(longer), ascii.substr(0, n) + want) << longer;
        }
    }
}

TEST(Reader, KeepsStructureAndDuplicateNames) {
    VTree t = mustRead(" {\"a\": [1, {\"x\": null}], \"a\": true, \"b\": {}} ");
    const VNode& root = rootOf(t);
    EXPECT_EQ(root.kind, '{');
    ASSERT_EQ(root.count, 3u);
    EXPECT_EQ(t.key(t.root, 0), "a");
    EXPECT_EQ(t.key(t.root, 1), "a");
    EXPECT_EQ(t.str(t.kid(t.root, 1)), "true");
    size_t arr = t.kid(t.root, 0);
    ASSERT_EQ(t.nodes[arr].count, 2u);
    size_t inner = t.kid(arr, 1);
    EXPECT_EQ(t.key(inner, 0), "x");
    EXPECT_EQ(t.nodes[t.kid(inner, 0)].kind, 'z');
    EXPECT_EQ(t.nodes[t.kid(t.root, 2)].count, 0u);
}

TEST(Reader, Refusals) {
    for (std::string_view bad : {"", "1 2", "[1,]", "{\"a\":1 /* c */}", "\xEF\xBB\xBF{}", "[1e400]", "{1: 2}",
                                 "\"\xFF", "[\"a\tb\"]"})
        EXPECT_FALSE(tokenTree(bad).ok()) << bad;
    EXPECT_TRUE(tokenTree(std::string(maxDepth + 1, '[') + std::string(maxDepth + 1, ']')).ok());
    EXPECT_EQ(tokenTree(std::string(maxDepth + 2, '[') + std::string(maxDepth + 2, ']')).error().text(), "túl mély");
    EXPECT_FALSE(tokenTree(std::string(1000000, '[')).ok());
    EXPECT_EQ(tokenTree("[1] 2").error().text(), "további tartalom");
    EXPECT_EQ(tokenTree("{} //").error().text(), "további tartalom");
    EXPECT_EQ(decodeString("\"a\\nb\""), "a\nb");
    EXPECT_FALSE(decodeString("1").has_value());
}

TEST(ValueTree, SlotAndSubTree) {
    VTree t = mustRead("{\"a\": 1, \"b\": [10, 20, 30], \"a\": 2, \"s\": \"x\"}");
    EXPECT_EQ(slot(t, t.root, "a"), 0);
    EXPECT_EQ(slot(t, t.root, "zz"), -1);
    size_t arr = t.kid(t.root, 1);
    EXPECT_EQ(slot(t, arr, "01"), -1);
    EXPECT_EQ(slot(t, arr, "2"), 2);
    EXPECT_EQ(slot(t, arr, "3"), -1);
    EXPECT_EQ(slot(t, t.kid(t.root, 3), "0"), -1);
    EXPECT_EQ(subTree(t, {}), t.root);
    EXPECT_EQ(t.str(subTree(t, {"b", "1"})), "20");
    EXPECT_EQ(subTree(t, {"a", "x"}), VTree::none);
}

TEST(ValueTree, Equality) {
    EXPECT_FALSE(equalTree(mustRead("1"), mustRead("1.0")));
    EXPECT_TRUE(equalTree(mustRead("\"\\u00e9\""), mustRead("\"\xC3\xA9\"")));
    EXPECT_FALSE(equalTree(mustRead("{\"a\":1,\"b\":2}"), mustRead("{\"b\":2,\"a\":1}")));
    EXPECT_TRUE(equalTree(mustRead("{\"a\":[1, {}]}"), mustRead("{ \"a\" : [ 1 , { } ] }")));
    EXPECT_FALSE(equalTree(mustRead("[[]]"), mustRead("[{}]")));
    EXPECT_FALSE(equalTree(mustRead("[1]"), mustRead("[1, 1]")));
    EXPECT_TRUE(equalTree(VTree{}, VTree{}));
    EXPECT_FALSE(equalTree(VTree{}, mustRead("null")));
}

TEST(ValueTree, ExpectedChanges) {
    VTree v = mustRead("7");
    VTree t = mustRead("{\"a\": {}}");
    ASSERT_TRUE(expectSet(t, {"a", "b", "c"}, v));
    EXPECT_TRUE(equalTree(t, mustRead("{\"a\": {\"b\": {\"c\": 7}}}")));
    t = mustRead("{\"x\": 1}");
    ASSERT_TRUE(expectSet(t, {"a"}, v));
    EXPECT_TRUE(equalTree(t, mustRead("{\"x\": 1, \"a\": 7}")));
    t = mustRead("{\"x\": [1, 2]}");
    ASSERT_TRUE(expectSet(t, {"x", "1"}, mustRead("[true]")));
    EXPECT_TRUE(equalTree(t, mustRead("{\"x\": [1, [true]]}")));
    t = emptyObjectTree();
    ASSERT_TRUE(expectSet(t, {"a"}, v));
    EXPECT_TRUE(equalTree(t, mustRead("{\"a\": 7}")));
    // A member cannot be created inside an array: the edit is unprovable.
    t = mustRead("{\"x\": [1]}");
    EXPECT_FALSE(expectSet(t, {"x", "5"}, v));

    t = mustRead("{\"a\": [1, 2, 3], \"b\": 1}");
    expectUnset(t, {"a", "2"});
    EXPECT_TRUE(equalTree(t, mustRead("{\"a\": [1, 2], \"b\": 1}")));
    expectUnset(t, {"a"});
    EXPECT_TRUE(equalTree(t, mustRead("{\"b\": 1}")));
    expectUnset(t, {"zz", "y"});
    EXPECT_TRUE(equalTree(t, mustRead("{\"b\": 1}")));

    t = mustRead("{\"l\": [1]}");
    expectInsert(t, {"l"}, 1, v);
    EXPECT_TRUE(equalTree(t, mustRead("{\"l\": [1, 7]}")));
    expectInsert(t, {"l"}, 0, v);
    EXPECT_TRUE(equalTree(t, mustRead("{\"l\": [7, 1, 7]}")));
    expectInsert(t, {"l"}, 4, v);
    EXPECT_TRUE(equalTree(t, mustRead("{\"l\": [7, 1, 7]}")));
}

TEST(Render, EncodeString) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "\"\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {std::string("\x01\x1f\0", 3), "\"\\u0001\\u001f\\u0000\""},
        {"\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xA7", "\"\\u2028\\u2029\xE2\x80\xA7\""},
        {"<>&/\x7F\xC3\xA9", "\"<>&/\x7F\xC3\xA9\""},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(encodeString(in), want);
}

TEST(Render, FormatNumber) {
    const std::pair<double, std::string> cases[] = {
        {2.0, "2"},       {0.1, "0.1"},          {123456789.0, "123456789"}, {-0.0, "-0"},
        {0.0, "0"},       {1e21, "1e+21"},       {1.5e300, "1.5e+300"},      {1e-7, "1e-7"},
        {1e-6, "0.000001"}, {1.25e-7, "1.25e-7"}, {-2.5, "-2.5"},           {1e20, "100000000000000000000"},
        {123.456, "123.456"}, {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto& [d, want] : cases) EXPECT_EQ(formatNumber(d), want) << want;
}

// Splices that are wrong on purpose: the proof must refuse each of them.
TEST(Verify, CatchesWrongSplices) {
    const std::string content = "\xEF\xBB\xBF{\"a\": 1, \"b\": 2}";
    auto parsed = parse(content);
    ASSERT_TRUE(parsed.ok());
    const Doc& doc = parsed.value();
    auto old = oldTree(doc);
    ASSERT_TRUE(old.ok());
    VTree expected = std::move(old.value());
    ASSERT_TRUE(expectSet(expected, {"a"}, mustRead("5")));
    const Node& a = doc.node(doc.member(doc.root, 0).val);
    const Node& b = doc.node(doc.member(doc.root, 1).val);

    EXPECT_FALSE(verify(doc, apply(doc, Splice{a.start, a.end, "5"}), expected, "a"));

    const std::string invalid = "belső ellenőrzés (a): a módosított tartalom nem érvényes JSON; a fájl nem változik";
    const std::string other = "belső ellenőrzés (a): a módosítás mást is megváltoztatna; a fájl nem változik";
    const std::pair<Splice, std::string> wrong[] = {
        {Splice{a.start, a.end, "5,"}, invalid},           // a dangling comma
        {Splice{a.start, a.end + 1, "5"}, invalid},        // one byte too many: the comma goes
        {Splice{a.start, b.end, "5, \"b\": 3"}, other},    // another member changes
        {Splice{1, b.end, "\"b\": 2, \"a\": 5"}, other},   // the members change order
        {Splice{a.start, a.end, "5.0"}, other},            // another spelling of the number
        {Splice{a.start, a.end, "\"5\""}, other},          // a string instead of a number
    };
    for (const auto& [splice, msg] : wrong) {
        std::string result = apply(doc, splice);
        SCOPED_TRACE(result);
        EXPECT_EQ(verify(doc, result, expected, "a").text(), msg);
    }
    // A result without the byte-order mark the edit should have kept.
    EXPECT_TRUE(verify(doc, "{\"a\": 5, \"b\": 2}", expected, "a"));

    // Content the reader accepts but the scanner would refuse.
    auto small = parse("[]");
    ASSERT_TRUE(small.ok());
    const std::string deep = std::string(maxDepth + 1, '[') + std::string(maxDepth + 1, ']');
    EXPECT_EQ(verify(small.value(), deep, mustRead(deep), "x").text(),
              "belső ellenőrzés (x): a módosított tartalmat a szerkesztő nem tudná újraolvasni; a fájl nem változik");
}

TEST(Verify, OldTreeRefusesWhatTheReaderRefuses) {
    auto parsed = parse("[1e400]");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(oldTree(parsed.value()).error().text(), "hibás JSON: az ellenőrző olvasó nem fogadja el a fájlt");
    auto empty = parse(" ");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(oldTree(empty.value()).value().empty());
}

// The streaming comparison must say what reading the tree and comparing it
// says, for equal texts, for each kind of difference and for invalid texts.
TEST(Reader, MatchTreeAgreesWithTokenTree) {
    const VTree want = mustRead(R"({"a": [1, {"b": "x"}], "c": null, "d": true, "a": -0})");
    const std::string texts[] = {
        R"({"a": [1, {"b": "x"}], "c": null, "d": true, "a": -0})",
        "{\"a\":[1,{\"b\":\"\\u0078\"}],\"c\":null,\"d\":true,\"a\":-0}",  // same meaning, other bytes
        R"({"a": [1, {"b": "x"}], "c": null, "d": true, "a": 0})",
        R"({"a": [1, {"b": "x"}], "c": null, "d": true})",
        R"({"a": [1, {"b": "x"}], "c": null, "d": true, "a": -0, "e": 1})",
        R"({"a": [1, {"b": "x"}, 2], "c": null, "d": true, "a": -0})",
        R"({"a": [1, {"B": "x"}], "c": null, "d": true, "a": -0})",
        R"({"a": [1, ["x"]], "c": null, "d": true, "a": -0})",
        R"({"c": null, "a": [1, {"b": "x"}], "d": true, "a": -0})",
        R"({"a": [1.0, {"b": "x"}], "c": null, "d": true, "a": -0})",
        R"({"a": [1, {"b": "x"}], "c": "null", "d": true, "a": -0})",
        R"([1])",
        R"({"a": [1, {"b": "x"}], "c": null, "d": true, "a": -0} 1)",
        R"({"a": [1, {"b": "x"}], "c": null, "d": tru)",
        R"({"a": [2, {"b": "x"}], "c": null, "d": true, "a": -0)",  // differs, then breaks off
        "",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        auto tree = tokenTree(text);
        const Match want_match = !tree.ok() ? Match::invalid : equalTree(tree.value(), want) ? Match::same : Match::differs;
        EXPECT_EQ(matchTree(text, want), want_match);
    }
    EXPECT_EQ(matchTree("1", mustRead("1")), Match::same);
    EXPECT_EQ(matchTree("1", VTree{}), Match::differs);
}
