// The model's own reading of a text's values: the same value as the
// decoder's, bit for bit, or no reading at all; and an edit's proof that
// refuses an own reading that is wrong.
#include <gtest/gtest.h>

#include "tomlsplice/form.h"
#include "tomlsplice/model.h"
#include "tomlsplice/tomlsplice.h"

namespace tomlsplice {
namespace {

// The form of text as the model reads it, or nullopt where it leaves the
// text to the decoder.
std::optional<std::string> ownForm(std::string_view text) {
    auto doc = parse(text, Decode::skip);
    if (!doc.ok()) return std::nullopt;
    DecodedValue v;
    if (!readOwn(*doc.value(), &v)) return std::nullopt;
    return v.impl()->form;
}

std::optional<std::string> decoderForm(std::string_view text) {
    DecodedValue v;
    int line = 0;
    if (!decodeKeep(text, &v, &line)) return std::nullopt;
    return v.impl()->form;
}

TEST(OwnReading, ValuesAsTheDecoderReadsThem) {
    const char* values[] = {
        // integers in every base, at the ends of the range
        "0", "-0", "+7", "1_000", "-17", "0xDEAD_beef", "0x00ff", "0o755", "0o0_7", "0b1010", "0b0",
        "9223372036854775807", "-9223372036854775808", "0x7FFFFFFFFFFFFFFF",
        // floats: forms, signs, limits, values beyond a double's reach
        "1.0", "-0.0", "+0.0", "3.14e-10", "1e5", "6.02E+23", "1_0.0_1e0_1", "0e0", "0.1", "inf", "-inf", "+inf",
        "nan", "-nan", "4.9e-324", "1.7976931348623157e308",
        "0.30000000000000004", "123456789012345678901234567890.5",
        // booleans
        "true", "false",
        // dates and times, fractions beyond nanoseconds cut off
        "1979-05-27T07:32:00Z", "1979-05-27t00:32:00.999999999999-07:30", "1979-05-27 07:32:00.5",
        "1979-05-27T07:32:00+23:59", "1979-05-27T07:32:00z", "2000-02-29", "1900-02-28", "23:59:59.123",
        "00:00:00", "1979-05-27T07:32:00.000001",
        // strings of every kind
        R"("tab\t \u00e9 \U0001F600 \\ \" \b\f\r\n")", R"('C:\path')", "\"\"", "''", "\"\"\"\nx\n\"\"\"",
        "\"\"\"a\\\n   \n  b\"\"\"", "'''\nraw\\n'''", "'''x'''''", "\"\"\"x\"\"\"\"\"", "\"\"\"\r\none\r\ntwo\\\r\n  three\"\"\"",
        "'''\r\na\r\n'''",
        // arrays and inline tables around them
        "[1, 'a', [2.5, {b = 1}], { c.d = true, \"e f\" = [] }]", "{}",
    };
    for (const char* v : values) {
        const std::string text = std::string("x = ") + v + "\n";
        auto own = ownForm(text);
        auto decoded = decoderForm(text);
        ASSERT_TRUE(decoded) << v;
        ASSERT_TRUE(own) << v;
        EXPECT_EQ(*own, *decoded) << v;
    }
    // Values beyond a double's reach: taken or refused as the platform's
    // conversion, which the decoder uses, takes them.
    for (const char* v : {"1e-400", "-1e-400", "2.4e-324", "1e400"}) {
        const std::string text = std::string("x = ") + v + "\n";
        EXPECT_EQ(ownForm(text), decoderForm(text)) << v;
    }
}

TEST(OwnReading, TablesInTheDecodersOrder) {
    const char* text =
        "zeta = 1\nalpha = 'a'\n\"é\" = 2\n\"A\" = 3\n[t]\nb.c = 1\na = 2\n[[arr]]\nx = 1\n[[arr]]\n[arr.sub]\ny = 2\n"
        "[t.deep.er]\nz = [{q = 1}, {p = 2}]\n";
    auto own = ownForm(text);
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, *decoderForm(text));
}

