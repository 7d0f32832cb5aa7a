// Key resolution (full paths, short keys, ambiguity, sequences) and reading
// (Get, List) on real JSON, TOML and INI documents.
#include <gtest/gtest.h>

#include <stdexcept>

#include "docs.h"
#include "edit/errors.h"
#include "yamlsplice/errors.h"
#include "edit/resolve.h"

namespace {

using edit::KeyPath;
using edittest::doc;

// server.port is the only port outside arrays; byIndex is a mapping whose key
// merely looks like an index.
const char* const kServers = R"({
  "server": {"port": 8080, "host": "a"},
  "servers": [{"port": 1, "tls": true}, {"port": 2}],
  "byIndex": {"0": {"name": "x"}},
  "empty": {},
  "list": []
}
)";

TEST(Resolve, ShortAndFullKeys) {
    auto d = doc("f.json", kServers);
    struct Case {
        std::string key;
        KeyPath path;
        bool isShort, newTop;
    };
    const Case cases[] = {
        {"port", {"server", "port"}, true, false},
        {"host", {"server", "host"}, true, false},
        {"name", {"byIndex", "0", "name"}, true, false},  // a key named 0 hides nothing
        {"server", {"server"}, false, false},            // a top-level mapping wins over leaves
        {"empty", {"empty"}, false, false},
        {"tls", {"tls"}, false, true},                   // only inside array elements
        {"missing", {"missing"}, false, true},
        {"nope.deeper", {"nope", "deeper"}, false, false},  // full paths are not looked up
        {"servers.0.port", {"servers", "0", "port"}, false, false},
    };
    for (const auto& c : cases) {
        auto t = edit::Resolve(d, c.key);
        ASSERT_TRUE(t.ok()) << c.key << ": " << t.error().text();
        EXPECT_EQ(t.value().Input, c.key);
        EXPECT_EQ(t.value().Path, c.path) << c.key;
        EXPECT_EQ(t.value().Short, c.isShort) << c.key;
        EXPECT_EQ(t.value().NewTop, c.newTop) << c.key;
    }
}

TEST(Resolve, TopLevelScalarIsNotShort) {
    auto d = doc("f.json", R"({"port": 1, "db": {"port": 2}})");
    auto t = edit::Resolve(d, "port");
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t.value().Path, KeyPath{"port"});
    EXPECT_FALSE(t.value().Short);
}

TEST(Resolve, AmbiguousShortKeyListsEveryMatchWithItsLine) {
    auto d = doc("conf/f.json", "{\n  \"db\": {\n    \"port\": 1\n  },\n  \"web\": {\"port\": 2}\n}\n");
    auto t = edit::resolve(d, "port");
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error().text(),
              "conf/f.json: kétértelmű rövid kulcs: port (2 találat):\n"
              "  db.port (3. sor)\n"
              "  web.port (5. sor)\n"
              "add meg a teljes, pontozott útvonalat");
    const auto* amb = errs::As<edit::AmbiguousError>(t.error());
    ASSERT_NE(amb, nullptr);
    EXPECT_EQ(amb->Key, "port");
    ASSERT_EQ(amb->Matches.size(), 2u);
    EXPECT_EQ(amb->Matches[0].Path, (KeyPath{"db", "port"}));
    EXPECT_EQ(amb->Matches[1].Line, 5);

    // Resolve itself names no file.
    auto bare = edit::Resolve(d, "port");
    ASSERT_FALSE(bare.ok());
    EXPECT_EQ(bare.error().text().rfind("kétértelmű rövid kulcs: port (2 találat):", 0), 0u);
}

TEST(Resolve, KeySyntaxErrorGetsTheFilePath) {
    auto d = doc("f.json", "{}");
    auto t = edit::resolve(d, "a..b");
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error().text(), "f.json: hibás kulcs: a..b (üres szegmens)");
}

TEST(Resolve, ElementsOfATopLevelArrayAreNoCandidates) {
    auto d = doc("f.json", "[{\"port\": 1, \"m\": {\"0\": {\"name\": \"x\"}}}]\n");
    EXPECT_TRUE(edit::inSeq(d, {"0", "port"}));
    auto t = edit::Resolve(d, "port");
    ASSERT_TRUE(t.ok()) << t.error().text();
    EXPECT_TRUE(t.value().NewTop);
    EXPECT_EQ(t.value().Path, KeyPath{"port"});

    // Below a top-level object, a key named 0 is no element.
    auto obj = doc("f.json", R"({"0": {"port": 1}})");
    EXPECT_FALSE(edit::inSeq(obj, {"0", "port"}));
    auto o = edit::Resolve(obj, "port");
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(o.value().Path, (KeyPath{"0", "port"}));
}

