#include <cmath>

#include <gtest/gtest.h>

#include "edit/typing.h"

namespace {

using edit::Node;
using edit::Value;

Node scalar(const char* value, const char* tag) { return Node{edit::KindScalar, value, tag, 1}; }

TEST(ParseType, Names) {
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {{"", ""},          {"  ", ""},        {"str", "str"},     {"STRING", "str"},
                          {"!!int", "int"},  {" Integer ", "int"}, {"float", "float"}, {"Boolean", "bool"},
                          {"!!bool", "bool"}};
    for (const auto& c : cases) {
        auto r = edit::ParseType(c.in);
        ASSERT_TRUE(r.ok()) << c.in;
        EXPECT_EQ(r.value(), c.want) << c.in;
    }
    for (const char* bad : {"double", "number", "!!str!!"}) {
        auto r = edit::ParseType(bad);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().text(), std::string("ismeretlen típus: ") + bad + " (str, int, float vagy bool)");
    }
}

TEST(Coerce, KeepsOldTypeWhenTextFits) {
    struct Case {
        const char* text;
        Node old;
        Value want;
        const char* tag;
    };
    const Case cases[] = {
        {"9090", scalar("8080", "!!int"), Value(int64_t{9090}), "!!int"},
        {"80a", scalar("8080", "!!int"), Value(std::string("80a")), "!!str"},
        {"FALSE", scalar("true", "!!bool"), Value(false), "!!bool"},
        {"yes", scalar("true", "!!bool"), Value(std::string("yes")), "!!str"},
        {"2", scalar("1.5", "!!float"), Value(2.0), "!!float"},
        {"10", Node{}, Value(std::string("10")), "!!str"},
        {"5", scalar("", "!!null"), Value(std::string("5")), "!!str"},
        {"2", scalar("1", "!!str"), Value(std::string("2")), "!!str"},
        {"7", Node{edit::KindMap, "", "", 3}, Value(std::string("7")), "!!str"},
    };
    for (const auto& c : cases) {
        auto r = edit::Coerce(c.text, "", c.old);
        ASSERT_TRUE(r.ok()) << c.text;
        EXPECT_EQ(r.value().value, c.want) << c.text;
        EXPECT_EQ(r.value().tag, c.tag) << c.text;
    }
}

TEST(Coerce, ForcedTypes) {
    auto i = edit::Coerce("10", "int", Node{});
    ASSERT_TRUE(i.ok());
    EXPECT_EQ(i.value().value, Value(int64_t{10}));
    auto u = edit::Coerce("18446744073709551615", "int", Node{});
    ASSERT_TRUE(u.ok());
    EXPECT_EQ(u.value().value, Value(uint64_t{18446744073709551615u}));
    auto inf = edit::Coerce(".inf", "float", Node{});
    ASSERT_TRUE(inf.ok());
    EXPECT_TRUE(std::isinf(std::get<double>(inf.value().value)));

    struct Bad {
        const char* text;
        const char* type;
        const char* want;
    };
    const Bad bad[] = {
        {"18446744073709551616", "int", "az érték nem egész szám (--type int)"},
        {"0x10", "float", "az érték nem szám (--type float)"},
        {"1_000", "float", "az érték nem szám (--type float)"},
        {"yes", "bool", "az érték nem true/false (--type bool)"},
        {"1", "list", "ismeretlen típus: list"},
    };
    for (const auto& b : bad) {
        auto r = edit::Coerce(b.text, b.type, Node{});
        ASSERT_FALSE(r.ok()) << b.text;
        EXPECT_EQ(r.error().text(), b.want);
    }
}

TEST(Numbers, ParseIntAndFloat) {
    Value v;
    EXPECT_TRUE(edit::parseInt("007", &v));
    EXPECT_EQ(v, Value(int64_t{7}));
    EXPECT_TRUE(edit::parseInt("-9223372036854775808", &v));
    EXPECT_EQ(v, Value(INT64_MIN));
    EXPECT_TRUE(edit::parseInt("+5", &v));
    EXPECT_EQ(v, Value(int64_t{5}));
    for (const char* bad : {"", "-", "1_0", "0x1", " 1", "1.0", "-9223372036854775809", "+18446744073709551615"})
        EXPECT_FALSE(edit::parseInt(bad, &v)) << bad;

    double d = 0;
    struct F {
        const char* in;
        double want;
    };
    const F good[] = {{"2", 2.0},      {"1.5", 1.5},   {".5", 0.5},  {"5.", 5.0},    {"1e3", 1000.0},
                      {"-2.5E-1", -0.25}, {"1e-400", 0.0}};
    for (const auto& f : good) {
        ASSERT_TRUE(edit::parseFloat(f.in, &d)) << f.in;
        EXPECT_EQ(d, f.want) << f.in;
    }
    for (const char* inf : {".inf", "+.INF", "inf", "-Infinity", "-.inf"}) {
        ASSERT_TRUE(edit::parseFloat(inf, &d)) << inf;
        EXPECT_TRUE(std::isinf(d));
    }
    EXPECT_TRUE(edit::parseFloat(".NaN", &d));
    EXPECT_TRUE(std::isnan(d));
    EXPECT_TRUE(edit::parseFloat("nan", &d));
    for (const char* bad : {"", ".", "e5", "1e", "0x1p3", "-0X10", "1_0.5", "+nan", "1e400", "1.2.3", " 1"})
        EXPECT_FALSE(edit::parseFloat(bad, &d)) << bad;
}

TEST(Numbers, JsonNumberGrammar) {
    for (const char* good : {"0", "-0", "0.5", "1E+3", "12", "-1.25e-10"}) EXPECT_TRUE(edit::jsonNumber(good)) << good;
    for (const char* bad : {"01", "+1", ".5", "1.", "1e", "", "-", "1 ", "0x1", "NaN"})
        EXPECT_FALSE(edit::jsonNumber(bad)) << bad;
}

}  // namespace