TEST(OwnReading, LeavesTextsToTheDecoder) {
    const char* values[] = {
        "1__0", "01", "_1", "1_", "0x", "+0x1", "-0b1", "0o8", "0xG", "0X1", "9223372036854775808",
        "-9223372036854775809", "0x8000000000000000", "0o7777777777777777777777", "1.", ".5", "1e", "1e+", "1.e5",
        "1._5", "1_.5", "00.5", "Inf", "NaN", "inf_", "1.5.5", "1e5e5", "1979-02-29",
        "1979-13-01", "1979-00-01", "1979-04-31", "24:00:00", "12:60:00", "12:00:60", "12:00", "12:00:00.",
        "1979-05-27T07:32:00+24:00", "1979-05-27T07:32:00+05", "1979-05-27X07:32:00", "1979-05-27T07:32:00Zz",
        "TRUE", "\"\\e\"", "\"\\x41\"", "\"\\uD800\"", "\"a\x01\"", "'a\x7F'", "\"\"\"a\rb\"\"\"",
        "\"\"\"a\\ b\"\"\"", "\"\xC3\x28\"",
    };
    for (const char* v : values) {
        const std::string text = std::string("x = ") + v + "\n";
        EXPECT_FALSE(decoderForm(text)) << v;
        EXPECT_FALSE(ownForm(text)) << v;
    }
    // Unicode white space after a line-ending backslash, which the decoder
    // skips and the model does not.
    for (const char* text : {"x = \"\"\"a\\\n\xC2\xA0" "b\"\"\"\n", "x = \"\"\"a\\\n\n\xEF\xBB\xBF" "b\"\"\"\n"}) {
        EXPECT_TRUE(decoderForm(text)) << text;
        EXPECT_FALSE(ownForm(text)) << text;
    }
    // Wherever they stand: in a comment, a key, a line break.
    for (const char* text : {"# a\x01\nx = 1\n", "x = 1 # \xFF\n", "\"k\x02\" = 1\n", "x = 1\r\ry = 2\n"}) {
        EXPECT_FALSE(decoderForm(text)) << text;
        EXPECT_FALSE(ownForm(text)) << text;
    }
}

// The proof compares the whole decoded new text with the own reading of the
// old one, so a misreading anywhere refuses the edit.
TEST(OwnReading, ProofRefusesAWrongReading) {
    const std::string text = "a = 1\nb = 2.5\n[t]\nc = 'x'\n";
    const std::string out = "a = 1\nb = 2.5\n[t]\nc = 'y'\n";
    const Path path = {"t", "c"};
    SValue y;
    y.type = SValue::Str;
    y.s = "y";
    auto doc = parse(text, Decode::keep);
    ASSERT_TRUE(doc.ok());
    Doc& d = *doc.value();
    auto proof = [&](std::string_view body, int* line) { return decodeAsSet(body, d.old, path, y, line); };
    EXPECT_TRUE(prove(d, out, proof, "t.c").ok());
    // Misread in turn: a value elsewhere, the edited value's neighbour, a
    // key, a table, a type.
    for (const char* wrong : {"a = 1\nb = 2.25\n[t]\nc = 'x'\n", "a = 1\nb = 2.5\n[t]\nc = 'x'\nd = 1\n",
                              "A = 1\nb = 2.5\n[t]\nc = 'x'\n", "a = 1\nb = 2.5\n[t]\nc = 'x'\n[u]\n",
                              "a = 1.0\nb = 2.5\n[t]\nc = 'x'\n"}) {
        auto misread = parse(wrong, Decode::keep);
        ASSERT_TRUE(misread.ok()) << wrong;
        d.old = std::move(misread.value()->old);
        auto proved = prove(d, out, proof, "t.c");
        ASSERT_FALSE(proved.ok()) << wrong;
        EXPECT_EQ(proved.error().text(),
                  "belső ellenőrzés (t.c): a módosítás mást is megváltoztatna; a fájl nem változik")
            << wrong;
    }
}

TEST(OwnReading, EditsKeepTheirResults) {
    // A text the own reading leaves to the decoder still edits, or is
    // refused as invalid, as before.
    auto set = Set("x = 0o7777777777777777777777\ny = 1\n", {"y"}, int64_t{2});
    ASSERT_FALSE(set.ok());
    EXPECT_EQ(set.error().text(), "hibás TOML (1. sor)");
    const std::string spaced = "s = \"\"\"a\\\n\xC2\xA0" "b\"\"\"\ny = 1\n";
    auto left = Set(spaced, {"y"}, int64_t{2});
    ASSERT_TRUE(left.ok()) << left.error().text();
    EXPECT_EQ(left.value(), spaced.substr(0, spaced.size() - 2) + "2\n");
    auto crlf = Set("s = \"\"\"\r\na\\\r\n  b\r\n\"\"\"\r\ny = 1\r\n", {"y"}, int64_t{2});
    ASSERT_TRUE(crlf.ok()) << crlf.error().text();
    EXPECT_EQ(crlf.value(), "s = \"\"\"\r\na\\\r\n  b\r\n\"\"\"\r\ny = 2\r\n");
}

}  // namespace
}  // namespace tomlsplice
