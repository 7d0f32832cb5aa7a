// The document model: line table, line breaks, indentation habits, refusals
// of whole texts, the shaping of parser messages and implicit typing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "yamlsplice/document.h"
#include "yamlsplice/errors.h"
#include "yamlsplice/leaves.h"
#include "yamlsplice/resolve.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {
namespace {

// Follows a text from raw bytes to typed values: splitLines builds the line table, parse adds the
// node tree and the measured indentation, and resolvePlain and decodeScalar give scalars a type
// and a value. The table and the parser must agree on what ends a line, because a node's 1-based
// line number, less one, indexes the table. Failures leave parse as errors with fixed wording, and
// yamlErr masks quoted content in parser messages. The last test runs Set and settableLeaves over
// heavily aliased input.
TEST(SplitLines, RecognisesAllSixBreaksLikeTheParser) {
    // The literal is cut after \x85 and \xA8 because a hex escape takes in as many hex digits as
    // follow, and e and f are hex digits. The g after \xA9 is not one, so no cut is needed there.
    std::string body = "a\nb\r\nc\rd\xC2\x85" "e\xE2\x80\xA8" "f\xE2\x80\xA9g";
    auto lines = splitLines(body);
    ASSERT_EQ(lines.size(), 7u);
    const char* texts[] = {"a", "b", "c", "d", "e", "f", "g"};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(lines[i].text, texts[i]) << i;
    // full is the offset just past the line's break, counted from the start of the text: "a\n"
    // ends at 2, and "b\r\n" adds three bytes to make 5. For the last line, which has no break, it
    // equals the text size.
    EXPECT_EQ(lines[1].full, 5u);  // CR LF is one break
    EXPECT_TRUE(lines[5].hasNL);
    EXPECT_FALSE(lines[6].hasNL);
    EXPECT_EQ(lines[6].full, body.size());
    // Empty text has no lines, and a final break does not open another one, so "a\n" is a single
    // line.
    EXPECT_TRUE(splitLines("").empty());
    EXPECT_EQ(splitLines("a\n").size(), 1u);
    // Lead bytes of NEL, LS and PS that begin other characters (NBSP, an en
    // dash) break nothing; a break far into the text still counts.
    auto dashes = splitLines("a\xC2\xA0\nb\xE2\x80\x93\n\nc");
    ASSERT_EQ(dashes.size(), 4u);
    EXPECT_EQ(dashes[1].text, "b\xE2\x80\x93");
    EXPECT_EQ(dashes[2].text, "");
    EXPECT_EQ(dashes[3].text, "c");
    std::string late;
    for (int i = 0; i < 20; ++i) late += "x\xE2\x80\x93\n";
    late += "y\xE2\x80\xA8z\rw";
    auto lateLines = splitLines(late);
    // Twenty lines from the loop, then y, z and w, parted by LS and a lone CR, make 23. Had a dash
    // been taken for a break, the count would be higher.
    ASSERT_EQ(lateLines.size(), 23u);
    EXPECT_EQ(lateLines[20].text, "y");
    EXPECT_EQ(lateLines[21].text, "z");
    EXPECT_EQ(lateLines[22].text, "w");

    // Parser line numbers index the table: g is on line 7.
    auto d = parse("k0: a\nk1: b\r\nk2: c\rk3: d\xC2\x85k4: e\xE2\x80\xA8k5: f\xE2\x80\xA9k6: g");
    ASSERT_TRUE(d.ok()) << d.error().text();
    const Node* root = d.value().root;
    // A mapping's content alternates keys and values, so seven pairs give 14 nodes and index 13 is
    // the value of k6.
    ASSERT_EQ(root->content().size(), 14u);
    EXPECT_EQ(root->content()[13]->line, 7);
    EXPECT_EQ(d.value().lines[6].text, "k6: g");
}

// CR LF, LF and a lone CR are returned as found. NEL is a break for splitLines but is not reused
// for new lines: it gives "\n", as does text with no break at all.
TEST(DetectEOL, FirstBreakDecides) {
    EXPECT_EQ(detectEOL("a\r\nb\n"), "\r\n");
    EXPECT_EQ(detectEOL("a\nb\r\n"), "\n");
    EXPECT_EQ(detectEOL("a\rb"), "\r");
    EXPECT_EQ(detectEOL("a\xC2\x85" "b"), "\n");
    EXPECT_EQ(detectEOL("a"), "\n");
}

// Mapping and list offsets are measured apart. In the row with a three-column mapping, the lists
// sit at 2 and then 0 and the result is 0, so the first list does not decide. A list four columns
// deep leaves unit at its default of 2.
TEST(Parse, IndentationHabits) {
    struct Case {
        const char* text;
        int unit;
        // Distance of the dash from the parent key. Zero is a real value, for dashes in the key's
        // own column. Without a list to measure it follows unit, as in the row with 4 and 4.
        int seqUnit;
    } cases[] = {
        {"a:\n  b:\n      c: 1\n", 2, 2},
        {"a: 1\n", 2, 2},
        {"a:\n    b: 1\n", 4, 4},
        {"list:\n- x\n", 2, 0},
        {"list:\n    - x\n", 2, 4},
        {"a:\n   b: 1\nl:\n  - x\nm:\n- y\n", 3, 0},
        // Mappings inside list elements are not measured.
        {"l:\n  - a:\n      b: 1\n", 2, 2},
    };
    for (const auto& c : cases) {
        auto d = parse(c.text);
        ASSERT_TRUE(d.ok()) << c.text << d.error().text();
        EXPECT_EQ(d.value().unit, c.unit) << c.text;
        EXPECT_EQ(d.value().seqUnit, c.seqUnit) << c.text;
    }
}

// Keys sit at even indexes of content and values at odd ones, so c[7] is the value of d and c[15]
// the value of the last key.
TEST(Parse, NodeModel) {
    auto d = parse("\xEF\xBB\xBF" "a: 'x'\nb: \"y\"\nc:\nd: &n !!str z\ne: *n\nf: [1, {g: h}]\nh: |\n  t\nő: é\n");
    ASSERT_TRUE(d.ok()) << d.error().text();
    const Doc& doc = d.value();
    EXPECT_EQ(doc.bom, "\xEF\xBB\xBF");
    const auto c = doc.root->content();
    EXPECT_EQ(c[0]->line, 1);
    EXPECT_EQ(c[0]->column(), 1);  // first character after the mark
    EXPECT_TRUE(c[1]->singleQuoted);
    EXPECT_TRUE(c[3]->doubleQuoted);
    EXPECT_TRUE(c[5]->isEmptyValue());
    EXPECT_EQ(c[5]->line, 3);
    EXPECT_EQ(c[5]->column(), 3);  // just after the colon
    EXPECT_EQ(c[7]->anchor(), "n");
    EXPECT_TRUE(c[7]->tagged);
    EXPECT_EQ(c[7]->tag(), "!!str");
    EXPECT_EQ(c[9]->kind, NodeKind::Alias);
    // Compares pointers: an alias leads to the anchored node itself, not to a copy.
    EXPECT_EQ(c[9]->target(), c[7]);
    EXPECT_TRUE(c[11]->flow);
    EXPECT_TRUE(c[11]->content()[1]->flow);
    EXPECT_TRUE(c[13]->literal);
    EXPECT_EQ(c[13]->value(), "t\n");
    EXPECT_EQ(c[15]->column(), 4);  // characters, not bytes
    // Columns count characters from 1 and offsets count bytes from 0. Before é stand ő, a colon
    // and a space: three characters, hence column 4, but four bytes because ő takes two.
    EXPECT_EQ(doc.offsetOf(c[15]), doc.lines[8].start + 4);
}

// Columns beyond a node's own 16 bits live beside it, exactly.
TEST(Parse, WideColumns) {
    // 70000 is above 65535, the largest 16-bit number. Four characters precede the spaces, so x is
    // at column 70005, and y, three characters on, at 70008. The key on the next line must be back
    // at column 1.
    const std::string text = "k: [" + std::string(70000, ' ') + "x, y]\nz: 1\n";
    auto d = parse(text);
    ASSERT_TRUE(d.ok()) << d.error().text();
    const Node* list = d.value().root->content()[1];
    EXPECT_EQ(list->content()[0]->column(), 4 + 70000 + 1);
    EXPECT_EQ(list->content()[0]->value(), "x");
    EXPECT_EQ(list->content()[1]->column(), 4 + 70000 + 4);
    EXPECT_EQ(d.value().root->content()[3]->value(), "1");
    EXPECT_EQ(d.value().root->content()[2]->column(), 1);
}

// Text without content parses successfully and leaves root null, so a caller has to test root
// before using it, even when parse reports no error.
TEST(Parse, NoRoot) {
    for (const char* text : {"", "# only a comment\n\n", "---\n", "---"}) {
        auto d = parse(text);
        ASSERT_TRUE(d.ok()) << text << d.error().text();
        EXPECT_EQ(d.value().root, nullptr) << text;
    }
}

TEST(Parse, Refusals) {
    struct Case {
        std::string text;
        std::string message;
        // Checked both ways: broken YAML must not count as ErrUnsupported, so callers can tell the
        // two apart.
        bool unsupported;
    } cases[] = {
        {"\xFF\xFE" "a\0", "nem támogatott YAML-szerkezet: a fájl UTF-16 kódolású; mentsd UTF-8-ként (pl. Jegyzettömb: Mentés másként, Kódolás: UTF-8)", true},
        {"\xFE\xFF", "nem támogatott YAML-szerkezet: a fájl UTF-16 kódolású; mentsd UTF-8-ként (pl. Jegyzettömb: Mentés másként, Kódolás: UTF-8)", true},
        {"a: \xE9t\n", "nem támogatott YAML-szerkezet: a fájl nem érvényes UTF-8 kódolású (valószínűleg ANSI, azaz Windows-1250); mentsd UTF-8-ként (pl. Jegyzettömb: Mentés másként, Kódolás: UTF-8) – a kódolást nem alakítom át", true},
        {"a: *x\n", "hibás YAML: line 1: unknown anchor '…' referenced (egy *-gal kezdődő értéket idézőjelbe kell tenni, pl. '*abc')", false},
    };
    // Text that is not UTF-8 is named so wherever it stands and whatever
    // else is wrong with the file: overlong, a surrogate, beyond U+10FFFF,
    // cut off at the end, in a comment, behind a syntax error.
    const std::string notUTF8 = "nem támogatott YAML-szerkezet: a fájl nem érvényes UTF-8 kódolású (valószínűleg ANSI, azaz Windows-1250); mentsd UTF-8-ként (pl. Jegyzettömb: Mentés másként, Kódolás: UTF-8) – a kódolást nem alakítom át";
    // C0 80 is an overlong NUL, ED A0 80 encodes the surrogate U+D800, F4 90 80 80 would be
    // U+110000, and E2 82 lacks its third byte. The rows with an open bracket or an unknown anchor
    // show that the encoding error takes precedence over the parser's.
    for (const std::string text : {"a: \xC0\x80\n", "a: \xED\xA0\x80\n", "a: \xF4\x90\x80\x80\n", "a: x\xE2\x82",
                                   "a: 1 # \xE9\n", "a: [\nb: \xE9\n", "a: *x\nb: \xE9\n", "\xEF\xBB\xBF" "a: \xFF\n"}) {
        auto d = parse(text);
        ASSERT_FALSE(d.ok()) << text;
        EXPECT_EQ(d.error().text(), notUTF8) << text;
        EXPECT_TRUE(errs::Is(d.error(), ErrUnsupported)) << text;
    }
    for (const auto& c : cases) {
        auto d = parse(c.text);
        ASSERT_FALSE(d.ok()) << c.text;
        EXPECT_EQ(d.error().text(), c.message);
        EXPECT_EQ(errs::Is(d.error(), ErrUnsupported), c.unsupported) << c.message;
    }
    auto bad = parse("a: 1\n b: 2\n");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().text().rfind("hibás YAML: line ", 0), 0u) << bad.error().text();
}

