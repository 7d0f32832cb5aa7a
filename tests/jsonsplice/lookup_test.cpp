// Leaves, Lookup, path checks and path resolution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jsonsplice/jsonsplice.h"
#include "jsonsplice/lookup.h"

using namespace jsonsplice;

namespace {

// The check is non-fatal, since gtest's fatal ASSERT macros cannot be used in a function that
// returns a value. After a failure the caller gets an empty vector and keeps running, so a test
// must ASSERT the size before it indexes the result.
std::vector<Leaf> mustLeaves(std::string_view content) {
    auto r = Leaves(content);
    EXPECT_TRUE(r.ok()) << r.error().text();
    return r.ok() ? r.value() : std::vector<Leaf>{};
}

// A path that leads nowhere is not a failure here: Lookup succeeds with KindNone. Only real
// errors, such as a duplicated key on the path, trip the check, and the caller then compares
// against a default Found.
Found mustLookup(std::string_view content, const Path& path) {
    auto r = Lookup(content, path);
    EXPECT_TRUE(r.ok()) << r.error().text();
    return r.ok() ? r.value() : Found{};
}

// The content must parse, because resolve needs the document. A default Error stands for success
// and tests as false, both when the value exists and when resolve merely reports it as missing.
errs::Error resolveError(std::string_view content, const Path& path) {
    auto d = parse(content);
    EXPECT_TRUE(d.ok());
    auto r = resolve(d.value(), path);
    return r.ok() ? errs::Error() : r.error();
}

}  // namespace

TEST(Index, AcceptsOnlyCanonicalShortDecimals) {
    for (std::string_view s : {"0", "7", "123456789"}) EXPECT_TRUE(index(s).has_value()) << s;
    // Nine digits is the longest form accepted. 1234567890 would still fit in 32 unsigned bits but
    // is refused for its length, and leading zeros are refused so that one element has just one
    // spelling.
    EXPECT_EQ(*index("123456789"), 123456789u);
    for (std::string_view s : {"", "00", "07", "+1", "-1", "1.0", "1234567890", "x"})
        EXPECT_FALSE(index(s).has_value()) << s;
}

TEST(CheckPath, RefusesBadPaths) {
    EXPECT_EQ(checkPath({}).text(), "üres kulcs");
    // The text joins the segments with dots up to the bad one, so "a" followed by an empty segment
    // prints as "a.".
    EXPECT_EQ(checkPath({"a", ""}).text(), "hibás kulcs: a. (üres szegmens)");
    // 0xC3 opens a two-byte UTF-8 sequence and nothing follows it. The message leaves the segment
    // out, unlike the one for an empty segment.
    EXPECT_EQ(checkPath({"a", "\xC3"}).text(), "hibás kulcs: nem érvényes UTF-8");
    EXPECT_FALSE(checkPath({"a", "0", "é"}));
}

TEST(Leaves, ListsScalarsInOrderSkippingDuplicates) {
    // Both members named "a" are left out, not just the second, and the empty object adds nothing.
    // That leaves b.0, b.1, c and d.e.
    auto leaves = mustLeaves("{\"a\": 1, \"a\": 2, \"b\": [true, null, {}],\n \"c\":\n  \"x\\ty\", \"d\": {\"e\": -1.5e3}}");
    ASSERT_EQ(leaves.size(), 4u);
    EXPECT_EQ(leaves[0].Path, (Path{"b", "0"}));
    EXPECT_EQ(leaves[0].Value, "true");
    EXPECT_EQ(leaves[0].Tag, "!!bool");
    EXPECT_EQ(leaves[1].Path, (Path{"b", "1"}));
    EXPECT_EQ(leaves[1].Tag, "!!null");
    // A value on the line after its key carries the key's line.
    EXPECT_EQ(leaves[2].Path, (Path{"c"}));
    // Strings come back decoded, so the escape is now a real tab, while numbers keep their source
    // spelling: -1.5e3 below is not normalised.
    EXPECT_EQ(leaves[2].Value, "x\ty");
    EXPECT_EQ(leaves[2].Line, 2);
    EXPECT_EQ(leaves[3].Path, (Path{"d", "e"}));
    EXPECT_EQ(leaves[3].Value, "-1.5e3");
    EXPECT_EQ(leaves[3].Tag, "!!float");
}