TEST(Resolve, DuplicateKeysOnTheWayToACandidate) {
    // The duplicated member is left out of the leaves; the probe of the
    // other candidate's prefix runs into it and treats it as no sequence.
    auto d = doc("f.json", R"({"a": {"0": {"port": 1}}, "a": [], "b": {"0": {"port": 2}}})");
    auto t = edit::Resolve(d, "port");
    ASSERT_TRUE(t.ok()) << t.error().text();
    EXPECT_EQ(t.value().Path, (KeyPath{"b", "0", "port"}));
}

TEST(Resolve, LeavesInsideTOMLArraysAreNoCandidates) {
    auto d = doc("f.toml",
                 "[[servers]]\nport = 1\n\n[[servers]]\nport = 2\n\n[db]\nports = [5432, 5433]\nname = \"x\"\n");
    auto port = edit::Resolve(d, "port");
    ASSERT_TRUE(port.ok()) << port.error().text();
    EXPECT_TRUE(port.value().NewTop);
    EXPECT_EQ(port.value().Path, KeyPath{"port"});
    EXPECT_TRUE(edit::inSeq(d, {"servers", "1", "port"}));
    EXPECT_TRUE(edit::inSeq(d, {"db", "ports", "0"}));
    EXPECT_FALSE(edit::inSeq(d, {"db", "name"}));

    auto name = edit::Resolve(d, "name");
    ASSERT_TRUE(name.ok());
    EXPECT_EQ(name.value().Path, (KeyPath{"db", "name"}));
}

TEST(Resolve, TOMLTableNamedLikeAnIndexHidesNothing) {
    auto d = doc("f.toml", "[levels.0]\nname = \"zero\"\n");
    EXPECT_FALSE(edit::inSeq(d, {"levels", "0", "name"}));
    auto t = edit::Resolve(d, "name");
    ASSERT_TRUE(t.ok()) << t.error().text();
    EXPECT_EQ(t.value().Path, (KeyPath{"levels", "0", "name"}));
    EXPECT_TRUE(t.value().Short);
}

TEST(Resolve, INIShortKeysIgnoreASCIICase) {
    auto d = doc("f.ini", "[Section]\nport=8080\n[Other]\nNév=x\n");
    auto t = edit::Resolve(d, "Port");
    ASSERT_TRUE(t.ok()) << t.error().text();
    EXPECT_EQ(t.value().Path, (KeyPath{"Section", "port"}));
    EXPECT_TRUE(t.value().Short);

    // Only ASCII letters fold: NÉV is another key than Név.
    auto accented = edit::resolve(d, "NÉV");
    ASSERT_FALSE(accented.ok());
    EXPECT_NE(errs::As<edit::NoTopKeyError>(accented.error()), nullptr);

    // The other formats compare bytes.
    auto j = edit::Resolve(doc("f.json", R"({"s": {"port": 1}})"), "Port");
    ASSERT_TRUE(j.ok());
    EXPECT_TRUE(j.value().NewTop);
}

TEST(Resolve, INIShortKeyWithoutMatchIsNoTopKeyError) {
    auto d = doc("dir/f.ini", "[s]\na=1\n");
    auto t = edit::resolve(d, "port");
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error().text(), "dir/f.ini: nincs ilyen kulcs: port; új kulcshoz szakasz.kulcs kell");
    EXPECT_TRUE(errs::Is(t.error(), edit::ErrNoKey));
    const auto* rec = errs::As<edit::NoTopKeyError>(t.error());
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->Key, "port");
    EXPECT_FALSE(rec->cause);

    // A section of that name is a top-level key, whatever it holds.
    auto sec = edit::Resolve(d, "S");
    ASSERT_TRUE(sec.ok());
    EXPECT_EQ(sec.value().Path, KeyPath{"S"});
}

TEST(Resolve, NoTopKeyErrorCountsAsItsCause) {
    errs::Error cause = errs::Sentinel("alsó");
    errs::Error e = edit::newNoTopKeyError("k", cause);
    EXPECT_TRUE(errs::Is(e, edit::ErrNoKey));
    EXPECT_TRUE(errs::Is(e, cause));
    EXPECT_EQ(e.text(), "nincs ilyen kulcs: k; új kulcshoz szakasz.kulcs kell");
}

