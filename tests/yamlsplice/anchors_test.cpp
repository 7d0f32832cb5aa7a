// Anchors, aliases, tags and merge keys: edits in place that keep them, the
// other paths reported, the refusals that name the anchor, and the proof.
#include <gtest/gtest.h>

#include <string>

#include "editkit/keypath.h"
#include "yamlsplice/document.h"
#include "yamlsplice/verify.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {
namespace {

// Keeps the order of the paths and gives an empty string for none, so "" in the tables below means
// that no other path changes.
std::string joined(const std::vector<Path>& paths) {
    std::string out;
    for (const auto& p : paths) out += (out.empty() ? "" : " ") + editkit::JoinPath(p);
    return out;
}

const std::string merged =
    "base: &b\n  host: a\n  port: 1\ndev:\n  <<: *b\n  port: 2\nprod:\n  <<: *b\n";

// An edit at an anchor changes what its aliases read, and those paths must be reported: base set
// to 2 also changes use and l.0. Setting prod.host, which prod has just through the merge, adds an
// own key to prod and leaves base alone, so nothing else is reported. In a stream of several
// documents the path starts with the document's index, and the effect stays inside that document.
TEST(Anchors, EditsKeepAnchorsAndTagsAndReportOtherPaths) {
    enum Op { set, unset, append };
    struct Case {
        const char* name;
        std::string in;
        Op op;
        Path path;
        Value value;
        std::string out;
        std::string also;  // the other paths that change, space-separated
    } cases[] = {
        {"anchored scalar", "base: &b 1  # c\nuse: *b\nl:\n  - *b\n", set, {"base"}, 2,
         "base: &b 2  # c\nuse: *b\nl:\n  - *b\n", "use l.0"},
        {"inside an anchored mapping, merged", merged, set, {"base", "host"}, "x",
         "base: &b\n  host: x\n  port: 1\ndev:\n  <<: *b\n  port: 2\nprod:\n  <<: *b\n", "dev.host prod.host"},
        {"a merged key overridden stays unreported", merged, set, {"base", "port"}, 5,
         "base: &b\n  host: a\n  port: 5\ndev:\n  <<: *b\n  port: 2\nprod:\n  <<: *b\n", "prod.port"},
        {"merged key: the override goes into the mapping", merged, set, {"prod", "host"}, "z",
         "base: &b\n  host: a\n  port: 1\ndev:\n  <<: *b\n  port: 2\nprod:\n  <<: *b\n  host: z\n", ""},
        {"own key beside a merge key", merged, set, {"dev", "port"}, 3,
         "base: &b\n  host: a\n  port: 1\ndev:\n  <<: *b\n  port: 3\nprod:\n  <<: *b\n", ""},
        {"unset inside an anchored mapping", merged, unset, {"base", "host"}, {},
         "base: &b\n  port: 1\ndev:\n  <<: *b\n  port: 2\nprod:\n  <<: *b\n", "dev.host prod.host"},
        {"append to an anchored list", "l: &l\n  - a\nm: *l\n", append, {"l"}, "b", "l: &l\n  - a\n  - b\nm: *l\n",
         "m.1"},
        {"anchored list element", "l:\n  - &e x\n  - *e\n", set, {"l", "0"}, "w", "l:\n  - &e w\n  - *e\n", "l.1"},
        {"!!str takes text", "a: !!str x\n", set, {"a"}, "y z", "a: !!str y z\n", ""},
        {"a tag of the file's own keeps it", "a: !Ref x  # c\n", set, {"a"}, "z", "a: !Ref z  # c\n", ""},
        {"!!int takes an integer", "a: !!int 5\n", set, {"a"}, 6, "a: !!int 6\n", ""},
        {"anchor and tag", "a: &x !!str v\nb: *x\n", set, {"a"}, "w", "a: &x !!str w\nb: *x\n", "b"},
        {"tagged mapping", "m: !!map\n  k: 1\n", set, {"m", "k"}, 2, "m: !!map\n  k: 2\n", ""},
        {"in the anchor's own document only", "a: &x 1\nb: *x\n---\na: &x 1\nb: *x\n", set, {"1", "a"}, 2,
         "a: &x 1\nb: *x\n---\na: &x 2\nb: *x\n", "1.b"},
    };
    for (const auto& c : cases) {
        auto d = Document::Parse(c.in);
        ASSERT_TRUE(d.ok()) << c.name << ": " << d.error().text();
        // For append, Insert gets index 0 together with true. The expected text has b after a, so
        // the flag decides the place and not the index.
        auto e = c.op == set     ? d.value().Set(c.path, c.value)
                 : c.op == unset ? d.value().Unset(c.path)
                                 : d.value().Insert(c.path, 0, true, c.value);
        ASSERT_TRUE(e.ok()) << c.name << ": " << e.error().text();
        EXPECT_EQ(e.value().result.content(), c.out) << c.name;
        // The order of the reported paths is part of the check: "dev.host prod.host" follows the
        // order in the file.
        EXPECT_EQ(joined(e.value().alsoChanged), c.also) << c.name;
    }
}

TEST(Anchors, ReadingFollowsMergeKeys) {
    auto d = Document::Parse(merged);
    ASSERT_TRUE(d.ok());
    // dev has no host of its own, so the lookup goes through << to the anchored mapping.
    auto host = d.value().Lookup({"dev", "host"});
    ASSERT_TRUE(host.ok());
    EXPECT_EQ(host.value().Value, "a");
    EXPECT_EQ(host.value().Line, 2);
    EXPECT_TRUE(host.value().ViaAlias);
    // The mapping's own key wins over the merged one: 2 from dev, not 1 from base.
    EXPECT_EQ(d.value().Lookup({"dev", "port"}).value().Value, "2");
    // A missing key is a successful lookup of kind KindNone, not an error.
    EXPECT_EQ(d.value().Lookup({"dev", "none"}).value().Kind, KindNone);
}

// An alias is refused where it stands, even when the path goes on below it: a.k is reported as a.
// Unset cannot take dev.host away, because dev has no line of its own for it, although a set there
// could add an override. Tags limit what may be written: !!int takes no text, and a tag of the
// file's own takes nothing but text.
TEST(Anchors, Refusals) {
    enum Op { set, unset };
    struct Case {
        std::string in;
        Op op;
        Path path;
        Value value;
        std::string message;
    } cases[] = {
        {"x: &v 1\na: *v\n", set, {"a"}, 2,
         "a (2. sor): alias (*) értékű; az eredetit a horgonyánál (1. sor) módosítsd"},
        {"x: &v\n  k: 1\na: *v\n", set, {"a", "k"}, 2,
         "a (3. sor): alias (*) értékű; az eredetit a horgonyánál (1. sor) módosítsd"},
        {"x: &v 1\nl:\n  - *v\n", set, {"l", "0"}, 2,
         "l.0 (3. sor): alias (*) értékű; az eredetit a horgonyánál (1. sor) módosítsd"},
        {merged, set, {"dev", "<<", "host"}, "q",
         "dev.<< (5. sor): alias (*) értékű; az eredetit a horgonyánál (1. sor) módosítsd"},
        {"x: &v 1\na: *v\n", unset, {"a"}, {},
         "a (2. sor): alias (*) értékű; az eredetit a horgonyánál (1. sor) módosítsd"},
        {merged, unset, {"dev", "host"}, {},
         "dev.host (5. sor): a kulcs összefésülő kulcsból (<<) jön; az eredetit a horgonyánál (1. sor) töröld"},
        // Below a merged key an override would hide the rest of the merged section.
        {"base: &b\n  env:\n    A: 1\n    B: 2\ndev:\n  <<: *b\n", set, {"dev", "env", "A"}, 3,
         "dev.env (6. sor): a kulcs összefésülő kulcsból (<<) jön; az eredetit a horgonyánál (1. sor) módosítsd"},
        {"base: &b\n  net: [x]\ndev:\n  <<: *b\n", set, {"dev", "net", "0"}, "y",
         "dev.net (4. sor): a kulcs összefésülő kulcsból (<<) jön; az eredetit a horgonyánál (1. sor) módosítsd"},
        {"x: &v 1\na: *v\n", unset, {"x"}, {}, "x (1. sor): horgonyt (&) visel"},
        {"a: !!int 5\n", set, {"a"}, "x", "a (1. sor): !!int taggel rendelkezik, az új érték nem ilyen típusú (a tag megmarad)"},
        {"a: !Ref x\n", set, {"a"}, 5,
         "a (1. sor): saját taggel (!…) rendelkezik, csak szöveg írható bele (a tag megmarad)"},
        {"a: !!binary aGk=\n", set, {"a"}, "x", "a (1. sor): explicit taggel (!) rendelkezik"},
        {"&k a: 1\n", set, {"a"}, 2, "a (1. sor): a kulcs horgonyt vagy explicit taget visel"},
    };
    for (const auto& c : cases) {
        auto err = c.op == set ? Set(c.in, c.path, c.value).error() : Unset(c.in, c.path).error();
        // Comes before the text check, so an edit that was wrongly accepted stops the test under
        // the name of its expected message.
        ASSERT_TRUE(err) << c.message;
        // The common prefix is added here, so the rows hold just the part that names the place and
        // the reason.
        EXPECT_EQ(err.text(), "nem támogatott YAML-szerkezet: " + c.message);
        EXPECT_TRUE(errs::Is(err, ErrUnsupported)) << c.message;
    }
}

// A value set in place keeps its anchor and tag: a plan that drops or
// renames either is refused by the proof.
TEST(Anchors, ProofRefusesWrongPlans) {
    // Equal values are not enough to pass. Renaming &x to &y, or writing 2 in place of the alias,
    // gives the same data on reading but differs in structure. Dropping the anchor while *x
    // remains leaves an alias to nothing, which makes the text invalid and not merely different.
    const struct {
        std::string before;
        Path path;
        Generic want;
        std::string text;
        Match match;
    } cases[] = {
        {"a: &x 1\nb: *x\n", {"a"}, int64_t{2}, "a: &x 2\nb: *x\n", Match::same},
        {"a: &x 1\nb: *x\n", {"a"}, int64_t{2}, "a: &y 2\nb: *y\n", Match::differs},
        {"a: &x 1\nb: *x\n", {"a"}, int64_t{2}, "a: &x 2\nb: 2\n", Match::differs},
        {"a: &x 1\nb: *x\n", {"a"}, int64_t{2}, "a: 2\nb: *x\n", Match::invalid},
        {"t: !Ref x\n", {"t"}, std::string("y"), "t: !Ref y\n", Match::same},
        {"t: !Ref x\n", {"t"}, std::string("y"), "t: y\n", Match::differs},
        {"t: !Ref x\n", {"t"}, std::string("y"), "t: !Other y\n", Match::differs},
        {"t: x\n", {"t"}, std::string("y"), "t: &n y\n", Match::differs},
    };
    for (const auto& c : cases) {
        auto d = parse(c.before);
        ASSERT_TRUE(d.ok());
        TTree t = toTree(d.value().root);
        // Replaces the value in the expected tree, while the anchor or tag from the old text stays
        // part of what is wanted.
        expectSet(t, c.path, c.want);
        EXPECT_EQ(matchText(c.text, t.root), c.match) << c.text;
        auto whole = parseRoot(c.text);
        if (whole.ok()) {
            // matchText and the comparison of two complete trees must give the same verdict.
            // Invalid text yields no tree, so that row skips this second route.
            EXPECT_EQ(equalTree(t.root, whole.value().root), c.match == Match::same) << c.text;
        }
    }
}

}  // namespace
}  // namespace yamlsplice