TEST(Leaves, ElementLinesAndEmptyOrScalarRoots) {
    auto leaves = mustLeaves("[\n  1,\n  [\n    \"x\"]]");
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves[0].Line, 2);
    EXPECT_EQ(leaves[1].Path, (Path{"1", "0"}));
    EXPECT_EQ(leaves[1].Line, 4);
    // Empty content, a scalar root and empty containers all succeed with no leaves. A root scalar
    // has no path that could name it.
    EXPECT_TRUE(mustLeaves("").empty());
    EXPECT_TRUE(mustLeaves("7").empty());
    EXPECT_TRUE(mustLeaves("{\"a\": {}, \"b\": []}").empty());
    EXPECT_EQ(Leaves("{").error().text(), "hibás JSON: idézőjeles kulcsot vártam (1. sor)");
}

TEST(Leaves, RefusesInputWhosePathsWouldExplode) {
    // 3000 levels deep, then 3000 elements: nine million path segments from
    // a 12 kB content.
    std::string hostile = std::string(3000, '[');
    for (int i = 0; i < 3000; ++i) hostile += "1,";
    hostile += "1" + std::string(3000, ']');
    auto r = Leaves(hostile);
    ASSERT_FALSE(r.ok());
    // The size refusal has the same error kind as JSONC and UTF-16 input, so callers can treat it
    // as unsupported and not as broken JSON.
    EXPECT_TRUE(errs::Is(r.error(), ErrUnsupported));
}

TEST(Lookup, FindsEveryKind) {
    const std::string content = "{\"a\": 1, \"a\": 2, \"b\": [true, null, {}], \"s\": \"\\u00e9\"}";
    // The duplicated "a" does not disturb this lookup, because the path never passes through it.
    Found f = mustLookup(content, {"b", "2"});
    EXPECT_EQ(f.Kind, KindMap);
    // Containers have neither value text nor tag; Kind and Line are all that is filled in for
    // them.
    EXPECT_EQ(f.Value, "");
    EXPECT_EQ(f.Tag, "");
    EXPECT_EQ(f.Line, 1);
    f = mustLookup(content, {"b"});
    EXPECT_EQ(f.Kind, KindSeq);
    f = mustLookup(content, {"s"});
    EXPECT_EQ(f.Kind, KindScalar);
    EXPECT_EQ(f.Value, "\xC3\xA9");
    EXPECT_EQ(f.Tag, "!!str");
    // Unlike a missing key, an ambiguous one is an error, as neither 1 nor 2 can be picked. Both
    // line numbers are given even when they are equal.
    auto dup = Lookup(content, {"a"});
    ASSERT_FALSE(dup.ok());
    EXPECT_TRUE(errs::Is(dup.error(), ErrDuplicate));
    EXPECT_EQ(dup.error().text(), "duplikált kulcs: a kétszer szerepel (1. és 1. sor)");
}

