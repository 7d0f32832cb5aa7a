// What the edit core shows: line diffs (also of a Windows-1250 INI file), the
// listing of leaves and the quoting of values.
#include <gtest/gtest.h>

#include "docs.h"
#include "edit/output.h"

namespace {

using edit::DiffLine;
using edittest::doc;

std::string lines(std::initializer_list<const char*> ls) {
    std::string out;
    for (const char* l : ls) out += std::string(l) + "\n";
    return out;
}

std::string show(const std::vector<DiffLine>& d) { return edit::FormatDiff(d); }

TEST(SplitLines, EndingsAndMark) {
    struct Case {
        std::string content;
        std::vector<std::string_view> want;
    };
    const Case cases[] = {
        {"", {}},
        {"\xEF\xBB\xBF", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\n\n", {"a", ""}},
        {"\n", {""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"\xEF\xBB\xBFx\r\n", {"x"}},
        {"a\r\r\n", {"a\r"}},  // only one carriage return belongs to the ending
    };
    for (const auto& c : cases) EXPECT_EQ(edit::splitLines(c.content), c.want) << c.content;
}

TEST(Diff, OneChangedBlock) {
    const std::string ten = lines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    struct Case {
        const char* name;
        std::string oldContent, newContent, want;
    };
    const Case cases[] = {
        {"change line 5", ten, lines({"1", "2", "3", "4", "five", "6", "7", "8", "9", "10"}), "-5: 5\n+5: five\n"},
        {"insert after line 3", lines({"a", "b", "c", "d"}), lines({"a", "b", "c", "new", "d"}), "+4: new\n"},
        {"delete line 3", lines({"a", "b", "c", "d"}), lines({"a", "b", "d"}), "-3: c\n"},
        {"new file", "", lines({"a", "b"}), "+1: a\n+2: b\n"},
        {"emptied file", lines({"a"}), "", "-1: a\n"},
        {"head before tail", lines({"x", "y", "y"}), lines({"x", "y", "z", "y"}), "+3: z\n"},
        {"head before tail, removed", lines({"x", "y", "z", "y"}), lines({"x", "y", "y"}), "-3: z\n"},
        {"repeated lines", lines({"a", "a"}), lines({"a", "a", "a"}), "+3: a\n"},
        {"several lines replaced", lines({"k", "1", "2", "z"}), lines({"k", "3", "z"}), "-2: 1\n-3: 2\n+2: 3\n"},
        {"equal", ten, ten, ""},
        {"line endings only", "a\nb\n", "a\r\nb\r\n", ""},
        {"mark only", "a\n", "\xEF\xBB\xBF" "a\n", ""},
        {"final line feed only", "a", "a\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(show(edit::Diff(c.oldContent, c.newContent)), c.want) << c.name;
}

TEST(DiffOf, JSONChangeOfOneValue) {
    auto d = doc("f.json", "{\n  \"a\": 1,\n  \"b\": \"x\"\n}\n");
    auto r = edit::Set(d, "b", "y\tz", "", false);
    ASSERT_TRUE(r.ok()) << r.error().text();
    // Diff lines are the file's text, never quoted.
    EXPECT_EQ(show(edit::DiffOf(d, r.value())), "-3:   \"b\": \"x\"\n+3:   \"b\": \"y\\tz\"\n");
}

TEST(DiffOf, Windows1250INIShowsItsLetters) {
    // árvíztűrő and tükör in Windows-1250.
    auto d = doc("f.ini", "[sz\xE9p]\nname=\xE1rv\xEDzt\xFBr\xF5\n", "1250");
    auto r = edit::Set(d, "name", "tükör", "", false);
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_EQ(r.value().Out, "[sz\xE9p]\nname=t\xFCk\xF6r\n");
    EXPECT_EQ(show(edit::DiffOf(d, r.value())), "-2: name=árvíztűrő\n+2: name=tükör\n");
}

TEST(DiffOf, AccentsOnlyInTheNewContent) {
    // A pure ASCII file counts as Windows-1250; the new value is written so.
    auto d = doc("f.ini", "[s]\nname=x\n");
    EXPECT_EQ(d.Encoding(), "windows-1250");
    auto r = edit::Set(d, "s.name", "tükör", "", false);
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_EQ(r.value().Out, "[s]\nname=t\xFCk\xF6r\n");
    EXPECT_EQ(show(edit::DiffOf(d, r.value())), "-2: name=x\n+2: name=tükör\n");
}

TEST(DiffOf, UTF8INIWithMarkStaysAsItIs) {
    auto d = doc("f.ini", "\xEF\xBB\xBF[s]\nname=ő\n");
    EXPECT_EQ(d.Encoding(), "utf-8 (BOM-mal)");
    auto r = edit::Set(d, "s.name", "ű", "", false);
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_EQ(show(edit::DiffOf(d, r.value())), "-2: name=ő\n+2: name=ű\n");
}

TEST(Printable, QuotesOnlyControlsAndSeparators) {
    struct Case {
        std::string in, want;
    };
    const Case cases[] = {
        {"", ""},
        {"hello world", "hello world"},
        {"árvíztűrő tükör", "árvíztűrő tükör"},
        {"say \"hi\" \\", "say \"hi\" \\"},         // nothing to quote for: unchanged
        {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},           // a non-ASCII space alone is no reason
        {"\xFF", "\xFF"},                           // nor is an invalid byte
        {"a\nb", "\"a\\nb\""},
        {"a\tb", "\"a\\tb\""},
        {"\a\b\f\r\v", "\"\\a\\b\\f\\r\\v\""},
        {"\"q\"\\\n", "\"\\\"q\\\"\\\\\\n\""},
        {std::string("\0\x1b\x7f", 3), "\"\\x00\\x1b\\x7f\""},
        {"\xC2\x85", "\"\\u0085\""},                // C1 control
        {"a\xE2\x80\xA8" "b", "\"a\\u2028b\""},     // line separator
        {"\xE2\x80\xA9", "\"\\u2029\""},
        {"\xC2\xA0\n", "\"\\u00a0\\n\""},           // once quoted, other spaces are escaped too
        {"\xE2\x80\x8B\n", "\"\\u200b\\n\""},       // a format character
        {"\xF3\xA0\x80\x81\n", "\"\\U000e0001\\n\""},
        {"é😀\n", "\"é😀\\n\""},
        {"\xFF\n", "\"\\xff\\n\""},
        {"\xC3\n", "\"\\xc3\\n\""},                 // a truncated sequence
    };
    for (const auto& c : cases) EXPECT_EQ(edit::Printable(c.in), c.want) << c.in;
}

TEST(DisplayValue, MasksNonEmptySecrets) {
    EXPECT_EQ(edit::DisplayValue({"db", "password"}, "s3cret", 1, "!!str", true), "***");
    EXPECT_EQ(edit::DisplayValue({"db", "password"}, "", 1, "!!str", true), "");
    EXPECT_EQ(edit::DisplayValue({"db", "password"}, "a\nb", 1, "!!str", false), "\"a\\nb\"");
    EXPECT_EQ(edit::DisplayValue({"db", "host"}, "h", 1, "!!str", true), "h");
}

TEST(Pad, CountsCharacters) {
    EXPECT_EQ(edit::pad("é", 3), "é  ");
    EXPECT_EQ(edit::pad("abc", 2), "abc");
    EXPECT_EQ(edit::pad("\xFF", 2), "\xFF ");  // an invalid byte counts as one
}

edit::Entry entry(edit::KeyPath path, std::string value, int line) {
    return edit::Entry{std::move(path), std::move(value), line, "!!str"};
}

std::string sp(size_t n) { return std::string(n, ' '); }

TEST(FormatEntries, AlignsByCharacters) {
    const std::vector<edit::Entry> es = {
        entry({"név"}, "ő", 1),
        entry({"a", "b.c"}, "xyz", 12),
        entry({"k"}, "", 3),
    };
    EXPECT_EQ(edit::FormatEntries(es, false),
              "név" + sp(6) + "ő" + sp(4) + "1. sor\n" +
              "a.\"b.c\"" + sp(2) + "xyz" + sp(2) + "12. sor\n" +
              "k" + sp(8) + sp(5) + "3. sor\n");
    EXPECT_EQ(edit::FormatEntries({}, false), "");
}

TEST(FormatEntries, LongValuesDoNotWidenTheColumn) {
    const std::string fifty(50, 'x');
    std::vector<edit::Entry> es = {entry({"a"}, "short", 1), entry({"b"}, fifty, 2), entry({"c"}, "1234567890", 3)};
    EXPECT_EQ(edit::FormatEntries(es, false),
              "a  short" + sp(5 + 2) + "1. sor\n" +
              "b  " + fifty + sp(2) + "2. sor\n" +
              "c  1234567890" + sp(2) + "3. sor\n");

    // Exactly 40 characters still count; the limit is on characters, not bytes.
    const std::string forty(40, 'y');
    es = {entry({"a"}, forty, 1), entry({"b"}, "ő", 2)};
    EXPECT_EQ(edit::FormatEntries(es, false), "a  " + forty + sp(2) + "1. sor\nb  ő" + sp(39 + 2) + "2. sor\n");
    std::string accented;
    for (int i = 0; i < 40; ++i) accented += "ő";  // 80 bytes, 40 characters
    es = {entry({"a"}, accented, 1), entry({"b"}, "x", 2)};
    EXPECT_EQ(edit::FormatEntries(es, false), "a  " + accented + sp(2) + "1. sor\nb  x" + sp(39 + 2) + "2. sor\n");
    es = {entry({"a"}, forty + "y", 1), entry({"b"}, "x", 2)};
    EXPECT_EQ(edit::FormatEntries(es, false), "a  " + forty + "y" + sp(2) + "1. sor\nb  x" + sp(2) + "2. sor\n");
}

TEST(FormatEntries, QuotedAndMaskedValuesAreMeasuredAsShown) {
    const std::vector<edit::Entry> es = {
        entry({"db", "password"}, "a-long-secret-value", 1),
        entry({"db", "empty_token"}, "", 2),
        entry({"note"}, "a\nb", 3),
    };
    EXPECT_EQ(edit::FormatEntries(es, true),
              "db.password" + sp(3 + 2) + "***" + sp(3 + 2) + "1. sor\n" +
              "db.empty_token" + sp(2) + sp(6 + 2) + "2. sor\n" +
              "note" + sp(10 + 2) + "\"a\\nb\"" + sp(2) + "3. sor\n");
}

}  // namespace

// A key with a line break must not start a row of its own, nor forge one.
TEST(FormatEntries, KeysWithControlCharactersAreQuoted) {
    const std::vector<edit::Entry> es = {
        entry({"x\ny", "z  99  1. sor\nq"}, "v", 1),
        entry({"a.b", "t\tab"}, "w", 2),
        entry({"plain", "b.c"}, "u", 3),
    };
    const std::string first = "\"x\\ny\".\"z  99  1. sor\\nq\"";
    const std::string second = "\"a.b\".\"t\\tab\"";
    const std::string third = "plain.\"b.c\"";
    const size_t width = first.size();
    EXPECT_EQ(edit::FormatEntries(es, false),
              first + sp(2) + "v  1. sor\n" +
              second + sp(width - second.size() + 2) + "w  2. sor\n" +
              third + sp(width - third.size() + 2) + "u  3. sor\n");
}
