/*
 * Checks how values and keys are spelled as TOML, without any document around them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tomlsplice/render.h"

namespace tomlsplice {
namespace {

// Whole numbers get .0, since 2 would read back as an integer. The exponent form starts at 1e6 and
// below 0.0001: 123456.0 and 0.0001 are still written out.
TEST(FormatFloat, Layout) {
    struct Case {
        double x;
        const char* text;
    } cases[] = {
        {2, "2.0"},          {1e6, "1e+06"},         {1234567.0, "1.234567e+06"}, {0.00001, "1e-05"},
        {123456.0, "123456.0"}, {0.0001, "0.0001"}, {-0.0, "-0.0"},             {1.5, "1.5"},
        {-2.5e-300, "-2.5e-300"}, {0.1, "0.1"},     {100, "100.0"},
        {std::nan(""), "nan"}, {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatFloat(c.x), c.text);
}

TEST(BasicString, Escapes) {
    EXPECT_EQ(basicString("a\"b\\c\b\t\n\f\r\x1b\x7f\x01 é"), "\"a\\\"b\\\\c\\b\\t\\n\\f\\r\\u001B\\u007F\\u0001 é\"");
}

// A literal string has no escapes, so a quote or a line break forces the basic form.
TEST(Render, LiteralStyleKeptWhenPossible) {
    EXPECT_EQ(render(std::string("y"), '\''), "'y'");
    EXPECT_EQ(render(std::string("it's"), '\''), "\"it's\"");
    EXPECT_EQ(render(std::string("a\nb"), '\''), "\"a\\nb\"");
    EXPECT_EQ(render(std::string("y"), '"'), "\"y\"");
    EXPECT_EQ(render(int64_t{-42}, 0), "-42");
    EXPECT_EQ(render(true, 0), "true");
}

// Only ASCII letters, digits, - and _ stay bare; a dot inside a part must be quoted, or it would
// split the key.
TEST(RenderKey, BareOrQuoted) {
    EXPECT_EQ(renderKey({"a-b_1", "c.d", "é", "q\""}), "a-b_1.\"c.d\".\"é\".\"q\\\"\"");
}

}  // namespace
}  // namespace tomlsplice