// The mask runs from the first quote to the last one of the same kind. In the anchor message
// everything from 'pw' to 'it' becomes one '…', so a quote inside the content cannot end the mask
// early. The "yaml: " prefix is replaced too.
TEST(YamlErr, MasksContentAndKeepsOtherErrors) {
    auto shaped = yamlErr(errs::Record(ParserMessage{}, "yaml: line 2: cannot unmarshal `secret value` into x"));
    EXPECT_EQ(shaped.text(), "hibás YAML: line 2: cannot unmarshal `…` into x");
    auto anchor = yamlErr(errs::Record(ParserMessage{}, "yaml: anchor 'pw' value contains 'it'"));
    EXPECT_EQ(anchor.text(), "hibás YAML: anchor '…'");
    // Not a parser message, so it must come back as the same error, or callers could no longer
    // recognise it.
    EXPECT_TRUE(yamlErr(ErrTooDeep).same(ErrTooDeep));
}

TEST(Parse, DeepNestingIsRefusedNotCrashed) {
    std::string flow = "a: " + std::string(20000, '[') + std::string(20000, ']') + "\n";
    auto d = parse(flow);
    ASSERT_FALSE(d.ok());
    EXPECT_TRUE(errs::Is(d.error(), ErrTooDeep));

    // Block nesting without line breaks: "- - - x" opens one list inside another per dash, so this
    // line is 12000 levels deep.
    std::string dashes;
    for (int i = 0; i < 12000; ++i) dashes += "- ";
    auto b = parse("a:\n  " + dashes + "x\n");
    ASSERT_FALSE(b.ok());
    EXPECT_TRUE(errs::Is(b.error(), ErrTooDeep));

    // 500 levels must still parse, far more than the 100 allowed in a literal.
    std::string ok = "a: " + std::string(500, '[') + std::string(500, ']') + "\n";
    EXPECT_TRUE(parse(ok).ok());
}

