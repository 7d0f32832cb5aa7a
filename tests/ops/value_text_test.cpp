// The value as a protocol sends it, turned into the text the edit core types,
// and the extension rule of writes below the roots.
#include <gtest/gtest.h>

#include "ops/value_text.h"
#include "ops/write_format.h"

namespace {

TEST(ValueText, JSONValuesAndText) {
    struct Value {
        const char* json;
        bool literal;
        const char* want;  // null: compound refusal
    } vals[] = {
        {"8080", false, "8080"},    {"0.1", false, "0.1"},   {"1e21", false, "1000000000000000000000"},
        {"null", false, ""},        {"null", true, "null"},  {"true", false, "true"},
        {"\"a\"", false, "a"},      {"{\"b\": 1, \"a\": \"<&>\"}", true, "{\"a\":\"\\u003c\\u0026\\u003e\",\"b\":1}"},
        {"[1, 2]", false, nullptr}, {"3.0", false, "3"},
    };
    for (const auto& c : vals) {
        auto r = ops::ValueText(ops::Json::parse(c.json), c.literal);
        if (c.want) {
            ASSERT_TRUE(r.ok()) << c.json;
            EXPECT_EQ(r.value(), c.want) << c.json;
        } else {
            EXPECT_TRUE(errs::Is(r.error(), ops::ErrCompoundValue));
            EXPECT_EQ(r.error().text(), "objektum/tömb érték csak json=true mellett adható meg");
        }
    }
    // Text is taken as it is, also when it looks like JSON.
    auto text = ops::ValueText(std::string("{\"a\": 1}"), false);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.value(), "{\"a\": 1}");
    auto absent = ops::ValueText(std::monostate{}, false);
    EXPECT_TRUE(errs::Is(absent.error(), ops::ErrNoValue));
}

TEST(WriteFormat, Extensions) {
    EXPECT_EQ(ops::extFormat("/a/b.YML"), "yaml");
    EXPECT_EQ(ops::extFormat("/a.json/b"), "");
    EXPECT_EQ(ops::extFormat("c.ini"), "ini");
    EXPECT_FALSE(ops::checkWriteFormat("a.yml", "/r/a.yaml", ""));
    EXPECT_FALSE(ops::checkWriteFormat("a.yml", "/r/a.yaml", " YML "));
    EXPECT_TRUE(ops::checkWriteFormat("a.yaml", "/r/a.yaml", "json"));
    // A link whose target has another extension cannot be written.
    EXPECT_TRUE(ops::checkWriteFormat("a.yaml", "/r/a.json", ""));
}

}  // namespace
