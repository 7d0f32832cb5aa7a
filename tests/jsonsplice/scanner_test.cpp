// The scanner: layout learning, positions, decoding and every refusal.
#include <gtest/gtest.h>

#include <string>

#include "jsonsplice/document.h"
#include "jsonsplice/errors.h"

using namespace jsonsplice;

namespace {

// On failure the test goes on with a default Doc, so tests that need a root should ASSERT hasRoot
// before they use node ids.
Doc mustParse(std::string_view content) {
    auto r = parse(content);
    EXPECT_TRUE(r.ok()) << r.error().text();
    return r.ok() ? std::move(r.value()) : Doc{};
}

// The marker text makes an unexpected success show up as a plain string mismatch in the
// comparison.
std::string parseError(std::string_view content) {
    auto r = parse(content);
    return r.ok() ? "<no error>" : r.error().text();
}

}  // namespace

TEST(Scanner, EmptyContentHasNoRootAndDefaults) {
    // Blank content is accepted and yields a document without a root. Nothing in it teaches an
    // indent, so unit falls back to two spaces.
    for (std::string_view content : {"", "  \n\t \n"}) {
        Doc d = mustParse(content);
        EXPECT_FALSE(d.hasRoot());
        EXPECT_EQ(d.unit, "  ");
        EXPECT_EQ(d.eol, "\n");
    }
    // Even without a root, the line ending is learned from the whitespace.
    EXPECT_EQ(mustParse("\r\n").eol, "\r\n");
}

// The colon text includes the blanks on both sides of the colon, while comma holds only the blanks
// after it. The flags are needed because an empty comma can be a learned result: [1,2] gives ""
// with hasComma set, whereas content without a usable comma gives no result at all.
struct LayoutCase {
    std::string content;
    std::string unit, colon, comma, eol;
    bool hasColon, hasComma;
};

