// Block scalars (| and >) and scalars written over several lines: set, unset,
// new keys and list elements after them, exact bytes before and after.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "yamlsplice/blockscalar.h"
#include "yamlsplice/leaves.h"
#include "yamlsplice/verify.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {
namespace {

struct SetCase {
    const char* name;
    std::string in;
    Path path;
    Value value;
    std::string out;
};

// Each set gives exactly the bytes expected, and the value written reads
// back as itself: setting it again changes nothing.
void expectSets(const std::vector<SetCase>& cases) {
    for (const auto& c : cases) {
        auto r = Set(c.in, c.path, c.value);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().text();
        EXPECT_EQ(r.value(), c.out) << c.name;
        auto again = Set(r.value(), c.path, c.value);
        ASSERT_TRUE(again.ok()) << c.name << ": " << again.error().text();
        EXPECT_EQ(again.value(), c.out) << c.name;
    }
}

// The number of line breaks at the end of the value picks the sign in the header: none gives |-,
// one gives |, several give |+. So "a\nb" turns | into |-. At the end of a file without a final
// break the sign can stay as it is, since there is no last break to add to the value. A blank line
// already following the block counts towards the breaks that |+ needs.
TEST(BlockScalarSet, KeepsTheBlockStyle) {
    // Folding reads a single break between text lines as a space, so a value's breaks are written
    // with one more: one becomes two, two become three. Beside more indented lines breaks are read
    // as they stand and are not doubled. A value that starts with spaces needs a digit in the
    // header, otherwise the reader would take those spaces for the block's indentation: " p\nq\n"
    // gives |2, with two spaces put before both lines.
    expectSets({
        {"literal", "run: |\n  make\n  make test\nnext: 1\n", {"run"}, "make\nmake install\n",
         "run: |\n  make\n  make install\nnext: 1\n"},
        {"no final break strips", "run: |\n  make\nnext: 1\n", {"run"}, "a\nb", "run: |-\n  a\n  b\nnext: 1\n"},
        {"final break clips", "a: |-\n  x\nb: 1\n", {"a"}, "y\nz\n", "a: |\n  y\n  z\nb: 1\n"},
        {"kept blank lines were the old text", "a: |+\n  x\n\nb: 1\n", {"a"}, "y\nz\n", "a: |\n  y\n  z\nb: 1\n"},
        {"several final breaks keep, the blank line after joins", "a: |\n  x\n\nb: 1\n", {"a"}, "y\nz\n\n\n",
         "a: |+\n  y\n  z\n\n\nb: 1\n"},
        {"folded: breaks doubled between text lines", "d: >\n  one\n  two\nx: 1\n", {"d"},
         "alpha beta\ngamma\n\ndelta\n", "d: >\n  alpha beta\n\n  gamma\n\n\n  delta\nx: 1\n"},
        {"folded: more indented lines keep their breaks", "d: >-\n  a\n", {"d"}, "a\n  b\nc",
         "d: >-\n  a\n    b\n  c\n"},
        {"explicit indentation kept", "a: |2\n    x\n  y\n", {"a"}, "  p\nq\n", "a: |2\n    p\n  q\n"},
        {"leading blanks get an indentation indicator", "a: |\n  x\nb: 1\n", {"a"}, " p\nq\n",
         "a: |2\n   p\n  q\nb: 1\n"},
        {"indicator order kept", "a: |2-\n  x\n", {"a"}, "  p\nq\n", "a: |2\n    p\n  q\n"},
        {"the block's indentation", "a: |\n    x\n", {"a"}, "y\n\nz\n", "a: |\n    y\n\n    z\n"},
        {"empty block gets the file's unit", "s:\n    a: |\n    b: 1\n", {"s", "a"}, "y\n",
         "s:\n    a: |\n        y\n    b: 1\n"},
        {"header comment kept", "a: | # script\n  x\n", {"a"}, "y\nz\n", "a: | # script\n  y\n  z\n"},
        {"in a list item", "steps:\n  - name: b\n    run: |\n      make\n  - name: t\n", {"steps", "0", "run"},
         "make\nmake test\n", "steps:\n  - name: b\n    run: |\n      make\n      make test\n  - name: t\n"},
        {"key on the dash line", "steps:\n- run: |\n    make\n", {"steps", "0", "run"}, "a\nb\n",
         "steps:\n- run: |\n    a\n    b\n"},
        {"list element", "l:\n  - |\n    x\n  - y\n", {"l", "0"}, "p\nq\n", "l:\n  - |\n    p\n    q\n  - y\n"},
        {"CRLF", "a: |\r\n  x\r\nb: 1\r\n", {"a"}, "y\nz\n", "a: |\r\n  y\r\n  z\r\nb: 1\r\n"},
        {"at the end", "a: 1\nb: |\n  x\n", {"b"}, "y\nz\n", "a: 1\nb: |\n  y\n  z\n"},
        {"at the end without a final break", "b: |\n  x", {"b"}, "y\nz", "b: |\n  y\n  z"},
        {"kept, at the end without a final break", "b: |+\n  x", {"b"}, "y\nz", "b: |+\n  y\n  z"},
        {"a final break added at the end", "b: |-\n  x", {"b"}, "y\n", "b: |\n  y\n"},
    });
}

TEST(BlockScalarSet, OtherStylesOnTheKeyLine) {
    // yes is quoted because YAML 1.1 readers take the bare word for a boolean. A carriage return
    // cannot stand in block text, where it would read as a line break, so it is escaped. The blank
    // line after the |+ block belonged to the old value and goes with it.
    expectSets({
        // A text without a line break reads best on the key's line.
        {"one line", "a: |\n  x\nb: 1\n", {"a"}, "hello", "a: hello\nb: 1\n"},
        {"one line, comment kept", "a: >-  # c\n  x\n", {"a"}, "yes", "a: 'yes'  # c\n"},
        {"one line replaces the kept blank lines", "a: |+\n  x\n\nb: 1\n", {"a"}, "hi", "a: hi\nb: 1\n"},
        {"one line at the end without a break", "a: |\n  x", {"a"}, "hi", "a: hi"},
        {"integer", "a: >\n  x\n", {"a"}, 5, "a: 5\n"},
        {"list element", "l:\n  - |\n    x\n", {"l", "0"}, true, "l:\n  - true\n"},
        // What the block style cannot hold is written double-quoted.
        {"control character", "a: |\n  x\n", {"a"}, "x\x01\ny\n", "a: \"x\\x01\\ny\\n\"\n"},
        {"carriage return", "a: |\n  x\n", {"a"}, "x\r\ny\n", "a: \"x\\r\\ny\\n\"\n"},
        {"only line breaks", "a: |\n  x\n", {"a"}, "\n\n", "a: \"\\n\\n\"\n"},
    });
}

TEST(BlockScalarSet, SameValueChangesNothing) {
    // The comparison is between values, not texts: the folded lines x and y read as "x y\n", so
    // setting that must leave both lines unjoined. The first pair spells out its type, and the
    // braced ones take it over.
    for (auto [in, value] : {std::pair<std::string, std::string>{"a: |\n  x\n  y\n", "x\ny\n"},
                             {"a: >\n  x\n  y\n", "x y\n"},
                             {"a: |+\n  x\n\n", "x\n\n"},
                             {"a: one\n  two\n", "one two"}}) {
        auto r = Set(in, {"a"}, value);
        ASSERT_TRUE(r.ok()) << in << r.error().text();
        EXPECT_EQ(r.value(), in);
    }
}

TEST(MultiLineScalarSet, ReplacesTheWholeSpan) {
    // The replaced range runs from the first line of the value to its last, and what follows on
    // that line, such as a comment, stays. The quote kind is kept, with a single quote doubled
    // inside single quotes. A value standing on the line below its key stays there. Text with a
    // line break is written with \n in double quotes instead of becoming a block.
    expectSets({
        {"plain", "a: one\n  two\nb: 1\n", {"a"}, "x", "a: x\nb: 1\n"},
        {"double-quoted with a comment after", "a: \"one\n  two\"  # c\nb: 1\n", {"a"}, "x", "a: \"x\"  # c\nb: 1\n"},
        {"single-quoted", "a: 'one\n  two'\n", {"a"}, "it's", "a: 'it''s'\n"},
        {"escaped quote inside", "a: \"o\\\"ne\n  two\"\n", {"a"}, "x", "a: \"x\"\n"},
        {"list element", "l:\n  - one\n    two\n  - b\n", {"l", "0"}, "z", "l:\n  - z\n  - b\n"},
        {"below its key", "a:\n  one\n  two\nb: 1\n", {"a"}, "x", "a:\n  x\nb: 1\n"},
        {"multi-line text stays quoted on one line", "a: one\n  two\n", {"a"}, "p\nq", "a: \"p\\nq\"\n"},
        {"CRLF", "a: one\r\n  two\r\nb: 1\r\n", {"a"}, "x", "a: x\r\nb: 1\r\n"},
    });
}

// The header decides who owns a blank line after the block. Under |+ it is part of the value and
// is removed; after a plain | it lies outside the value and stays. A section that loses its last
// key goes as well.
TEST(BlockScalarUnset, RemovesTheWholeValue) {
    struct Case {
        const char* name;
        std::string in;
        Path path;
        std::string out;
    } cases[] = {
        {"literal", "a: |\n  x\n  y\nb: 1\n", {"a"}, "b: 1\n"},
        {"kept blank lines go with it", "a: |+\n  x\n\nb: 1\n", {"a"}, "b: 1\n"},
        {"blank line after a clipped block stays", "a: |\n  x\n\nb: 1\n", {"a"}, "\nb: 1\n"},
        {"folded with a header comment", "a: 1\nb: >- # c\n  x\n  y\nc: 2\n", {"b"}, "a: 1\nc: 2\n"},
        {"in a list item", "l:\n  - name: n\n    run: |\n      make\n  - name: m\n", {"l", "0", "run"},
         "l:\n  - name: n\n  - name: m\n"},
        {"at the end without a final break", "a: 1\nb: |\n  x", {"b"}, "a: 1"},
        {"emptied section goes too", "s:\n  t: |\n    x\nb: 1\n", {"s", "t"}, "b: 1\n"},
        {"CRLF", "a: |\r\n  x\r\nb: 1\r\n", {"a"}, "b: 1\r\n"},
        {"multi-line plain", "a: one\n  two\nb: 1\n", {"a"}, "b: 1\n"},
        {"multi-line quoted", "a: \"x\n  y\"\nb: 1\n", {"a"}, "b: 1\n"},
        {"value below its key", "a:\n  x\nb: 1\n", {"a"}, "b: 1\n"},
    };
    for (const auto& c : cases) {
        auto r = Unset(c.in, c.path);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().text();
        EXPECT_EQ(r.value().data, c.out) << c.name;
        // The document the edit hands back finds nothing at the path any more.
        auto doc = Document::Parse(c.in);
        ASSERT_TRUE(doc.ok()) << c.name;
        auto edited = doc.value().Unset(c.path);
        // The && keeps value() from being read when the edit has failed.
        ASSERT_TRUE(edited.ok() && edited.value().removed) << c.name;
        EXPECT_EQ(edited.value().result.content(), c.out) << c.name;
        auto found = edited.value().result.Lookup(c.path);
        ASSERT_TRUE(found.ok()) << c.name;
        // The removed path must look like one that never existed: the lookup succeeds and finds
        // nothing.
        EXPECT_EQ(found.value().Kind, KindNone) << c.name;
    }
}

// The place for a new line depends on where the last value really ends, not on where its key
// stands. Kept blank lines belong to the value, so the new key goes below them; after a plain | it
// goes above the blank line, next to its siblings. For flow values the end is the closing bracket,
// which may have a line of its own.
TEST(BlockScalarTail, NewKeysAndElementsGoAfterTheRealLastLine) {
    expectSets({
        {"after a literal", "a: 1\nt: |\n  x\n", {"b"}, 1, "a: 1\nt: |\n  x\nb: 1\n"},
        {"after kept blank lines", "t: |+\n  x\n\n", {"b"}, 1, "t: |+\n  x\n\nb: 1\n"},
        {"before the blank line after a clipped block", "s:\n  t: |\n    x\n\nu: 1\n", {"s", "m"}, 3,
         "s:\n  t: |\n    x\n  m: 3\n\nu: 1\n"},
        {"after a stripped block without a final break", "t: >-\n  x", {"b"}, 1, "t: >-\n  x\nb: 1"},
        {"in a list element", "l:\n  - run: |\n      x\n  - b: 1\n", {"l", "0", "name"}, "web",
         "l:\n  - run: |\n      x\n    name: web\n  - b: 1\n"},
        {"after a multi-line flow list", "a: 1\nl: [1,\n  2]\n", {"b"}, 1, "a: 1\nl: [1,\n  2]\nb: 1\n"},
        {"after a closing bracket on its own line", "s:\n  l: [1,\n    2\n  ]\nu: 1\n", {"s", "m"}, 1,
         "s:\n  l: [1,\n    2\n  ]\n  m: 1\nu: 1\n"},
        {"after a multi-line flow map", "a: {x: 1,\n  y: 2}\n", {"b"}, 1, "a: {x: 1,\n  y: 2}\nb: 1\n"},
        {"after a multi-line plain scalar", "s:\n  a: one\n    two\nb: 1\n", {"s", "c"}, 1,
         "s:\n  a: one\n    two\n  c: 1\nb: 1\n"},
    });
    auto r = Insert("l:\n  - |\n    a\n", {"l"}, 0, true, "x");
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_EQ(r.value(), "l:\n  - |\n    a\n  - x\n");
    // The blank line belongs to the |+ element, whose value is "b\n\n". Putting x above it would
    // shorten that value by one break.
    r = Insert("l:\n  - a\n  - |+\n    b\n\n", {"l"}, 0, true, "x");
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_EQ(r.value(), "l:\n  - a\n  - |+\n    b\n\n  - x\n");
}

TEST(BlockScalar, RefusalsThatStay) {
    // A block scalar that does not start on its dash's line cannot be placed.
    const std::string apart = "l:\n  - a\n  -\n    |\n    x\n";
    auto s = Set(apart, {"l", "1"}, "y\n");
    ASSERT_FALSE(s.ok());
    // The line given is that of the | sign, the fourth, and not that of the dash above it.
    EXPECT_EQ(s.error().text(), "nem támogatott YAML-szerkezet: l.1 (4. sor): többsoros blokk-skalár (| vagy >)");
    EXPECT_TRUE(errs::Is(s.error(), ErrUnsupported));
    // Appending is refused too, although the old element would not change: the new line would have
    // to go after a block that cannot be placed. The message names the list, not the element.
    auto i = Insert(apart, {"l"}, 0, true, "y");
    ASSERT_FALSE(i.ok());
    EXPECT_EQ(i.error().text(),
              "nem támogatott YAML-szerkezet: l (2. sor): a blokk utolsó értéke többsoros blokk-skalár (| vagy >), "
              "utána nem szúrható be biztonságosan");
    // Without a final break, a line after a clipped or kept block would add
    // a break to its value.
    for (const char* in : {"a: 1\nt: |\n  x", "a: 1\nt: >+\n  x"}) {
        // At the end of the file the block reads as "x" because no break follows. Adding b needs a
        // break after x, and then | or >+ would read "x\n". Under >- the same insertion is
        // accepted, since that sign drops the break.
        auto r = Set(in, {"b"}, 1);
        ASSERT_FALSE(r.ok()) << in;
        EXPECT_EQ(r.error().text(),
                  "nem támogatott YAML-szerkezet: a fájl gyökere (1. sor): a blokk utolsó értéke többsoros blokk-skalár "
                  "(| vagy >), utána nem szúrható be biztonságosan");
    }
    // A list element is never removed, a block scalar neither.
    auto u = Unset("l:\n  - |\n    x\n", {"l", "0"});
    ASSERT_FALSE(u.ok());
    // The refusal is for being a list element, so the kind is ErrNotScalar and not the one used
    // for unsupported syntax.
    EXPECT_TRUE(errs::Is(u.error(), ErrNotScalar));
}

TEST(BlockScalar, SettableLeavesIncludeThem) {
    auto r = settableLeaves("b: |\n  t\nm: one\n  two\nq: \"x\n  y\"\nz: ok\n");
    ASSERT_TRUE(r.ok()) << r.error().text();
    std::string out;
    for (const auto& l : r.value()) out += joinPath(l.Path) + "=" + l.Value + "@" + std::to_string(l.Line) + ";";
    EXPECT_EQ(out, "b=t\n@1;m=one two@3;q=x y@5;z=ok@7;");
}

// Verifies a plan changed on purpose against the expectation of setting a.
errs::Error proveWrongPlan(const std::string& in, const Generic& want, const std::function<void(Edit&)>& spoil) {
    // EXPECT is used throughout because the function returns an error, and ASSERT needs void.
    auto d = parse(in);
    EXPECT_TRUE(d.ok());
    // A mapping's content holds keys and values in turn, so these two are the first pair; the text
    // passed in must therefore start with the key a.
    const Node* key = d.value().root->content()[0];
    const Node* value = d.value().root->content()[1];
    // The plan is a byte range and its replacement text. It is copied into e, so that spoil can
    // alter it while the parsed document stays as it was for the second check.
    auto plan = replaceBlockScalar(d.value(), "a", key, value, want);
    EXPECT_TRUE(plan.ok());
    Edit e = plan.value();
    // The plan as made is proven.
    TTree t = toTree(d.value().root);
    expectSet(t, {"a"}, want);
    // The unspoiled plan must pass first. Otherwise a refusal at the end could come from a wrong
    // expectation and not from what spoil did.
    EXPECT_FALSE(verify(d.value(), d.value().apply(e.start, e.end, e.repl), t, "a")) << in;
    spoil(e);
    return verify(d.value(), d.value().apply(e.start, e.end, e.repl), t, "a");
}

TEST(BlockScalar, TheProofRefusesWrongPlans) {
    const std::string differs = "belső ellenőrzés (a): a módosítás mást is megváltoztatna; a fájl nem változik";
    // A range that stops before the block's last line leaves a line of the old text.
    auto err = proveWrongPlan("a: |\n  x\n  y\nb: 1\n", std::string("p\n"), [](Edit& e) { e.end -= 4; });
    // The line of y takes four bytes with its break: two spaces, y and the break. Ending the range
    // four bytes early leaves y in the block below p.
    EXPECT_EQ(err.text(), differs);
    // Clipping instead of stripping adds a final line break to the value.
    err = proveWrongPlan("a: |\n  x\nb: 1\n", std::string("p\nq"), [](Edit& e) { e.repl.replace(0, 2, "|"); });
    // The header |- loses its minus, so the value reads as "p\nq\n" where "p\nq" was wanted.
    EXPECT_EQ(err.text(), differs);
    // Folded lines written as literal lines are joined by a space.
    err = proveWrongPlan("a: >\n  x\n", std::string("p\nq\n"),
                         [](Edit& e) { e.repl = ">\n  p\n  q\n"; });
    // Under > the two lines read as "p q\n" instead of "p\nq\n".
    EXPECT_EQ(err.text(), differs);
    // Content under-indented is no longer the block's.
    err = proveWrongPlan("a: |\n  x\nb: 1\n", std::string("p\nq\n"), [](Edit& e) { e.repl = "|\n  p\nq\n"; });
    // Any refusal will do here, since q at the start of the line ends the block and is not a key;
    // the wording is left open.
    EXPECT_TRUE(err);
    // A new key put before the blank lines a kept block holds cuts them off.
    auto d = parse("t: |+\n  x\n\n");
    ASSERT_TRUE(d.ok());
    TTree t = toTree(d.value().root);
    expectSet(t, {"b"}, Generic(int64_t{1}));
    // t held "x\n\n" before. With b placed above the blank line it reads as "x\n", so the new key
    // is right but t has changed, and the text must be refused.
    EXPECT_EQ(verify(d.value(), "t: |+\n  x\nb: 1\n\n", t, "b").text(),
              "belső ellenőrzés (b): a módosítás mást is megváltoztatna; a fájl nem változik");
}

}  // namespace
}  // namespace yamlsplice
