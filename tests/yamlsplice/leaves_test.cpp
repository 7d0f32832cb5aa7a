// The leaves Set can replace, the lookup of one key and the structure checks.
#include <gtest/gtest.h>

#include <string>

#include "yamlsplice/document.h"
#include "yamlsplice/leaves.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {
namespace {

std::string listing(std::string_view text) {
    auto r = settableLeaves(text);
    EXPECT_TRUE(r.ok()) << r.error().text();
    std::string out;
    if (!r.ok()) return out;
    for (const auto& l : r.value()) out += joinPath(l.Path) + "=" + l.Value + " " + l.Tag + " @" + std::to_string(l.Line) + "\n";
    return out;
}

TEST(SettableLeaves, ListsWhatSetCanReplace) {
    EXPECT_EQ(listing("a: 1\nb:\n  c: 'x'\n  d:\ne: 1.5\n"),
              "a=1 !!int @1\nb.c=x !!str @3\nb.d= !!null @4\ne=1.5 !!float @5\n");
    // Lists and aliases are not listed; anchored values, block scalars,
    // multi-line scalars and the members of a flow map are, unless something
    // in the flow map carries an anchor or is an alias.
    EXPECT_EQ(listing("f: {x: 1, y: [2]}\nl:\n  - 1\n  - 2\nan: &a 1\nal: *a\nb: |\n  t\nm: one\n  two\nz: ok\n"
                      "g: {v: 1, w: *a}\n"),
              "f.x=1 !!int @1\nan=1 !!int @5\nb=t\n !!str @7\nm=one two !!str @9\nz=ok !!str @11\n");
    // A duplicated key hides both occurrences.
    EXPECT_EQ(listing("a: 1\nb: 2\na: 3\n"), "b=2 !!int @2\n");
    // Tagged mappings and mappings with merge keys are edited for their own keys;
    // mappings the editor refuses are skipped with everything below them.
    EXPECT_EQ(listing("m: !!map\n  x: 1\nn:\n  <<: {y: 1}\n  z: 2\nk: v\n"), "m.x=1 !!int @2\nn.<<.y=1 !!int @4\nn.z=2 !!int @5\nk=v !!str @6\n");
    EXPECT_EQ(listing("f: {x: 1}\ng:\n  h: 1\n"), "f.x=1 !!int @1\ng.h=1 !!int @3\n");
    EXPECT_EQ(listing(""), "");
    EXPECT_EQ(listing("# only\n"), "");
}

TEST(SettableLeaves, RefusalsOfTheWholeText) {
    auto r = settableLeaves("a: *x\n");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text().rfind("hibás YAML: line 1: unknown anchor", 0), 0u) << r.error().text();
    // Only a root mapping has leaves Set replaces in place without an index.
    EXPECT_EQ(listing("- a\n"), "");
    EXPECT_EQ(listing("a: 1\n---\nb: 2\n"), "");
}

TEST(Lookup, DuplicateKeysAndChecks) {
    auto root = parseRoot("a: 1\nb: 2\na: 3\nc: 4\n");
    ASSERT_TRUE(root.ok());
    const Node* m = root.value().root;
    auto dup = lookup(m, "a", "x.a");
    ASSERT_FALSE(dup.ok());
    EXPECT_EQ(dup.error().text(), "duplikált kulcs: x.a kétszer szerepel (1. és 3. sor)");
    EXPECT_TRUE(errs::Is(dup.error(), ErrDuplicate));
    auto found = lookup(m, "c", "c");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value().value->value(), "4");
    auto missing = lookup(m, "z", "z");
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing.value().key, nullptr);
}

TEST(Lookup, CanonicalIndex) {
    int64_t i = -1;
    EXPECT_TRUE(canonicalIndex("0", &i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(canonicalIndex("9223372036854775807", &i));
    for (const char* s : {"", "00", "01", "+1", "-1", "1.0", " 1", "9223372036854775808"})
        EXPECT_FALSE(canonicalIndex(s, &i)) << s;
}

TEST(Lookup, ElementChecks) {
    auto root = parseRoot("x: &a 1\nl:\n  - *a\n  - &b 2\n  - !!str 3\n");
    ASSERT_TRUE(root.ok());
    const Node* l = root.value().root->content()[3];
    auto alias = seqElem(l, "0", "l", "l.0");
    ASSERT_FALSE(alias.ok());
    EXPECT_EQ(alias.error().text(),
              "nem támogatott YAML-szerkezet: l.0 (3. sor): alias (*) értékű; az eredetit a horgonyánál (1. sor) "
              "módosítsd");
    // Anchored and tagged elements are edited in place.
    for (int i : {1, 2}) EXPECT_TRUE(seqElem(l, std::to_string(i), "l", "l." + std::to_string(i)).ok()) << i;
    auto big = seqElem(l, "99999999999999999999", "l", "l.x");
    ASSERT_FALSE(big.ok());
    EXPECT_TRUE(errs::Is(big.error(), ErrNotScalar));
    EXPECT_NE(big.error().text().find("nincs 99999999999999999999. indexű eleme"), std::string::npos);
}

TEST(Lookup, PairChecks) {
    auto root = parseRoot("&k a: 1\nm: {}\n");
    ASSERT_TRUE(root.ok());
    const auto c = root.value().root->content();
    EXPECT_EQ(checkPair(c[0], c[1], "a").text(),
              "nem támogatott YAML-szerkezet: a (1. sor): a kulcs horgonyt vagy explicit taget visel");
    auto empty = parseRoot("m:\n  x: {}\n  y: {a: &q 1}\n");
    ASSERT_TRUE(empty.ok());
    const auto m = empty.value().root->content()[1]->content();
    // An empty flow map takes new keys; one with an anchor inside is refused as a whole.
    EXPECT_FALSE(checkMap(m[1], "m.x"));
    EXPECT_EQ(checkMap(m[3], "m.y").text(),
              "nem támogatott YAML-szerkezet: m.y (3. sor): flow-stílusú map ({...}), kézzel írd át blokk-stílusra");
}

}  // namespace
}  // namespace yamlsplice