TEST(Lookup, HidesPathErrorsAsNothing) {
    struct Case {
        std::string content;
        Path path;
    };
    // The cases step into a null, a string, an array by name, an array past its end, a scalar
    // root, empty content and an object without the key. All of them must look the same to the
    // caller.
    const Case cases[] = {
        {"{\"a\": null}", {"a", "b"}}, {"{\"a\": \"x\"}", {"a", "b"}}, {"[1, 2]", {"x"}},
        {"[1, 2]", {"5"}},             {"7", {"a"}},                   {"", {"a"}},
        {"{\"a\": {}}", {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        Found f = mustLookup(c.content, c.path);
        EXPECT_EQ(f.Kind, KindNone);
        EXPECT_EQ(f.Line, 0);
        EXPECT_EQ(f.Value, "");
    }
    // A malformed path or malformed JSON is still an error. The empty segment is reported although
    // "a" itself does not exist in the object.
    EXPECT_EQ(Lookup("{}", {"a", ""}).error().text(), "hibás kulcs: a. (üres szegmens)");
    EXPECT_EQ(Lookup("{", {"a"}).error().text(), "hibás JSON: idézőjeles kulcsot vártam (1. sor)");
}

TEST(Resolve, ReportsWhereAPathGoesWrong) {
    errs::Error e = resolveError("{\"a\": null}", {"a", "b"});
    // A null in the way has the same error kind as any other scalar, and isNullStep is what tells
    // the two apart.
    EXPECT_TRUE(isNullStep(e));
    EXPECT_TRUE(errs::Is(e, ErrNotScalar));
    EXPECT_EQ(e.text(), "az útvonal nem skalár levélre mutat: a (1. sor): null érték, nem objektum");

    e = resolveError("{\n\"a\":\n \"x\"}", {"a", "b", "c"});
    EXPECT_FALSE(isNullStep(e));
    EXPECT_TRUE(errs::Is(e, ErrNotScalar));
    EXPECT_EQ(e.text(), "az útvonal nem skalár levélre mutat: a (2. sor): skalár érték, nem objektum vagy tömb");

    // With an array parent the message names the segment that failed, not the array.
    e = resolveError("[1, 2]", {"x"});
    EXPECT_EQ(e.text(),
              "az útvonal nem skalár levélre mutat: x (1. sor): a szülő tömb, az elemét indexszel kell címezni (0, 1, 2…)");
    e = resolveError("{\"l\":\n [1]}", {"l", "01"});
    EXPECT_EQ(e.text(),
              "az útvonal nem skalár levélre mutat: l.01 (2. sor): a szülő tömb, az elemét indexszel kell címezni (0, 1, 2…)");

    // A scalar root has no key, so the message gives neither path nor line.
    e = resolveError("7", {"a"});
    EXPECT_EQ(e.text(), "az útvonal nem skalár levélre mutat: a fájl gyökere skalár, nem objektum vagy tömb");

    // Only members of the same object compete: the two outer "k" keys share a name with the target
    // but do not enter the message.
    e = resolveError("{\"x\": {\"k\": 1,\n\"k\": 2}, \"k\": 3, \"k\": 4}", {"x", "k"});
    EXPECT_TRUE(errs::Is(e, ErrDuplicate));
    EXPECT_EQ(e.text(), "duplikált kulcs: x.k kétszer szerepel (1. és 2. sor)");
    // Keys compare decoded, in a single lookup and in a loaded document alike.
    const std::string escaped = "{\"x\": {\"\\u006b\": 1,\n\"k\": 2}}";
    e = resolveError(escaped, {"x", "k"});
    EXPECT_EQ(e.text(), "duplikált kulcs: x.k kétszer szerepel (1. és 2. sor)");
    // The same text must come out of the loaded Document, so both ways of looking up have to
    // detect duplicates alike.
    auto loaded = Document::Parse(escaped);
    ASSERT_TRUE(loaded.ok());
    auto found = loaded.value().Lookup({"x", "k"});
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error().text(), "duplikált kulcs: x.k kétszer szerepel (1. és 2. sor)");
    // Duplicates off the path do not matter.
    EXPECT_FALSE(resolveError("{\"x\": {\"k\": 1}, \"d\": 1, \"d\": 2}", {"x", "k"}));
}

TEST(Resolve, FoundAndMissing) {
    const std::string content = "{\n  \"a\": {\n\t\"b\": [10, 20]\n  }\n}";
    auto d = parse(content);
    ASSERT_TRUE(d.ok());
    auto r = resolve(d.value(), {"a", "b", "1"});
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r.value().found);
    EXPECT_EQ(d.value().value(r.value().node), "20");
    // Line and indent belong to the line that holds "b", the third, which is indented with a tab,
    // and not to the line of "a" with its two spaces.
    EXPECT_EQ(r.value().line, 3u);
    EXPECT_EQ(r.value().indent, "\t");
    EXPECT_EQ(r.value().index, 1u);

    // A missing end is a successful result with found unset. Depth counts the segments that
    // matched, here "a" and "b", and parent is the node where the walk stopped.
    r = resolve(d.value(), {"a", "b", "5"});
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.value().found);
    EXPECT_EQ(d.value().node(r.value().parent).kind, KindSeq);
    EXPECT_EQ(r.value().depth, 2u);

    // Only "a" matched, so depth is 1 and both "x" and "y" remain unresolved.
    r = resolve(d.value(), {"a", "x", "y"});
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.value().found);
    EXPECT_EQ(r.value().depth, 1u);
}

TEST(Document, ScansOnceForManyLookups) {
    auto doc = Document::Parse("{\"servers\": [{\"port\": 1}], \"port\": 2}");
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(doc.value().Lookup({"servers"}).value().Kind, KindSeq);
    EXPECT_EQ(doc.value().Lookup({"servers", "0", "port"}).value().Value, "1");
    // The two leaves are servers.0.port and port. They share a key name but sit in different
    // objects, so neither is dropped as a duplicate.
    EXPECT_EQ(doc.value().Leaves().value().size(), 2u);
    EXPECT_EQ(Document::Parse("[1,]").error().text(), "nem támogatott JSON-forma: JSONC nem támogatott: záró vessző (1. sor)");
}
