/*
 * Checks the reading side: listing every scalar of a text, finding one path, and the path walk
 * inside the model. Leaves and Lookup take raw text and parse it themselves, while resolve works
 * on a parsed document and also tells how far it got. A path that leads nowhere is an ordinary
 * result for Lookup, but resolve can turn the same path into an error that says why.
 */
#include <gtest/gtest.h>

#include "tomlsplice/model.h"
#include "tomlsplice/tomlsplice.h"

namespace tomlsplice {
namespace {

using P = std::vector<std::string>;

// Flattens the list into one string, so a single comparison covers order, count, path, value, line
// and tag. A leaf reads t.j=1@2!!int; where 2 is the line.
std::string describe(const std::vector<Leaf>& leaves) {
    std::string s;
    for (const Leaf& l : leaves)
        s += errs::Sprintf("%s=%s@%d%s;", joinPath(l.Path), l.Value, l.Line, l.Tag);
    return s;
}

// t.sub.m comes after u.k although it belongs to t, so the order is that of the file and not of
// the tree.
TEST(Leaves, FollowTheFileTopToBottom) {
    auto l = Leaves("[t]\nj = 1\n[u]\nk = 2\n[t.sub]\nm = 3\n");
    ASSERT_TRUE(l.ok()) << l.error().text();
    EXPECT_EQ(describe(l.value()), "t.j=1@2!!int;u.k=2@4!!int;t.sub.m=3@6!!int;");
}

// Numbers and dates keep their spelling, as 0xFF and +inf show, while strings are decoded: the \t
// of the first name becomes a real tab. The empty array has no scalar in it and adds no leaf.
TEST(Leaves, AllScalarKindsAndPlaces) {
    auto l = Leaves(
        "p = {x = 1, y = 'b'}\n"
        "d = 1979-05-27\n"
        "n = 0xFF\n"
        "f = +inf\n"
        "t = 1979-05-27 07:32:00Z\n"
        "[[s]]\nname = \"a\\tb\"\n[[s]]\nname = \"b\"\n"
        "e = []\n");
    ASSERT_TRUE(l.ok()) << l.error().text();
    EXPECT_EQ(describe(l.value()),
              "p.x=1@1!!int;p.y=b@1!!str;d=1979-05-27@2!!timestamp;n=0xFF@3!!int;f=+inf@4!!float;"
              "t=1979-05-27 07:32:00Z@5!!timestamp;s.0.name=a\tb@7!!str;s.1.name=b@9!!str;");
}

TEST(Leaves, ParseErrorsPassThrough) {
    auto l = Leaves("a = \n");
    ASSERT_FALSE(l.ok());
    EXPECT_EQ(l.error().text(), "hibás TOML (1. sor)");
    EXPECT_TRUE(Leaves("").ok());
}

TEST(Lookup, KindsValuesAndLines) {
    std::string c = "[[s]]\nname = \"a\"\n[[s]]\nname = \"b\"\nv = [1, 2]\na = \"s\"\n";
    struct Case {
        P path;
        Kind kind;
        std::string value;
        int line;
    } cases[] = {
        {{"s"}, KindSeq, "", 1},          {{"s", "1"}, KindMap, "", 3},  {{"s", "1", "name"}, KindScalar, "b", 4},
        {{"s", "1", "v", "2"}, KindNone, "", 0}, {{"s", "1", "v", "x"}, KindNone, "", 0},
        {{"s", "1", "a", "b"}, KindNone, "", 0}, {{"s", "2"}, KindNone, "", 0},
    };
    for (const Case& k : cases) {
        auto f = Lookup(c, k.path);
        ASSERT_TRUE(f.ok()) << f.error().text();
        EXPECT_EQ(f.value().Kind, k.kind) << joinPath(k.path);
        EXPECT_EQ(f.value().Value, k.value);
        EXPECT_EQ(f.value().Line, k.line);
    }
    EXPECT_EQ(Lookup(c, {"s", "0", "name"}).value().Tag, "!!str");
    EXPECT_EQ(Lookup("", {"a"}).value().Kind, KindNone);
}

// Bad paths are refused with their own messages, and the one for invalid UTF-8 does not repeat the
// key.
TEST(Lookup, PathChecks) {
    EXPECT_EQ(Lookup("a = 1", {}).error().text(), "üres kulcs");
    EXPECT_EQ(Lookup("a = 1", {"a", "", "b"}).error().text(), "hibás kulcs: a..b (üres szegmens)");
    EXPECT_EQ(Lookup("a = 1", {"a\xff"}).error().text(), "hibás kulcs: nem érvényes UTF-8");
}

TEST(Resolve, OutcomesAndErrors) {
    auto d = parse("v = [1, 2]\na = \"s\"\n");
    ASSERT_TRUE(d.ok());
    // Index 2 is one past the end of [1, 2]. The walk keeps the last node it reached, v, and a
    // depth of 1, the number of segments matched.
    Resolved r = resolve(*d.value(), {"v", "2"});
    EXPECT_EQ(r.found, nullptr);
    EXPECT_EQ(r.parent->seg, "v");
    EXPECT_EQ(r.depth, 1u);

    r = resolve(*d.value(), {"v", "x"});
    EXPECT_TRUE(errs::Is(r.err, ErrNotScalar));
    EXPECT_EQ(r.err.text(),
              "az útvonal nem skalár levélre mutat: v.x (1. sor): a szülő tömb, az elemét indexszel kell címezni (0, 1, 2…)");
    // The error names a, the scalar where the walk had to stop, and not the full path a.b.c.
    r = resolve(*d.value(), {"a", "b", "c"});
    EXPECT_EQ(r.err.text(), "az útvonal nem skalár levélre mutat: a (2. sor): skalár érték, nem tábla vagy tömb");
}

}  // namespace
}  // namespace tomlsplice
