/*
 * Checks the printf-like formatter behind error texts, including its Go-style quoting and float
 * output. Quote and FormatFloat are called directly and also reached through the %q and %v verbs,
 * so both routes must agree.
 */
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "errs/errs.h"

namespace {

TEST(Format, Verbs) {
    struct Case {
        std::string got, want;
    };
    errs::Error e = errs::New("belső");
    std::string s = "szöveg";
    // A mismatch between verbs and arguments does not fail; it leaves a marker in the text. "%d"
    // given "x" yields "%!d(string=x)", a lacking argument yields MISSING, and a surplus one is
    // appended as EXTRA. The two integer limits show that neither signed nor unsigned 64-bit
    // values are narrowed.
    const Case cases[] = {
        {errs::Sprintf("%s (%d. sor)", "a.b", 12), "a.b (12. sor)"},
        {errs::Sprintf("%s", s), "szöveg"},
        {errs::Sprintf("%v|%v|%v|%v", 7, true, e, std::string_view("x")), "7|true|belső|x"},
        {errs::Sprintf("%d", std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {errs::Sprintf("%d", std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        {errs::Sprintf("%c%d: %s", '+', 3, "x"), "+3: x"},
        {errs::Sprintf("%c", U'ő'), "ő"},
        {errs::Sprintf("100%%"), "100%"},
        {errs::Sprintf("%T %T %T", "a", 1, e), "string int error"},
        {errs::Sprintf("%d", "x"), "%!d(string=x)"},
        {errs::Sprintf("%s %s", "a"), "a %!s(MISSING)"},
        {errs::Sprintf("%s", "a", 2), "a%!(EXTRA int=2)"},
        {errs::Sprintf("%w", "nem hiba"), "%!w(string=nem hiba)"},
        {errs::Sprintf("%s", errs::Error()), "%!s(<nil>)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, QuoteLikeGo) {
    struct Case {
        std::string in, want;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"help", "\"help\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\a\b\f\n\r\t\v", "\"\\a\\b\\f\\n\\r\\t\\v\""},
        {std::string("\x00\x1f\x7f", 3), "\"\\x00\\x1f\\x7f\""},
        {"jelszó ő ű €", "\"jelszó ő ű €\""},
        {"\xc2\xa0", "\"\\u00a0\""},          // no-break space is not printable
        {"\xc2\xad", "\"\\u00ad\""},          // soft hyphen
        {"\xe2\x80\xa8", "\"\\u2028\""},      // line separator
        {"\xef\xbb\xbf", "\"\\ufeff\""},      // byte-order mark
        {"\xf3\xa0\x80\x81", "\"\\U000e0001\""},  // tag character (format, not printable)
        {"\xf0\x9f\x98\x80", "\"😀\""},
        {"a\xff" "b", "\"a\\xffb\""},          // invalid UTF-8 byte
        {"\xc3", "\"\\xc3\""},                  // truncated sequence
        {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},  // encoded surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errs::Quote(c.in), c.want) << c.in;
        EXPECT_EQ(errs::Sprintf("%q", c.in), c.want);
    }
    EXPECT_EQ(errs::Sprintf("a(z) %q foglalt szó (pl. .\\%s)", "help", "help"),
              "a(z) \"help\" foglalt szó (pl. .\\help)");
}

TEST(Format, FloatsLikeGoV) {
    struct Case {
        double in;
        std::string want;
    };
    // The cases pin where the notation changes: 100000 and 0.0001 are written out, 1e6 and 0.00001
    // switch to an exponent with a sign and at least two digits. Only the digits needed are
    // printed, so 0.1 stays "0.1".
    const Case cases[] = {
        {0, "0"},         {1, "1"},          {1.5, "1.5"},        {-2.25, "-2.25"},
        {100000, "100000"}, {1e6, "1e+06"},   {123456789, "1.23456789e+08"},
        {0.0001, "0.0001"}, {0.00001, "1e-05"}, {0.1, "0.1"},       {1e21, "1e+21"},
        {3.14159, "3.14159"}, {std::numeric_limits<double>::infinity(), "+Inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(errs::FormatFloat(c.in), c.want) << c.in;
    EXPECT_EQ(errs::Sprintf("%v", 2.5), "2.5");
}

}  // namespace