// Overflow depends on the notation. 18446744073709551615 is the largest uint64 and stays an
// integer, a larger decimal number becomes a float, but a hex number below the int64 range becomes
// a string. A date must exist: 2001-02-30 has the right shape and is still a string.
TEST(Resolve, ImplicitTyping) {
    struct Case {
        const char* text;
        const char* tag;
    } cases[] = {
        {"", "!!null"},        {"~", "!!null"},          {"Null", "!!null"},      {"NULL", "!!null"},
        {"nULL", "!!str"},     {"true", "!!bool"},       {"FALSE", "!!bool"},     {"yes", "!!str"},
        {"0", "!!int"},        {"-12", "!!int"},         {"+7", "!!int"},         {"1_000", "!!int"},
        {"0x1F", "!!int"},     {"0o17", "!!int"},        {"0b101", "!!int"},      {"0x", "!!str"},
        {"1__0", "!!str"},     {"18446744073709551615", "!!int"}, {"99999999999999999999", "!!float"},
        {"1.5", "!!float"},    {".5", "!!float"},        {"1e3", "!!float"},      {"-.inf", "!!float"},
        {".NaN", "!!float"},   {"1.", "!!float"},        {"1e", "!!str"},         {".", "!!str"},
        {"2001-12-14", "!!timestamp"}, {"2001-12-14t21:59:43.10-05:00", "!!timestamp"},
        {"2001-12-14 21:59:43.10 -5", "!!timestamp"}, {"2001-02-30", "!!str"}, {"2001-1-2", "!!str"},
        {"<<", "!!merge"},     {"1:20", "!!str"},        {"hello", "!!str"},
        {"-9223372036854775808", "!!int"}, {"-9223372036854775809", "!!float"}, {"-0x8000000000000001", "!!str"},
        {"1e400", "!!float"},  {"+.inf", "!!float"},     {"+.nan", "!!str"},      {"nan", "!!str"},
        {"Tru", "!!str"},      {"nulls", "!!str"},       {"<<<", "!!str"},        {"~x", "!!str"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolvePlain(c.text), c.tag) << c.text;
}

TEST(Resolve, DecodeAndEquality) {
    auto decode = [](const char* text) {
        const std::string in = std::string("k: ") + text + "\n";
        auto d = parse(in);
        EXPECT_TRUE(d.ok());
        Generic g;
        EXPECT_TRUE(decodeScalar(*d.value().root->content()[1], &g)) << text;
        return g;
    };
    EXPECT_EQ(decode("0x10"), Generic(int64_t{16}));
    EXPECT_EQ(decode("-9223372036854775808"), Generic(std::numeric_limits<int64_t>::min()));
    // 2^63 is one more than int64 can hold, so it decodes as uint64.
    EXPECT_EQ(decode("9223372036854775808"), Generic(uint64_t{9223372036854775808u}));
    EXPECT_EQ(decode("'8080'"), Generic(std::string("8080")));
    EXPECT_EQ(decode("~"), Generic());
    // Equality ignores spelling but not type: 1.00 equals 1.0, and NaN equals NaN, unlike with ==.
    // The integer 1 differs from the float 1.0, and a signed 1 from an unsigned 1.
    EXPECT_TRUE(valuesEqual(decode("1.00"), Generic(1.0)));
    EXPECT_TRUE(valuesEqual(decode("-0.0"), Generic(0.0)));
    EXPECT_TRUE(valuesEqual(decode(".nan"), Generic(std::nan(""))));
    EXPECT_FALSE(valuesEqual(decode("1"), Generic(1.0)));
    EXPECT_FALSE(valuesEqual(Generic(int64_t{1}), Generic(uint64_t{1})));
    // parse accepts the mismatched tag, and the failure shows only when the scalar is decoded.
    auto d = parse("k: !!int abc\n");
    ASSERT_TRUE(d.ok());
    Generic g;
    EXPECT_FALSE(decodeScalar(*d.value().root->content()[1], &g));
}

}  // namespace
}  // namespace yamlsplice

namespace yamlsplice {
namespace {

TEST(Parse, AliasBombStaysLinear) {
    // Nine levels of ten aliases each would expand to 10^9 nodes.
    std::string text = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
    // Level i is a list of ten aliases to level i-1, so the text grows by one line per level while
    // the expanded size grows tenfold.
    for (int i = 1; i < 10; ++i) {
        std::string prev = "*a" + std::to_string(i - 1);
        text += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [";
        for (int j = 0; j < 10; ++j) text += (j ? ", " : "") + prev;
        text += "]\n";
    }
    text += "port: 1\n";
    auto r = Set(text, {"port"}, 2);
    ASSERT_TRUE(r.ok()) << r.error().text();
    // "port: 2\n" is eight characters long, so this compares the end of the text.
    EXPECT_EQ(r.value().substr(r.value().size() - 8), "port: 2\n");
    auto leaves = settableLeaves(text);
    ASSERT_TRUE(leaves.ok());
    // Only port counts, because the lists are not leaves.
    EXPECT_EQ(leaves.value().size(), 1u);
}

}  // namespace
}  // namespace yamlsplice
