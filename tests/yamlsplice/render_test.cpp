// Rendering of values and keys, and the value comparisons.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <string>

#include "yamlsplice/document.h"
#include "yamlsplice/render.h"

namespace yamlsplice {
namespace {

// Checks how C++ values become YAML scalar text and when a value counts as unchanged. normalize
// reduces a Value to the few Generic types that render accepts, and render treats the requested
// style as a wish: a string that cannot be written that way moves on to single or double quotes.
// plainOK and singleOK are tested directly for the limits of those styles, and sameValue compares
// a parsed node with a Generic by decoded value. This helper records an error as a test failure
// and returns an empty string, so a table runs on to its end.
std::string rendered(const Generic& v, Style s = Style::Plain) {
    auto r = render(v, s);
    EXPECT_TRUE(r.ok()) << r.error().text();
    return r.ok() ? r.value() : "";
}

// Quotes appear where the plain text would be read differently or not at all. "it's" stays plain,
// "a: b" would become a mapping and gets single quotes, and a line break needs double quotes,
// since only there can it be written as \n.
TEST(RenderString, QuotesOnlyWhenNeeded) {
    struct Case {
        std::string in;
        // Double quotes are kept even if plain would do, but single quotes give way when the text
        // needs an escape.
        Style style;
        std::string out;
    } cases[] = {
        {"hello world", Style::Plain, "hello world"},
        {"yes", Style::Plain, "'yes'"},
        {"on", Style::Plain, "'on'"},
        {"true", Style::Plain, "'true'"},
        {"null", Style::Plain, "'null'"},
        {"123", Style::Plain, "'123'"},
        {"1.5", Style::Plain, "'1.5'"},
        {"0x10", Style::Plain, "'0x10'"},
        {"2024-01-01", Style::Plain, "'2024-01-01'"},
        {"1:20", Style::Plain, "'1:20'"},
        {"it's", Style::Plain, "it's"},
        {"a: b", Style::Plain, "'a: b'"},
        {"a:", Style::Plain, "'a:'"},
        {"#x", Style::Plain, "'#x'"},
        {"a #x", Style::Plain, "'a #x'"},
        {" lead", Style::Plain, "' lead'"},
        {"", Style::Plain, "''"},
        {"- x", Style::Plain, "'- x'"},
        {"-x", Style::Plain, "-x"},
        {"*ref", Style::Plain, "'*ref'"},
        {"---x", Style::Plain, "'---x'"},
        {"'quoted' start", Style::Plain, "'''quoted'' start'"},
        {"line\nbreak", Style::Plain, "\"line\\nbreak\""},
        {"tab\there", Style::Plain, "'tab\there'"},
        {"árvíztűrő", Style::Plain, "árvíztűrő"},
        {"plain", Style::DoubleQuoted, "\"plain\""},
        {"plain", Style::SingleQuoted, "'plain'"},
        {"it's", Style::SingleQuoted, "'it''s'"},
        {"two\nlines", Style::SingleQuoted, "\"two\\nlines\""},
        {std::string("nul\0x", 5), Style::Plain, "\"nul\\x00x\""},
        {"nb\xC2\xA0sp:", Style::Plain, "\"nb\\xa0sp:\""},
        {"bad\xEF\xBF\xBD: x", Style::Plain, "\"bad\\ufffd: x\""},
        // The emitter writes no four-byte character plain.
        {"emoji \xF0\x9F\x98\x80", Style::Plain, "'emoji \xF0\x9F\x98\x80'"},
        {"ctl \xF3\xA0\x80\x81", Style::Plain, "\"ctl \\U000e0001\""},
    };
    for (const auto& c : cases) EXPECT_EQ(rendered(Generic(c.in), c.style), c.out) << c.in;

    // Twenty times "word " plus "end" is 103 characters. The result stays on one line, and it is
    // quoted although the short "hello world" is plain.
    std::string longText;
    for (int i = 0; i < 20; ++i) longText += "word ";
    longText += "end";
    EXPECT_EQ(rendered(Generic(longText)), "'" + longText + "'");

    // Calls renderString directly because the helper above would count the expected error as a
    // failure.
    auto bad = renderString("a\xFF", Style::Plain);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().text(), "az érték nem érvényes UTF-8 szöveg");
}

TEST(Render, NumbersAndBools) {
    EXPECT_EQ(rendered(Generic(int64_t{-42})), "-42");
    EXPECT_EQ(rendered(Generic(uint64_t{9223372036854775808u})), "9223372036854775808");
    EXPECT_EQ(rendered(Generic(true)), "true");
    // Numbers ignore the style: in quotes, 8080 would be read back as a string.
    EXPECT_EQ(rendered(Generic(int64_t{8080}), Style::SingleQuoted), "8080");
    // Exponents start at a million, so 123456 is written 123456.0 and 1000000 is 1e+06. Small
    // numbers switch between 0.0001 and 1e-05. The added ".0" keeps a whole number from being read
    // back as an integer.
    struct Case {
        double in;
        const char* out;
    } floats[] = {
        {0.5, "0.5"},         {100, "100.0"},       {123456, "123456.0"}, {1234567, "1.234567e+06"},
        {1000000, "1e+06"},   {0.0001, "0.0001"},   {0.00001, "1e-05"},   {1.0, "1.0"},
        {1e21, "1e+21"},      {0.1, "0.1"},         {-3, "-3.0"},         {-0.0, "-0.0"},
        {std::numeric_limits<double>::infinity(), ".inf"},
        {-std::numeric_limits<double>::infinity(), "-.inf"},
        {std::nan(""), ".nan"},
    };
    for (const auto& f : floats) EXPECT_EQ(renderFloat(f.in), f.out) << f.in;
}

TEST(Normalize, KindsAndRefusals) {
    EXPECT_EQ(normalize(Value(uint32_t{7})).value(), Generic(int64_t{7}));
    EXPECT_EQ(normalize(Value(uint64_t{9223372036854775807u})).value(), Generic(int64_t{9223372036854775807}));
    // 2^63 does not fit int64 and stays unsigned, while 2^63-1 one line up becomes int64. Without
    // that, equal numbers of different signedness would compare as different.
    EXPECT_EQ(normalize(Value(uint64_t{9223372036854775808u})).value(), Generic(uint64_t{9223372036854775808u}));
    EXPECT_EQ(normalize(Value(int8_t{-3})).value(), Generic(int64_t{-3}));
    // Plain widening of 0.1f would give 0.10000000149011612, so the float has to pass through its
    // shortest decimal form.
    EXPECT_EQ(normalize(Value(0.1f)).value(), Generic(0.1));
    EXPECT_EQ(normalize(Value("x")).value(), Generic(std::string("x")));
    struct Case {
        Value in;
        const char* message;
    } refused[] = {
        {Value(), "nem támogatott értéktípus: <nil>"},
        {Value(Raw{"[1]"}), "literál (Raw) értéket csak az Insert és az Append fogad"},
        {Value(std::string("\xC3")), "az érték nem érvényes UTF-8 szöveg"},
        {Value(Timestamp{"2024-01-01"}), "nem támogatott értéktípus: yamlsplice.Timestamp"},
    };
    for (const auto& c : refused) {
        auto r = normalize(c.in);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().text(), c.message);
    }
}

