// The independent reading that the YAML editor's writes are checked against:
// it must see a wrong write for what it is, and let every right one pass.
#include <gtest/gtest.h>

#include "support/yamlmeaning.h"

namespace {

using yamlmeaning::Change;
using yamlmeaning::Verdict;
using Op = Change::Op;
using Is = Verdict::Is;

// An empty path means the root itself, as the root scalar case uses it. In a stream of several
// documents the first segment is the document's index.
Change set(yamlmeaning::Path p, yamlmeaning::Typed v) { return Change{Op::Set, std::move(p), std::move(v)}; }
// The value stays empty, as there is nothing to write.
Change unset(yamlmeaning::Path p) { return Change{Op::Unset, std::move(p), {}}; }
// With append set, the item is expected after the last element and the index plays no part; the
// append case passes 0 for a list of two. Without it, the item has to stand at index at.
Change insert(yamlmeaning::Path p, yamlmeaning::Typed v, int64_t at, bool append) {
    return Change{Op::Insert, std::move(p), std::move(v), at, append};
}

// One row: two texts, the change that was asked for, and the verdict on whether the second text is
// the first with just that change.
struct Case {
    const char* name;
    const char* before;
    // Written by hand rather than made by the editor, so that wrong results can be posed too. It
    // may even be text that does not parse.
    const char* after;
    Change change;
    // Unknown is for a change that the old reading cannot place, such as element 5 of a
    // one-element list; it is not a milder Wrong.
    Is want;
};

// Comparing meanings rather than bytes is the point of the table: 0x2 passes for the integer 2,
// while '2' in quotes fails because it is a string. Many rows come in pairs, where nearly the same
// edit is right once and wrong once, so loosening the check for one row tends to break its
// partner.
TEST(YamlMeaning, TellsExactChangesFromWrongWrites) {
    using yamlmeaning::typedBool;
    using yamlmeaning::typedFloat;
    using yamlmeaning::typedInt;
    using yamlmeaning::typedText;
    // Two rows show the alias rule. With x anchored at 1 and y its alias, setting y to 2 is exact
    // when y becomes a plain 2 and x stays 1. Changing the anchor instead gives y the right value
    // but changes x as well, and is wrong.
    const Case cases[] = {
        {"set", "a: 1\nb: x\n", "a: 2\nb: x\n", set({"a"}, typedInt(2)), Is::Exact},
        {"set spelled otherwise", "a: 1\n", "a: 0x2\n", set({"a"}, typedInt(2)), Is::Exact},
        {"set touches a neighbour", "a: 1\nb: x\n", "a: 2\nb: y\n", set({"a"}, typedInt(2)), Is::Wrong},
        {"set writes the wrong kind", "a: 1\n", "a: '2'\n", set({"a"}, typedInt(2)), Is::Wrong},
        {"text that reads as a bool", "a: x\n", "a: true\n", set({"a"}, typedText("true")), Is::Wrong},
        {"text quoted", "a: x\n", "a: 'true'\n", set({"a"}, typedText("true")), Is::Exact},
        {"float", "a: 1.5\n", "a: 2.5e0\n", set({"a"}, typedFloat(2.5)), Is::Exact},
        {"bool", "a: true\n", "a: false\n", set({"a"}, typedBool(false)), Is::Exact},
        {"new key with its mappings", "a: 1\n", "a: 1\nb:\n  c: x\n", set({"b", "c"}, typedText("x")), Is::Exact},
        {"new key below an empty value", "a:\nb: 1\n", "a:\n  c: x\nb: 1\n", set({"a", "c"}, typedText("x")), Is::Exact},
        {"new key in the wrong mapping", "a: {}\n", "a: {}\nc: x\n", set({"a", "c"}, typedText("x")), Is::Wrong},
        {"block scalar", "s: |\n  one\n", "s: |\n  two\n", set({"s"}, typedText("two\n")), Is::Exact},
        {"block scalar loses its break", "s: |\n  one\n", "s: |-\n  two\n", set({"s"}, typedText("two\n")), Is::Wrong},
        {"flow element", "l: [a, b]\n", "l: [a, c]\n", set({"l", "1"}, typedText("c")), Is::Exact},
        {"the new text does not read", "a: 1\n", "a: [2\n", set({"a"}, typedInt(2)), Is::Wrong},
        {"explicit tag kept", "a: !!str 5\n", "a: !!str 6\n", set({"a"}, typedText("6")), Is::Exact},
        {"explicit tag lost", "a: !x 5\n", "a: '6'\n", set({"a"}, typedText("6")), Is::Wrong},
        // Anchors: the anchored node changed where it stands changes its
        // aliases too; a change made through an alias may not reach the anchor.
        {"anchor changed in place", "x: &a 1\ny: *a\n", "x: &a 2\ny: *a\n", set({"x"}, typedInt(2)), Is::Exact},
        {"alias path changes the anchor", "x: &a 1\ny: *a\n", "x: &a 2\ny: *a\n", set({"y"}, typedInt(2)), Is::Wrong},
        {"alias replaced by a copy", "x: &a 1\ny: *a\n", "x: &a 1\ny: 2\n", set({"y"}, typedInt(2)), Is::Exact},
        {"inside an anchored mapping", "b: &b {x: 1}\nc: *b\n", "b: &b {x: 2}\nc: *b\n", set({"b", "x"}, typedInt(2)),
         Is::Exact},
        {"merge override of a tagged value takes the value as asked", "b: &b {x: !t 1}\nc:\n  <<: *b\n",
         "b: &b {x: !t 1}\nc:\n  <<: *b\n  x: 2\n", set({"c", "x"}, typedInt(2)), Is::Exact},
        {"merge override below a merged section hides its other keys", "b: &b {e: {A: 1, B: 2}}\nc:\n  <<: *b\n",
         "b: &b {e: {A: 1, B: 2}}\nc:\n  <<: *b\n  e: {A: 3}\n", set({"c", "e", "A"}, typedInt(3)), Is::Wrong},
        {"merge override added", "b: &b {x: 1}\nc:\n  <<: *b\n", "b: &b {x: 1}\nc:\n  <<: *b\n  x: 2\n",
         set({"c", "x"}, typedInt(2)), Is::Exact},
        {"new key in an anchored mapping", "b: &b\n  x: 1\nc: *b\n", "b: &b\n  x: 1\n  y: 2\nc: *b\n",
         set({"b", "y"}, typedInt(2)), Is::Exact},
        {"new key in an anchored mapping, added below the alias", "b: &b\n  x: 1\nc: *b\n",
         "b: &b\n  x: 1\nc:\n  x: 1\n  y: 2\n", set({"b", "y"}, typedInt(2)), Is::Wrong},
        {"merged key changed at its anchor", "b: &b {x: 1}\nc:\n  <<: *b\n", "b: &b {x: 2}\nc:\n  <<: *b\n",
         set({"c", "x"}, typedInt(2)), Is::Wrong},
        {"unset", "a: 1\nb: 2\n", "b: 2\n", unset({"a"}), Is::Exact},
        {"unset removes nothing", "a: 1\nb: 2\n", "a: 1\nb: 2\n", unset({"a"}), Is::Wrong},
        {"unset removes too much", "a:\n  x: 1\n  y: 2\n", "a: {}\n", unset({"a", "x"}), Is::Wrong},
        // A mapping the unset empties may stay, read as empty, or go with its key.
        {"emptied mapping stays", "a:\n  x: 1\nb: 2\n", "a: {}\nb: 2\n", unset({"a", "x"}), Is::Exact},
        {"emptied mapping reads empty", "a:\n  x: 1\nb: 2\n", "a:\nb: 2\n", unset({"a", "x"}), Is::Exact},
        {"emptied mappings go upwards", "a:\n  b:\n    x: 1\nc: 2\n", "c: 2\n", unset({"a", "b", "x"}), Is::Exact},
        {"emptied root", "a: 1\n", "", unset({"a"}), Is::Exact},
        {"a mapping that is not empty goes", "a:\n  x: 1\n  y: 2\nb: 2\n", "b: 2\n", unset({"a", "x"}), Is::Wrong},
        {"unset of a merged key", "b: &b {x: 1}\nc:\n  <<: *b\n", "b: &b {}\nc:\n  <<: *b\n", unset({"c", "x"}),
         Is::Wrong},
        {"unset of an element", "l: [a, b, c]\n", "l: [a, c]\n", unset({"l", "1"}), Is::Exact},
        {"append", "l: [a, b]\n", "l: [a, b, c]\n", insert({"l"}, typedText("c"), 0, true), Is::Exact},
        {"insert", "l:\n- a\n- b\n", "l:\n- c\n- a\n- b\n", insert({"l"}, typedText("c"), 0, false), Is::Exact},
        {"insert at the wrong place", "l: [a, b]\n", "l: [a, c, b]\n", insert({"l"}, typedText("c"), 0, false),
         Is::Wrong},
        {"root list", "- a: 1\n- a: 2\n", "- a: 1\n- a: 3\n", set({"1", "a"}, typedInt(3)), Is::Exact},
        {"second document", "a: 1\n---\na: 2\n", "a: 1\n---\na: 3\n", set({"1", "a"}, typedInt(3)), Is::Exact},
        {"documents run together", "a: 1\n---\nb: 2\n", "a: 1\nb: 3\n", set({"1", "b"}, typedInt(3)), Is::Wrong},
        {"root scalar", "--- text\n", "--- other\n", set({}, typedText("other")), Is::Exact},
        {"path the old text lacks", "l: [a]\n", "l: [a, b]\n", set({"l", "5"}, typedText("b")), Is::Unknown},
    };
    for (const Case& c : cases) {
        auto before = yamlmeaning::Reading::Parse(c.before);
        auto after = yamlmeaning::Reading::Parse(c.after);
        // Only the old text has to parse; without its reading there is nothing to compare with.
        // The new one goes to checkEdit unasserted, because an unreadable result is itself a case
        // and has to come out as Wrong.
        ASSERT_TRUE(before.ok()) << c.name << ": " << before.error();
        Verdict v = yamlmeaning::checkEdit(before, after, c.change);
        // The enum values are compared as integers so that a failure prints them; the row's name
        // and the detail tell which case it was and why.
        EXPECT_EQ(static_cast<int>(v.is), static_cast<int>(c.want)) << c.name << ": " << v.detail;
    }
}

// Checks how an untagged, unquoted scalar gets its kind. The edit check rests on this: if "true"
// were taken for text, writing it unquoted as a string would pass unnoticed.
TEST(YamlMeaning, TypesPlainScalarsByTheCoreSchema) {
    // The rows go somewhat beyond the core schema: underscores between digits, timestamps and the
    // merge key are recognised as well. Near misses stay strings: "1_" ends in an underscore, "1e"
    // lacks its exponent digits, and "2001-1-1" lacks the two-digit month and day.
    const std::pair<const char*, const char*> cases[] = {
        {"", "null"},
        {"~", "null"},
        {"Null", "null"},
        {"TRUE", "bool"},
        {"yes", "str"},
        {"no", "str"},
        {"0x1F", "int"},
        {"0o17", "int"},
        {"-1_000", "int"},
        {"007", "int"},
        {"1_", "str"},
        {"1.5e3", "float"},
        {".5", "float"},
        {"-.inf", "float"},
        {".NaN", "float"},
        {"1e", "str"},
        {"1:20", "str"},
        {"2001-12-14", "timestamp"},
        {"2001-12-14t21:59:43.10-05:00", "timestamp"},
        {"2001-1-1", "str"},
        {"<<", "merge"},
    };
    for (const auto& [text, kind] : cases) {
        // The empty tag and the final true stand for an untagged plain scalar, the one case where
        // the spelling alone decides the kind.
        std::string m = yamlmeaning::scalarMeaning("", text, true);
        // Only the part before the 0x1f separator is compared, so the rows check the kind and not
        // the value.
        EXPECT_EQ(m.substr(0, m.find('\x1f')), kind) << text;
    }
    // The meaning holds the value and not its spelling: hexadecimal 10 without a tag equals 16
    // under an explicit !!int.
    EXPECT_EQ(yamlmeaning::scalarMeaning("", "0x10", true), yamlmeaning::scalarMeaning("!!int", "16", false));
    // Not plain and without a tag means a string, so it equals the same text under !!str and does
    // not turn into a bool.
    EXPECT_EQ(yamlmeaning::scalarMeaning("", "true", false), yamlmeaning::scalarMeaning("!!str", "true", false));
    // A tag of the file's own is part of the meaning. This is what lets the check notice when a
    // write drops one.
    EXPECT_NE(yamlmeaning::scalarMeaning("!x", "1", false), yamlmeaning::scalarMeaning("", "1", true));
}

// Covers looking up paths in a stream of two documents, through a merge key and through an alias,
// and then the inputs that must not parse.
TEST(YamlMeaning, ReadsStreamsAnchorsAndMergeKeys) {
    // The first document is a mapping, the second a list whose second element is an alias of its
    // first. Their paths therefore start with 0 and 1.
    auto r = yamlmeaning::Reading::Parse(
        "base: &b {x: 1, y: 2}\n"
        "m:\n  <<: *b\n  y: 3\n"
        "---\n"
        "- &c {z: 4}\n"
        "- *c\n");
    ASSERT_TRUE(r.ok()) << r.error();
    auto text = [&](yamlmeaning::Path p) {
        const auto* n = r.at(p);
        return n && n->kind == yamlmeaning::Node::Kind::Scalar ? n->text : std::string("<none>");
    };
    // The mapping m has no x of its own; the value comes from base through the merge key.
    EXPECT_EQ(text({"0", "m", "x"}), "1");
    EXPECT_EQ(text({"0", "m", "y"}), "3");  // its own key wins over the merged one
    // Document 1, element 1, key z: the lookup has to go through the alias to the mapping anchored
    // in element 0.
    EXPECT_EQ(text({"1", "1", "z"}), "4");
    EXPECT_EQ(text({"1", "1", "y"}), "<none>");
    // Anchors belong to their document.
    EXPECT_FALSE(yamlmeaning::Reading::Parse("a: &x 1\n---\nb: *x\n").ok());
    EXPECT_FALSE(yamlmeaning::Reading::Parse("a: *nowhere\n").ok());
    // An alias inside its own anchor would make the node contain itself, and following it would
    // never end, so the reading has to refuse it.
    EXPECT_FALSE(yamlmeaning::Reading::Parse("a: &x [*x]\n").ok());
    EXPECT_FALSE(yamlmeaning::Reading::Parse("a: [\n").ok());
}

}  // namespace