TEST(Scanner, LearnsLayout) {
    // The unit is the step between nesting levels, not the absolute indent: with "a" at four
    // spaces and "b" at eight, it is four. Where no line break teaches a step, two spaces are
    // expected, and the first line ending used decides eol.
    const LayoutCase cases[] = {
        {"{\n    \"a\": {\n        \"b\": 1\n    }\n}", "    ", ": ", "", "\n", true, false},
        {"{\n\t\"a\": [\n\t\t1,\n\t\t2\n\t]\n}", "\t", ": ", "", "\n", true, false},
        {"{\"a\": {\"b\": [1, 2]}}", "  ", ": ", " ", "\n", true, true},
        // Nested levels of 2 and then 4 spaces: the shorter step wins.
        {"{\n    \"a\": {\n      \"b\": 1\n    }\n}", "  ", ": ", "", "\n", true, false},
        {"{\"a\" : 1}", "  ", " : ", "", "\n", true, false},
        {"{\"a\":1}", "  ", ":", "", "\n", true, false},
        // A value on the line after its key teaches nothing; the next member does.
        {"{\"a\":\n 1, \"b\" :2}", "  ", " :", " ", "\n", true, true},
        {"[1,2]", "  ", "", "", "\n", false, true},
        {"[1,  2]", "  ", "", "  ", "\n", false, true},
        // A comma at the end of a line teaches nothing; the next one does.
        {"[1,\n2,\t3]", "  ", "", "\t", "\n", false, true},
        // A first child on the bracket's line, or after other text, teaches nothing.
        {"[1,\n      2]", "  ", "", "", "\n", false, false},
        {"{\"a\": [\n  1], \"b\": [[\n      2]]}", "  ", ": ", " ", "\n", true, true},
        {"[\r\n  1\r\n]", "  ", "", "", "\r\n", false, false},
        {"[\r   1\r]", "   ", "", "", "\r", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        Doc d = mustParse(c.content);
        EXPECT_EQ(d.unit, c.unit);
        EXPECT_EQ(d.hasColon, c.hasColon);
        // The separator is compared only if it was learned; the empty string in the table is
        // otherwise just a filler, and the field's content is left open.
        if (c.hasColon) {
            EXPECT_EQ(d.colon, c.colon);
        }
        EXPECT_EQ(d.hasComma, c.hasComma);
        if (c.hasComma) {
            EXPECT_EQ(d.comma, c.comma);
        }
        EXPECT_EQ(d.eol, c.eol);
    }
}

TEST(Scanner, RecordsRangesLinesAndParents) {
    const std::string body = "{\r\n  \"a\": [true,\r\n    \"x\"],\r\n  \"b\": null\r\n}";
    const std::string content = "\xEF\xBB\xBF" + body;
    Doc d = mustParse(content);
    ASSERT_TRUE(d.hasRoot());
    EXPECT_EQ(d.bom, "\xEF\xBB\xBF");
    // The byte order mark is split off into its own field. Every offset counts from the start of
    // body, so the root begins at 0 and not at 3.
    EXPECT_EQ(d.body, body);
    const Node& root = d.node(d.root);
    EXPECT_EQ(root.kind, KindMap);
    EXPECT_EQ(root.start, 0u);
    EXPECT_EQ(root.end, body.size());
    ASSERT_EQ(root.count, 2u);
    const Member& a = d.member(d.root, 0);
    EXPECT_EQ(d.key(a), "a");
    // Key ranges include the quotes and end one past the last byte, whereas key() gives the
    // decoded text without them.
    EXPECT_EQ(body.substr(a.keyStart, a.keyEnd - a.keyStart), "\"a\"");
    EXPECT_EQ(a.line, 2u);
    // The brace and the CR LF pair take offsets 0 to 2, so the second line starts at 3.
    EXPECT_EQ(d.lineStartOf(a.keyStart), 3u);
    const Node& arr = d.node(a.val);
    EXPECT_EQ(arr.parent, d.root);
    EXPECT_EQ(body.substr(arr.start, arr.end - arr.start), "[true,\r\n    \"x\"]");
    // Elements and member values are node ids, which stay relative to this Doc: elem takes the
    // array's id and node turns the result into the record.
    const Node& x = d.node(d.elem(a.val, 1));
    EXPECT_EQ(x.line, 3u);
    EXPECT_EQ(d.value(d.elem(a.val, 1)), "x");
    EXPECT_EQ(tagText(x.tag), "!!str");
    EXPECT_EQ(x.parent, a.val);
    const Member& b = d.member(d.root, 1);
    EXPECT_EQ(b.line, 4u);
    EXPECT_EQ(tagText(d.node(b.val).tag), "!!null");
    EXPECT_TRUE(d.multi(d.root));
    // A line break between elements is not enough to make a container multi. This array spans two
    // lines, but its first element follows the bracket directly.
    EXPECT_FALSE(d.multi(a.val));
}

TEST(Scanner, ScalarsKeepTheirSpellingAndTag) {
    struct Case {
        std::string text, value, tag;
    };
    // A point or an exponent makes a number a float, even when its value is whole, as in 1e5. A
    // surrogate pair decodes to one four-byte character, while a lone surrogate and an invalid
    // byte each become U+FFFD. The literal after \xFF is split because C++ would otherwise read
    // the "b" as another hex digit.
    const Case scalars[] = {
        {"-0", "-0", "!!int"},          {"0", "0", "!!int"},
        {"123", "123", "!!int"},        {"1.0", "1.0", "!!float"},
        {"1.50", "1.50", "!!float"},    {"1e5", "1e5", "!!float"},
        {"1E-5", "1E-5", "!!float"},    {"2E+3", "2E+3", "!!float"},
        {"true", "true", "!!bool"},     {"false", "false", "!!bool"},
        {"null", "null", "!!null"},     {"\"\\u00e9\"", "\xC3\xA9", "!!str"},
        {"\"a\\/b\"", "a/b", "!!str"},  {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80", "!!str"},
        {"\"\\ud800x\"", "\xEF\xBF\xBDx", "!!str"},
        {"\"a\xFF" "b\"", "a\xEF\xBF\xBD" "b", "!!str"},
        {"\"\\\"\\\\\\b\\f\\n\\r\\t\"", "\"\\\b\f\n\r\t", "!!str"},
    };
    for (const auto& c : scalars) {
        SCOPED_TRACE(c.text);
        Doc d = mustParse(c.text);
        ASSERT_TRUE(d.hasRoot());
        EXPECT_EQ(d.value(d.root), c.value);
        EXPECT_EQ(tagText(d.node(d.root).tag), c.tag);
        // The end is measured in source bytes, quotes included: the escaped é takes eight bytes in
        // the text but only two once decoded.
        EXPECT_EQ(d.node(d.root).end, c.text.size());
    }
}

// Plain string text is stepped over eight bytes at a time: whatever ends or
// breaks a plain stretch must be seen at any offset within a word.
TEST(Scanner, StringsAtEveryOffsetOfAWord) {
    // The last pair is plain text: 0x7F is neither a control character in JSON nor a non-ASCII
    // byte, so it must pass through untouched.
    const std::pair<std::string, std::string> specials[] = {
        {"\\n", "\n"},        {"\\\"", "\""},          {"\\u00e9", "\xC3\xA9"},
        {"\xC3\xA9", "\xC3\xA9"}, {"\xFF", "\xEF\xBF\xBD"}, {"~\x7F", "~\x7F"},
    };
    // Eighteen lead lengths cover every position within an eight-byte word at least twice, with
    // and without full words before the special byte.
    for (size_t k = 0; k < 18; ++k) {
        const std::string lead(k, 'a');
        for (const auto& [raw, decoded] : specials) {
            const std::string content = "[\"" + lead + raw + "bcdefghij\", 1]";
            SCOPED_TRACE(content);
            Doc doc = mustParse(content);
            EXPECT_EQ(doc.value(doc.elem(doc.root, 0)), lead + decoded + "bcdefghij");
            EXPECT_EQ(doc.value(doc.elem(doc.root, 1)), "1");
        }
        for (const char ctrl : {'\t', '\n', '\x01', '\x1F'}) {
            const std::string content = "[\"" + lead + ctrl + "bcdefghij\"]";
            EXPECT_EQ(parseError(content), "hibás JSON: vezérlőkarakter (pl. sortörés, tab) escape nélkül a stringben (1. sor)")
                << k;
        }
        // With k at 0 the input ends right after the opening quote.
        EXPECT_EQ(parseError("[\"" + lead), "hibás JSON: lezáratlan string (1. sor)") << k;
    }
}

TEST(Scanner, KeepsDuplicateKeys) {
    // The first key is written with an escape: keys compare decoded.
    Doc d = mustParse(R"({"\u0061": 1, "a": 2, "b\n": {}})");
    // The scanner stores repeated keys in source order and reports nothing. Rejecting or skipping
    // them is left to lookups and leaf listing, which rely on seeing all of them here.
    ASSERT_EQ(d.node(d.root).count, 3u);
    EXPECT_EQ(d.key(d.member(d.root, 0)), "a");
    EXPECT_EQ(d.key(d.member(d.root, 1)), "a");
    EXPECT_EQ(d.key(d.member(d.root, 2)), "b\n");
    EXPECT_EQ(d.value(d.member(d.root, 1).val), "2");
    // A container has no text of its own, so value() is empty for it.
    EXPECT_EQ(d.value(d.member(d.root, 2).val), "");
}

TEST(Scanner, RefusesWithExactMessages) {
    const std::pair<std::string, std::string> cases[] = {
        {"// note\n{}", "nem támogatott JSON-forma: JSONC nem támogatott: komment (1. sor)"},
        {"{\"a\": 1 /* x */}", "nem támogatott JSON-forma: JSONC nem támogatott: komment (1. sor)"},
        {"{\"a\": 1} // x", "nem támogatott JSON-forma: JSONC nem támogatott: komment (1. sor)"},
        {"{\n\"a\" /**/: 1}", "nem támogatott JSON-forma: JSONC nem támogatott: komment (2. sor)"},
        {"{/**/}", "nem támogatott JSON-forma: JSONC nem támogatott: komment (1. sor)"},
        {"[1, 2,]", "nem támogatott JSON-forma: JSONC nem támogatott: záró vessző (1. sor)"},
        {"{\"a\": 1,\n}", "nem támogatott JSON-forma: JSONC nem támogatott: záró vessző (2. sor)"},
        {"{", "hibás JSON: idézőjeles kulcsot vártam (1. sor)"},
        {"[", "hibás JSON: váratlan fájlvég, értéket vártam (1. sor)"},
        {"{\"a\": 1", "hibás JSON: váratlan fájlvég, lezáratlan objektum (1. sor)"},
        {"[1\n", "hibás JSON: váratlan fájlvég, lezáratlan tömb (2. sor)"},
        {"[1 2]", "hibás JSON: vesszőt vagy ]-t vártam (1. sor)"},
        {"{\"a\": 1 \"b\": 2}", "hibás JSON: vesszőt vagy }-t vártam (1. sor)"},
        {"{\n\n\"a\" 1}", "hibás JSON: kettőspontot vártam a kulcs után (3. sor)"},
        {"{1: 2}", "hibás JSON: idézőjeles kulcsot vártam (1. sor)"},
        {"01", "hibás JSON: a gyökérérték után további tartalom áll (1. sor)"},
        {"nullx", "hibás JSON: a gyökérérték után további tartalom áll (1. sor)"},
        {"1 2", "hibás JSON: a gyökérérték után további tartalom áll (1. sor)"},
        {"-", "hibás JSON: érvénytelen szám (1. sor)"},
        {"1.", "hibás JSON: érvénytelen szám (1. sor)"},
        {"1e", "hibás JSON: érvénytelen szám (1. sor)"},
        {"1e+", "hibás JSON: érvénytelen szám (1. sor)"},
        {"-a", "hibás JSON: érvénytelen szám (1. sor)"},
        {"tru", "hibás JSON: váratlan karakter, értéket vártam (1. sor)"},
        {"[,1]", "hibás JSON: váratlan karakter, értéket vártam (1. sor)"},
        {"\"a\tb\"", "hibás JSON: vezérlőkarakter (pl. sortörés, tab) escape nélkül a stringben (1. sor)"},
        {"\"\\x\"", "hibás JSON: érvénytelen escape a stringben (1. sor)"},
        {"\"\\u12G4\"", "hibás JSON: érvénytelen \\u escape a stringben (1. sor)"},
        {"\"\\u12", "hibás JSON: érvénytelen \\u escape a stringben (1. sor)"},
        {"\"abc", "hibás JSON: lezáratlan string (1. sor)"},
        {"\"abc\\", "hibás JSON: lezáratlan string (1. sor)"},
        {"\r\n\r\n[x]", "hibás JSON: váratlan karakter, értéket vártam (3. sor)"},
        {"\r\r[x]", "hibás JSON: váratlan karakter, értéket vártam (3. sor)"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF{}", "hibás JSON: váratlan karakter, értéket vártam (1. sor)"},
    };
    for (const auto& [content, msg] : cases) {
        SCOPED_TRACE(content);
        EXPECT_EQ(parseError(content), msg);
    }
    // A NUL byte inside the body is a byte like any other, not the end.
    EXPECT_EQ(parseError(std::string("[1]\0", 4)), "hibás JSON: a gyökérérték után további tartalom áll (1. sor)");
    EXPECT_EQ(parseError(std::string("[\0]", 3)), "hibás JSON: váratlan karakter, értéket vártam (1. sor)");
}

TEST(Scanner, JsoncAndUtf16WrapTheSentinel) {
    // Lengths are given because the UTF-16 samples contain NUL bytes. They hold a two-byte mark
    // and then {} in little-endian and big-endian order.
    for (std::string_view content : {std::string_view("[1,]"), std::string_view("/**/1"), std::string_view("\xFF\xFE{\0}\0", 6),
                                     std::string_view("\xFE\xFF\0{\0}", 6)}) {
        auto r = parse(content);
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(errs::Is(r.error(), ErrUnsupported)) << r.error().text();
    }
    // The two-byte mark alone is enough to be refused; no content has to follow.
    EXPECT_EQ(parseError("\xFF\xFE"), "nem támogatott JSON-forma: a fájl UTF-16 kódolású; mentsd UTF-8-ként");
    // Plain syntax errors must stay outside this error kind, so callers can tell broken JSON from
    // a form that is merely not supported.
    EXPECT_FALSE(errs::Is(parse("[1 2]").error(), ErrUnsupported));
}

TEST(Scanner, DepthLimit) {
    const size_t limit = maxDepth;
    // Exactly maxDepth nested containers are accepted, and one more is refused.
    std::string ok = std::string(limit, '[') + std::string(limit, ']');
    EXPECT_TRUE(parse(ok).ok());
    std::string deepObject;
    // Objects count towards the limit like arrays do, but the scalar at the bottom adds no level.
    for (size_t i = 0; i < limit; ++i) deepObject += "{\"a\":";
    deepObject += "1" + std::string(limit, '}');
    EXPECT_TRUE(parse(deepObject).ok());
    std::string tooDeep = std::string(limit + 1, '[') + std::string(limit + 1, ']');
    EXPECT_EQ(parseError(tooDeep), "hibás JSON: túl mély egymásba ágyazás (1. sor)");
    // Far deeper input fails the same way, without exhausting the stack.
    EXPECT_EQ(parseError(std::string(1000000, '[')), "hibás JSON: túl mély egymásba ágyazás (1. sor)");
}

TEST(Scanner, RawLiterals) {
    // Whitespace around a raw literal is allowed.
    auto r = parseRaw(" [1, {\"a\": 2}] ");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().node(r.value().root).kind, KindSeq);
    // Raw literals are stricter than files: the mark that parse splits off is an error here, and
    // so is blank text, for which parse returns a document without a root.
    EXPECT_EQ(parseRaw("\xEF\xBB\xBF" "1").error().text(), "a JSON-literál BOM-mal kezdődik");
    EXPECT_EQ(parseRaw(" \n").error().text(), "üres JSON-literál");
    EXPECT_TRUE(errs::Is(parseRaw("[1,]").error(), ErrUnsupported));
}

TEST(Scanner, TreeQueries) {
    Doc d = mustParse("{\n  \"a\": [],\n\t \"b\": {\"c\": 1}\n}");
    // The whitespace is returned as written, tab and space mixed, and ends at the first other
    // character.
    EXPECT_EQ(d.leadingWS(d.lineStartOf(d.member(d.root, 1).keyStart)), "\t ");
    EXPECT_TRUE(d.startsLine(d.member(d.root, 1).keyStart));
    // The inner brace comes after its key on the same line, so it does not start the line, while
    // the key has only whitespace before it.
    EXPECT_FALSE(d.startsLine(d.node(d.member(d.root, 1).val).start));
    EXPECT_EQ(d.children(d.member(d.root, 0).val), 0u);
    EXPECT_FALSE(d.multi(d.member(d.root, 0).val));
    EXPECT_EQ(kindName(KindScalar), "skalár");
    EXPECT_EQ(kindName(KindNone), "hiányzó érték");
    // Lookup errors place a path and its line in this same form.
    EXPECT_EQ(loc("a.b", 3), "a.b (3. sor)");
}