// A key that would read as a number or a merge key is quoted to stay a string. YAML allows an
// implicit key at most 1024 characters, so one of 1100 is an error, and the message repeats it in
// full.
TEST(RenderKey, PlainWhenSafe) {
    EXPECT_EQ(renderKey("a b").value(), "a b");
    EXPECT_EQ(renderKey("1").value(), "'1'");
    EXPECT_EQ(renderKey("<<").value(), "'<<'");
    EXPECT_EQ(renderKey("a: b").value(), "'a: b'");
    auto bad = renderKey(std::string(1100, 'x'));  // too long for an implicit key
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().text(), "a kulcs nem írható ki: " + std::string(1100, 'x'));
}

// y, N and Off are booleans and 1:20 a base-60 number to YAML 1.1 readers. Position matters for
// the rest: a colon counts before a space or the end, a # after a space, so "a:b" and "a#b" pass.
TEST(PlainOK, Exclusions) {
    for (const char* s : {"y", "N", "Off", "1:20", "-", "- a", "? a", ": a", "a: ", "[x", "{x", "&a", "!t", "|",
                          ">", "%x", "@x", "`x", "\"x", "a\tb", "a\xC2\x85" "b", "...", "---", " a", "a "})
        EXPECT_FALSE(plainOK(s)) << s;
    for (const char* s : {"a-b", "-a", "a:b", "a#b", "http://x/y?q=1#f", "x...", "€"}) EXPECT_TRUE(plainOK(s)) << s;
    EXPECT_FALSE(singleOK("a\nb"));
    EXPECT_FALSE(singleOK("\xEF\xBF\xBD"));
    EXPECT_TRUE(singleOK("a\tb 'c'"));
    EXPECT_EQ(doubleQuote("\t\r\"\\ é"), "\"\\t\\r\\\"\\\\ é\"");
}

TEST(SameValue, DecodedComparison) {
    auto node = [](const char* text) {
        // The returned node belongs to its Root, so the roots are kept for the whole run. A deque
        // does not move its elements on push_back, which keeps earlier nodes valid.
        static std::deque<Root> keep;
        auto r = parseRoot(std::string("k: ") + text + "\n");
        EXPECT_TRUE(r.ok());
        keep.push_back(std::move(r).value());
        return keep.back().root->content()[1];
    };
    EXPECT_TRUE(sameValue(node("8080"), Generic(int64_t{8080})));
    EXPECT_FALSE(sameValue(node("'8080'"), Generic(int64_t{8080})));
    EXPECT_TRUE(sameValue(node("1.0"), Generic(1.0)));
    EXPECT_TRUE(sameValue(node("\"x\""), Generic(std::string("x"))));
    // Unquoted, this is a timestamp and not a string, so the same characters do not make the
    // values equal.
    EXPECT_FALSE(sameValue(node("2024-01-01"), Generic(std::string("2024-01-01"))));
}

}  // namespace
}  // namespace yamlsplice
