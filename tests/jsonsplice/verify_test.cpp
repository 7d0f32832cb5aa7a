// The independent reader, the value tree operations, the text of new values
// and the proof that catches a wrong splice.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "jsonsplice/expected.h"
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

// Tokens with only two-character escapes are decoded without the parser;
// each must still read as the parser reads it, or be refused as it is.
TEST(Reader, DecodesTokensAsTheParserDoes) {
    const std::pair<std::string, std::optional<std::string>> tokens[] = {
        {R"("a\"b\\c\/d\be\ff\ng\rh\ti")", "a\"b\\c/d\be\ff\ng\rh\ti"},
        {R"("Zürich \"hi\"")", "Zürich \"hi\""},
        {R"("\\")", "\\"},
        {R"("\u0041\n")", "A\n"},
        {"\"\xFF\\n\"", "\xEF\xBF\xBD\n"},
        {R"("a\")", std::nullopt},
        {R"("a"b")", std::nullopt},
        {R"("\x")", std::nullopt},
        {"\"a\tb\"", std::nullopt},
        {"\"", std::nullopt},
    };
    for (const auto& [token, want] : tokens) {
        EXPECT_EQ(decodeString(token), want) << token;
        auto tree = tokenTree(token);
        EXPECT_EQ(tree.ok(), want.has_value()) << token;
        if (tree.ok() && want) {
            EXPECT_EQ(tree.value().str(tree.value().root), *want) << token;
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

}

// Each change of an old document is expected exactly: the text holding it
// matches, the texts of every other change and the unchanged text do not.
TEST(Expected, ChangesOfTheOldDocument) {
    const std::string content = R"({"a": [1, {"b": "x\u0079"}], "c": null, "d": -0})";
    auto parsed = parse(content);
    ASSERT_TRUE(parsed.ok());
    const Doc& doc = parsed.value();
    const size_t root = doc.root;
    const size_t arr = doc.member(root, 0).val;
    const size_t inner = doc.elem(arr, 1);
    const VTree seven = mustRead("7");
    const VTree obj = mustRead("{\"k\": [true]}");
    const VTree member = mustRead("{\"n\": {\"m\": 7}}");
    const std::pair<Expected, std::string> cases[] = {
        {Expected::unchanged(doc), R"({"a": [1, {"b": "xy"}], "c": null, "d": -0})"},
        {Expected::replaced(doc, doc.member(inner, 0).val, seven), R"({"a": [1, {"b": 7}], "c": null, "d": -0})"},
        {Expected::replaced(doc, arr, obj), R"({"a": {"k": [true]}, "c": null, "d": -0})"},
        {Expected::replaced(doc, root, seven), "7"},
        {Expected::inserted(doc, arr, 0, {}, seven, seven.root), R"({"a": [7, 1, {"b": "xy"}], "c": null, "d": -0})"},
        {Expected::inserted(doc, arr, 2, {}, obj, obj.root),
         R"({"a": [1, {"b": "xy"}, {"k": [true]}], "c": null, "d": -0})"},
        {Expected::inserted(doc, root, 3, member.key(member.root, 0), member, member.kid(member.root, 0)),
         R"({"a": [1, {"b": "xy"}], "c": null, "d": -0, "n": {"m": 7}})"},
        {Expected::removed(doc, root, 1), R"({"a": [1, {"b": "xy"}], "d": -0})"},
        {Expected::removed(doc, arr, 0), R"({"a": [{"b": "xy"}], "c": null, "d": -0})"},
        {Expected::removed(doc, inner, 0), R"({"a": [1, {}], "c": null, "d": -0})"},
        {Expected::whole(obj), R"({"k": [true]})"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        for (size_t j = 0; j < std::size(cases); ++j) {
            SCOPED_TRACE(cases[j].second);
            EXPECT_EQ(matchTree(cases[j].second, cases[i].first), i == j ? Match::same : Match::differs) << i;
        }
    }
    EXPECT_TRUE(sameValue(doc, inner, mustRead(R"({"b": "xy"})"), 0));
    EXPECT_FALSE(sameValue(doc, inner, mustRead(R"({"b": "x"})"), 0));
    EXPECT_FALSE(sameValue(doc, doc.member(root, 1).val, mustRead(R"("")"), 0));
    EXPECT_TRUE(sameValue(doc, doc.member(root, 2).val, mustRead("-0"), 0));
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
    const VTree five = mustRead("5");
    const Expected expected = Expected::replaced(doc, doc.member(doc.root, 0).val, five);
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
    const VTree deepTree = mustRead(deep);
    EXPECT_EQ(verify(small.value(), deep, Expected::whole(deepTree), "x").text(),
              "belső ellenőrzés (x): a módosított tartalmat a szerkesztő nem tudná újraolvasni; a fájl nem változik");
}

// The expectation comes from the scanner's reading of the old content. Each
// fault planted in that reading stands unchanged in the new content, which
// the independent reader reads as it is: a correct splice elsewhere must be
// refused.
TEST(Verify, RefusesAWrongReadingOfTheOldContent) {
    const std::string content = R"({"s": "x\u0041", "n": 10, "k": "v", "l": [1, 2], "e": 1})";
    const std::string other = "belső ellenőrzés (e): a módosítás mást is megváltoztatna; a fájl nem változik";
    const std::function<void(Doc&)> faults[] = {
        [](Doc& d) { d.decoded[0] = "xB"; },                                            // a decoded string
        [](Doc& d) { d.nodes[d.member(d.root, 1).val].tag = Tag::Str; },                 // a number read as a string
        [](Doc& d) { d.members[d.nodes[d.root].first + 2].keyStart += 1; },             // a key read short
        [](Doc& d) { d.nodes[d.member(d.root, 3).val].count = 1; },                      // an element lost
        [](Doc& d) { d.nodes[d.member(d.root, 1).val].end -= 1; },                       // a number cut short
        [](Doc& d) { d.nodes[d.member(d.root, 3).val].kind = KindMap; },                 // an array read as an object
    };
    const VTree two = mustRead("2");
    for (size_t i = 0; i < std::size(faults); ++i) {
        SCOPED_TRACE(i);
        auto parsed = parse(content);
        ASSERT_TRUE(parsed.ok());
        Doc& doc = parsed.value();
        const Node& e = doc.node(doc.member(doc.root, 4).val);
        const std::string result = apply(doc, Splice{e.start, e.end, "2"});
        const size_t at = doc.member(doc.root, 4).val;
        EXPECT_FALSE(verify(doc, result, Expected::replaced(doc, at, two), "e")) << "the unfaulted reading proves it";
        faults[i](doc);
        EXPECT_EQ(verify(doc, result, Expected::replaced(doc, at, two), "e").text(), other);
    }
}

// The content's own fault is told as such: before the edit is planned when
// the scan found a number that may lie beyond the reader's range, and on any
// refusal of the result.
TEST(Verify, ContentTheReaderRefuses) {
    const std::string unreadable = "hibás JSON: az ellenőrző olvasó nem fogadja el a fájlt";
    for (const char* text : {"[1e400]", "[-1E+999, 1]", "{\"a\": 1e308, \"b\": 1e309}"}) {
        auto parsed = parse(text);
        ASSERT_TRUE(parsed.ok()) << text;
        EXPECT_EQ(readable(parsed.value()).text(), unreadable) << text;
    }
    const std::string huge = "[" + std::string(310, '9') + "]";
    for (const std::string& text : {huge, std::string(" "), std::string("[1.5, 1e300, 1e-400, -0]")}) {
        auto parsed = parse(text);
        ASSERT_TRUE(parsed.ok()) << text;
        EXPECT_EQ(readable(parsed.value()).text(), text == huge ? unreadable : "") << text;
    }
    // No number that could be out of range: the reader is not asked.
    auto plain = parse(R"({"a": [1, 2.5, "1e999"], "b": )" + std::string(300, '1') + "}");
    ASSERT_TRUE(plain.ok());
    EXPECT_FALSE(plain.value().farNumber);

    // A refusal reads the old content, and names it when the reader refuses it.
    auto parsed = parse("[1e400, 1]");
    ASSERT_TRUE(parsed.ok());
    const Doc& doc = parsed.value();
    const VTree two = mustRead("2");
    const Node& one = doc.node(doc.elem(doc.root, 1));
    EXPECT_EQ(verify(doc, apply(doc, Splice{one.start, one.end, "2"}), Expected::replaced(doc, doc.elem(doc.root, 1), two),
                     "1").text(),
              unreadable);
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
        EXPECT_EQ(matchTree(text, Expected::whole(want)), want_match);
        EXPECT_EQ(accepts(text), tree.ok());
    }
    const VTree one = mustRead("1");
    const VTree none;
    EXPECT_EQ(matchTree("1", Expected::whole(one)), Match::same);
    EXPECT_EQ(matchTree("1", Expected::whole(none)), Match::differs);
    EXPECT_TRUE(accepts(std::string(maxDepth + 1, '[') + std::string(maxDepth + 1, ']')));
    EXPECT_FALSE(accepts(std::string(maxDepth + 2, '[') + std::string(maxDepth + 2, ']')));
    EXPECT_FALSE(accepts("\xEF\xBB\xBF{}"));
}