TEST(Get, ScalarMappingSequenceAndMissing) {
    auto d = doc("f.json", kServers);

    auto leaf = edit::Get(d, "port");
    ASSERT_TRUE(leaf.ok()) << leaf.error().text();
    ASSERT_TRUE(leaf.value().Leaf.has_value());
    EXPECT_EQ(leaf.value().Leaf->Path, (KeyPath{"server", "port"}));
    EXPECT_EQ(leaf.value().Leaf->Value, "8080");
    EXPECT_EQ(leaf.value().Leaf->Tag, "!!int");
    EXPECT_EQ(leaf.value().Leaf->Line, 2);
    EXPECT_TRUE(leaf.value().target.Short);
    EXPECT_TRUE(leaf.value().Entries.empty());

    auto map = edit::Get(d, "server");
    ASSERT_TRUE(map.ok());
    EXPECT_FALSE(map.value().Leaf.has_value());
    ASSERT_EQ(map.value().Entries.size(), 2u);
    EXPECT_EQ(map.value().Entries[0].Path, (KeyPath{"server", "port"}));
    EXPECT_EQ(map.value().Entries[1].Path, (KeyPath{"server", "host"}));

    auto seq = edit::Get(d, "servers");
    ASSERT_TRUE(seq.ok());
    ASSERT_EQ(seq.value().Entries.size(), 3u);
    EXPECT_EQ(seq.value().Entries[2].Path, (KeyPath{"servers", "1", "port"}));

    for (const char* key : {"empty", "list"}) {
        auto e = edit::Get(d, key);
        ASSERT_TRUE(e.ok()) << key << ": " << e.error().text();
        EXPECT_FALSE(e.value().Leaf.has_value());
        EXPECT_TRUE(e.value().Entries.empty());
    }

    auto missing = edit::Get(d, "nope.x");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().text(), "f.json: nincs ilyen kulcs: nope.x");
    EXPECT_TRUE(errs::Is(missing.error(), edit::ErrNoKey));

    // A short key that matches nothing names the key itself.
    auto newTop = edit::Get(d, "tls");
    ASSERT_FALSE(newTop.ok());
    EXPECT_EQ(newTop.error().text(), "f.json: nincs ilyen kulcs: tls");
}

TEST(Get, INIKeyAndSection) {
    auto d = doc("f.ini", "[db]\nhost=h\nport=5432\n");
    auto key = edit::Get(d, "PORT");
    ASSERT_TRUE(key.ok()) << key.error().text();
    ASSERT_TRUE(key.value().Leaf.has_value());
    EXPECT_EQ(key.value().Leaf->Value, "5432");
    EXPECT_EQ(key.value().Leaf->Tag, "!!str");
    EXPECT_EQ(key.value().Leaf->Line, 3);

    auto sec = edit::Get(d, "DB");
    ASSERT_TRUE(sec.ok());
    EXPECT_EQ(sec.value().Entries.size(), 2u);
}

TEST(Get, DuplicateKeyOnTheWayIsMapped) {
    auto d = doc("f.json", R"({"a": {"x": 1}, "a": {"x": 2}, "b": 1})");
    auto r = edit::Get(d, "a.x");
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(errs::Is(r.error(), edit::ErrDuplicate)) << r.error().text();
}

std::vector<edit::Entry> list(const edit::Doc& d, const KeyPath& prefix) {
    auto l = edit::List(d, prefix);
    if (!l.ok()) throw std::runtime_error(l.error().text());
    return std::move(l).value();
}

TEST(List, PrefixesBySegment) {
    auto d = doc("f.json", kServers);
    auto all = d.Leaves();
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(list(d, {}).size(), all.value().size());
    EXPECT_EQ(all.value().size(), 6u);

    auto exact = list(d, {"server", "port"});
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(exact[0].Value, "8080");

    EXPECT_TRUE(list(d, {"serv"}).empty());  // segments, not text prefixes
    EXPECT_TRUE(list(d, {"server", "port", "deeper"}).empty());

    auto elems = list(d, {"servers", "0"});
    ASSERT_EQ(elems.size(), 2u);
    EXPECT_EQ(elems[1].Path, (KeyPath{"servers", "0", "tls"}));
}

TEST(List, FailsWhenTheLeavesCannotBeListed) {
    // Each level doubles the visits of the aliases below it: the listing is
    // refused, while a full path still reads its value.
    std::string text = "a0: &a0 [x, y]\n";
    for (int i = 1; i <= 20; ++i)
        text += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [*a" + std::to_string(i - 1) + ", *a" +
                std::to_string(i - 1) + "]\n";
    text += "plain: 1\n";
    auto d = doc("f.yaml", text);
    auto l = edit::List(d, {});
    ASSERT_FALSE(l.ok());
    EXPECT_TRUE(errs::Is(l.error(), yamlsplice::ErrAliasBomb)) << l.error().text();
    EXPECT_EQ(l.error().text().rfind("f.yaml: ", 0), 0u) << l.error().text();
    auto g = edit::Get(d, "plain");
    ASSERT_TRUE(g.ok()) << g.error().text();
    EXPECT_EQ(g.value().Leaf->Value, "1");
}

TEST(List, INIPrefixIgnoresASCIICase) {
    auto d = doc("f.ini", "[Main]\na=1\nb=2\n[other]\nc=3\n");
    EXPECT_EQ(list(d, {"MAIN"}).size(), 2u);
    EXPECT_TRUE(edit::hasPrefix(d, {"Main", "a"}, {"main", "A"}));
    EXPECT_FALSE(edit::hasPrefix(d, {"Main"}, {"Main", "a"}));
}

}  // namespace
