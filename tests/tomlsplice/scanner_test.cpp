/*
 * Checks that the scanner behind parse accepts and rejects the same texts as the TOML decoder. One
 * large text is parsed and its scalars are counted twice, in the scanner's tree and in the decoded
 * data, so a value lost or split on one side shows up. Single lookups then check decoded text,
 * tags and lines.
 */
#include <gtest/gtest.h>

#include "tomlsplice/model.h"

namespace tomlsplice {
namespace {

// Counts the scalars of the decoded data. An empty table or array counts as 0, just as in leaves
// below, which the comparison of the two depends on.
size_t scalars(const SValue& v) {
    size_t n = 0;
    if (v.type == SValue::Map)
        for (const auto& [k, c] : v.map) n += scalars(c);
    else if (v.type == SValue::List)
        for (const SValue& c : v.list) n += scalars(c);
    else
        n = 1;
    return n;
}

size_t leaves(const TNode* n) {
    if (n->kind == KindScalar) return 1;
    size_t c = 0;
    for (const TNode* k = n->first; k; k = k->next) c += leaves(k);
    return c;
}

// Valid TOML the scanner must follow exactly as the decoder does.
TEST(Scanner, FollowsTheWholeLanguage) {
    const char* text =
        "# comment é\n"
        "\"quoted key\" = 1\n"
        "'lit key' = 2\n"
        "a . b\t=\t3\n"
        "1234 = \"x\"\n"
        "3.14 = 'pi'\n"
        "true = false\n"
        "esc = \"tab\\t quote\\\" uni\\u00E9 \\U0001F600\"\n"
        "ml = \"\"\"\n  line \"\" one\\\n     joined\"\"\"\"\n"
        "ml2 = '''x''''\n"
        "ints = [+1, -0, 1_000, 0o755, 0b1010, 0xdead_beef]\n"
        "floats = [6.626e-34, -inf, nan, +nan, 1e10, 3.14_15, -0.0]\n"
        "dates = [1979-05-27T00:32:00.999999-07:00, 1979-05-27 07:32:00, 07:32:00, 1979-05-27,\n"
        "         1979-05-27t07:32:00z]\n"
        "nested = [ # c1\n  [1, 2], # c2\n  [{a = 1}, {b.c = 'd'}],\n  {},\n  [],\n]\n"
        "inl = { a.b = 1, c = 2, d = { e = [1] } }\n"
        "[ x . y ]\r\n"
        "k = 1\r\n"
        "[[ arr ]]\n"
        "[[arr]]\n"
        "n = 1\n"
        "[arr.sub]\n"
        "m = 2\n"
        "[[arr.list]]\n"
        "o = 3\n"
        "\"e\\u00E9\" = 'v'\n";
    auto d = parse(text);
    ASSERT_TRUE(d.ok()) << d.error().text();
    EXPECT_EQ(leaves(d.value()->root), scalars(toSValue(d.value()->old)));
    Resolved r = resolve(*d.value(), {"ml"});
    ASSERT_NE(r.found, nullptr);
    // The backslash removes the line break and the indent after it, joining "one" and "joined". Of
    // the four closing quotes the first is content.
    EXPECT_EQ(r.found->value, "  line \"\" onejoined\"");
    r = resolve(*d.value(), {"esc"});
    EXPECT_EQ(r.found->value, "tab\t quote\" uni\u00E9 \U0001F600");
    r = resolve(*d.value(), {"dates", "4"});
    EXPECT_EQ(tagText(r.found->tag), "!!timestamp");
    // An unquoted 3.14 on the left of = is a dotted key, so it becomes 14 inside 3.
    r = resolve(*d.value(), {"3", "14"});
    EXPECT_EQ(r.found->value, "pi");
    r = resolve(*d.value(), {"arr", "1", "list", "0", "o"});
    ASSERT_NE(r.found, nullptr);
    EXPECT_EQ(r.found->line, 32);
    // A key whose decoded text differs from its bytes.
    r = resolve(*d.value(), {"arr", "1", "list", "0", "e\u00E9"});
    ASSERT_NE(r.found, nullptr);
    EXPECT_EQ(r.found->value, "v");
}

// At most two quotes may stand before the closing three, so the six after x are one too many.
TEST(Scanner, StopsOnBrokenText) {
    for (const char* text : {"a = \"open\n", "a = [1, 2\n", "[t\n", "a = 1 b = 2\n", "a = {x = 1,}\n", "a\r= 1\n",
                             "a = '''x''''''\n", "a = \"\\q\"\n"}) {
        auto d = parse(text);
        EXPECT_FALSE(d.ok()) << text;
    }
}

}  // namespace
}  // namespace tomlsplice
