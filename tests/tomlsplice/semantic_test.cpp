/*
 * Checks the value side of the TOML splicer: texts are decoded into SValue trees, and candidate
 * texts are judged against the tree that a set or unset should leave. The one-step judges
 * decodeAsSet and decodeAsUnset are held to a two-step route, which builds the expected tree with
 * expectSet or expectUnset and compares it through equalValue; that route is the reference, so it
 * has direct tests of its own. Old values come as a plain SValue or as the kept DecodedValue, and
 * both must judge alike. The last test drives verify, where a falsy error means that the edited
 * text is accepted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <utility>

#include "tomlsplice/semantic.h"

namespace tomlsplice {
namespace {

// EXPECT is used because gtest's ASSERT macros need a function returning void. After a failed
// decode the test therefore goes on with whatever v holds, and later failures may be mere
// consequences.
SValue decode(std::string_view text) {
    SValue v;
    int line = 0;
    EXPECT_TRUE(decodeTOML(text, &v, &line)) << text;
    return v;
}

// Builds the float without the parser, so a test can choose the sign of a zero or of a nan
// directly.
SValue num(double f) {
    SValue v;
    v.type = SValue::Float;
    v.f = f;
    return v;
}

TEST(EqualValue, Rules) {
    SValue one;
    one.type = SValue::Int;
    one.i = 1;
    // An absent value equals nothing, not even another absent one. The comparisons on subValue
    // results further down lean on this when a path is missing.
    EXPECT_FALSE(equalValue(nullptr, nullptr));
    EXPECT_FALSE(equalValue(&one, nullptr));
    // The integer 1 and the float 1.0 differ, since the type counts. The temporary vector lives
    // until the end of the full expression, so the pointer from data() stays valid during the
    // call.
    EXPECT_FALSE(equalValue(&one, std::vector<SValue>{num(1.0)}.data()));
    SValue z = num(0.0), nz = num(-0.0), nan1 = num(std::nan("")), nan2 = num(-std::nan(""));
    // Plain == on doubles would answer the other way round in both checks: 0.0 == -0.0 is true and
    // nan == nan is false. Here the sign of a zero counts, while two nans are equal whatever their
    // signs.
    EXPECT_FALSE(equalValue(&z, &nz));
    EXPECT_TRUE(equalValue(&nan1, &nan2));
    // Key order and quote style are matters of spelling, so both texts give equal values.
    SValue a = decode("x = 1\ny = [1, 'a']\n"), b = decode("y = [1, \"a\"]\nx = 1\n");
    EXPECT_TRUE(equalValue(&a, &b));
    SValue c = decode("x = 1\ny = [1, 'b']\n");
    EXPECT_FALSE(equalValue(&a, &c));
    // A space instead of the T is the same moment in another spelling. Without the Z the value is
    // a local date-time, which is a different kind.
    SValue t1 = decode("d = 1979-05-27T07:32:00Z"), t2 = decode("d = 1979-05-27 07:32:00Z"),
           t3 = decode("d = 1979-05-27T07:32:00");
    EXPECT_TRUE(equalValue(&t1, &t2));
    EXPECT_FALSE(equalValue(&t1, &t3));
}

TEST(SubValue, IndexesAreCanonical) {
    SValue v = decode("a = ['x', 'y']");
    // This has to be an ASSERT, because the next line dereferences the result.
    ASSERT_NE(subValue(v, {"a", "1"}), nullptr);
    EXPECT_EQ(subValue(v, {"a", "1"})->s, "y");
    EXPECT_EQ(subValue(v, {"a", "2"}), nullptr);
    // An index has one spelling: "01" finds nothing although element 1 exists, so two different
    // paths cannot name the same element.
    EXPECT_EQ(subValue(v, {"a", "01"}), nullptr);
    // The empty path gives the root itself, compared here by address and not by content.
    EXPECT_EQ(subValue(v, {}), &v);
}

TEST(ExpectSet, AddsNestedTablesAndIgnoresBadIndexes) {
    SValue v = decode("a = [1]\n");
    SValue seven;
    seven.type = SValue::Int;
    seven.i = 7;
    // Neither t nor k exists yet, so the call has to create the table before it can store the
    // value.
    expectSet(v, {"t", "k"}, seven);
    EXPECT_EQ(subValue(v, {"t", "k"})->i, 7);
    SValue before = v;
    // The array has one element, so index 5 is out of range. The array is not extended, and the
    // whole value stays equal to the copy taken before the call.
    expectSet(v, {"a", "5"}, seven);
    EXPECT_TRUE(equalValue(&before, &v));
    expectSet(v, {"a", "0"}, seven);
    EXPECT_EQ(subValue(v, {"a", "0"})->i, 7);
}

// decodeAsSet must agree with expectSet followed by equalValue, for texts that
// are exactly the change and for texts that change one thing more or less.
TEST(DecodeAsSet, AgreesWithExpectSet) {
    // The old text holds an array, an inline table inside it and a table with a header, so the
    // paths below pass through each of these.
    const std::string oldText = "a = [1, {x = 2}]\n[t]\nk = 'v'\nn = 1.5\n";
    const SValue old = decode(oldText);
    DecodedValue kept;
    int keptLine = 0;
    ASSERT_TRUE(decodeKeep(oldText, &kept, &keptLine));
    SValue seven;
    seven.type = SValue::Int;
    seven.i = 7;
    struct Case {
        std::vector<std::string> path;
        std::string text;
    };
    // The rows don't state the verdict; it is worked out in the loop. In the second row k becomes
    // 7 as wanted, but n also goes from 1.5 to 2.5, so the expected tree differs from the decoded
    // text and decodeAsSet must say differs.
    const Case cases[] = {
        {{"t", "k"}, "a = [1, {x = 2}]\n[t]\nk = 7\nn = 1.5\n"},           // replaced
        {{"t", "k"}, "a = [1, {x = 2}]\n[t]\nk = 7\nn = 2.5\n"},           // and a neighbour
        {{"t", "k"}, "a = [1, {x = 2}]\n[t]\nk = 'v'\nn = 1.5\n"},         // not done
        {{"t", "new"}, "a = [1, {x = 2}]\n[t]\nk = 'v'\nn = 1.5\nnew = 7\n"},
        {{"t", "new"}, "a = [1, {x = 2}]\n[t]\nk = 'v'\nnew = 7\n"},      // one key lost
        {{"u", "v", "w"}, "a = [1, {x = 2}]\n[t]\nk = 'v'\nn = 1.5\n[u.v]\nw = 7\n"},
        {{"u", "v", "w"}, "a = [1, {x = 2}]\n[t]\nk = 'v'\nn = 1.5\n[u.v]\nw = 7\nz = 1\n"},
        {{"a", "0"}, "a = [7, {x = 2}]\n[t]\nk = 'v'\nn = 1.5\n"},
        {{"a", "0"}, "a = [7, {x = 3}]\n[t]\nk = 'v'\nn = 1.5\n"},
        {{"a", "1", "x"}, "a = [1, {x = 7}]\n[t]\nk = 'v'\nn = 1.5\n"},
        {{"a", "1", "x"}, "a = [1, {x = 7.0}]\n[t]\nk = 'v'\nn = 1.5\n"},  // a float is no integer
        {{"a", "5"}, "a = [1, {x = 2}]\n[t]\nk = 'v'\nn = 1.5\n"},        // bad index: no change
        {{"a", "5"}, "a = [1, {x = 2}, 7]\n[t]\nk = 'v'\nn = 1.5\n"},
    };
    for (const auto& c : cases) {
        // expectSet changes its argument, so each case starts from a fresh copy and old stays
        // usable as the starting value for decodeAsSet.
        SValue expected = old;
        expectSet(expected, c.path, seven);
        SValue got = decode(c.text);
        const bool want = equalValue(&expected, &got);
        int line = 0;
        EXPECT_EQ(decodeAsSet(c.text, old, c.path, seven, &line), want ? Decoded::matches : Decoded::differs)
            << c.text;
        EXPECT_EQ(decodeAsSet(c.text, kept, c.path, seven, &line), want ? Decoded::matches : Decoded::differs)
            << c.text;
        // holds asks whether the old value already has this value at the path. For u.v.w subValue
        // gives nullptr, which equalValue treats as unequal, so a missing path must count as not
        // holding it.
        EXPECT_EQ(holds(kept, c.path, seven), equalValue(subValue(old, c.path), &seven)) << c.text;
    }
    int line = 0;
    // Text that does not decode is a third outcome, apart from differs, and it reports the line of
    // the fault.
    EXPECT_EQ(decodeAsSet("a = \n", old, {"a"}, seven, &line), Decoded::invalid);
    EXPECT_EQ(line, 1);
}

struct UnsetCase {
    std::vector<std::string> path;
    std::string text;
};

// decodeAsUnset against the kept value of oldText must agree with expectUnset
// followed by equalValue.
void unsetAgrees(const std::string& oldText, const std::function<bool(const std::vector<std::string>&)>& kept,
                 std::initializer_list<UnsetCase> cases) {
    DecodedValue value;
    int line = 0;
    // In a helper, ASSERT leaves the helper alone; the calling test goes on.
    ASSERT_TRUE(decodeKeep(oldText, &value, &line));
    for (const auto& c : cases) {
        // Decoded anew for each case, because expectUnset removes from the tree it is given.
        SValue expected = decode(oldText);
        expectUnset(expected, c.path, kept);
        SValue got = decode(c.text);
        const bool want = equalValue(&expected, &got);
        EXPECT_EQ(decodeAsUnset(c.text, value, c.path, kept, &line), want ? Decoded::matches : Decoded::differs)
            << c.text;
    }
    // Reads the first case's path, so the list must not be empty.
    EXPECT_EQ(decodeAsUnset("x = \n", value, cases.begin()->path, kept, &line), Decoded::invalid);
}

TEST(DecodeAsUnset, AgreesWithExpectUnset) {
    // The callback gets a table's path and says whether that table stays once emptied. Removing
    // a.b.c empties a.b, whose path has two parts, so it goes; that empties a, whose path has one
    // part, so it stays as an empty table.
    auto keepTop = [](const std::vector<std::string>& p) { return p.size() == 1; };
    unsetAgrees("x = 1\n[a.b]\nc = 1\n[d]\ne = 1.0\nf = 1979-05-27\n", keepTop,
                {
                    {{"a", "b", "c"}, "x = 1\n[a]\n[d]\ne = 1.0\nf = 1979-05-27\n"},
                    {{"a", "b", "c"}, "x = 1\n[d]\ne = 1.0\nf = 1979-05-27\n"},          // a should stay
                    {{"a", "b", "c"}, "x = 1\n[a.b]\n[d]\ne = 1.0\nf = 1979-05-27\n"},  // a.b should go
                    {{"d", "e"}, "x = 1\n[a.b]\nc = 1\n[d]\nf = 1979-05-27\n"},
                    {{"d", "e"}, "x = 1\n[a.b]\nc = 1\n[d]\nf = 1979-05-28\n"},
                    {{"d", "e"}, "x = 1\n[a.b]\nc = 1\n[d]\ne = 1\nf = 1979-05-27\n"},
                    {{"x"}, "[a.b]\nc = 1\n[d]\ne = 1.0\nf = 1979-05-27\n"},
                    {{"x"}, "x = 1\n[a.b]\nc = 1\n[d]\ne = 1.0\nf = 1979-05-27\n"},  // nothing removed
                });
}

// Removals inside arrays of tables: an emptied element stays.
TEST(DecodeAsUnset, InsideArrays) {
    // Nothing is kept here, so q vanishes together with r. Element 0 of p still stays when
    // emptied; dropping it would move the second element to index 0.
    auto keepNone = [](const std::vector<std::string>&) { return false; };
    unsetAgrees("[[p]]\nx = 1\n[[p]]\nx = 2\ny = 3\n[q]\nr = 1\n", keepNone,
                {
                    {{"p", "0", "x"}, "[[p]]\n[[p]]\nx = 2\ny = 3\n[q]\nr = 1\n"},
                    {{"p", "0", "x"}, "[[p]]\nx = 2\ny = 3\n[q]\nr = 1\n"},  // the element went too
                    {{"p", "1", "y"}, "[[p]]\nx = 1\n[[p]]\nx = 2\n[q]\nr = 1\n"},
                    {{"p", "1", "y"}, "[[p]]\nx = 1\n[[p]]\nx = 3\n[q]\nr = 1\n"},
                    {{"q", "r"}, "[[p]]\nx = 1\n[[p]]\nx = 2\ny = 3\n"},  // q emptied and not kept
                    {{"q", "r"}, "[[p]]\nx = 1\n[[p]]\nx = 2\ny = 3\n[q]\n"},
                });
}

TEST(ExpectUnset, EmptiedTablesFollowKept) {
    SValue v = decode("[a.b]\nc = 1\n");
    // Checks expectUnset against a result written by hand. The agreement tests alone would miss a
    // mistake made alike by expectUnset and decodeAsUnset.
    expectUnset(v, {"a", "b", "c"}, [](const std::vector<std::string>& p) { return p.size() == 1; });
    SValue want = decode("[a]\n");
    EXPECT_TRUE(equalValue(&want, &v));
}

// The kept form must hold every kind of value exactly: it reads back as the
// decoder's own value, and a text that differs in one value alone differs.
TEST(DecodedValue, KeepsEveryKindExactly) {
    // Includes the values that a careless conversion would lose: the smallest 64-bit integer, a
    // negative zero, nan, an infinity, an empty string, an empty array and empty tables.
    const std::string text =
        "s = \"t\\u00e9xt\"\ne = ''\ni = -9223372036854775808\nf = -0.0\nn = nan\ninf = -inf\nb = true\n"
        "od = 1979-05-27T00:32:00.999999-07:00\nld = 1979-05-27T07:32:00\nd = 1979-05-27\nt = 07:32:00.5\n"
        "a = [[1, 2.5], [], {x = 'y'}]\n[[p]]\nq = {}\n[[p]]\n";
    DecodedValue kept;
    int line = 0;
    ASSERT_TRUE(decodeKeep(text, &kept, &line));
    const SValue want = decode(text);
    const SValue got = toSValue(kept);
    EXPECT_TRUE(equalValue(&want, &got));
    // The first match of the left text is replaced, so it must be found and must hit the intended
    // value. The line break in "1979-05-27\n" does that: the two date-times start with the same
    // date but go on with a T.
    const std::pair<std::string, std::string> changes[] = {
        {"s = \"t\\u00e9xt\"", "s = \"t\\u00e9xT\""}, {"f = -0.0", "f = 0.0"},
        {"n = nan", "n = 1.0"},                         {"i = -9223372036854775808", "i = 0"},
        {"-07:00", "-07:01"},                           {"07:32:00.5", "07:32:00.6"},
        {"1979-05-27\n", "1979-05-28\n"},              {"[[1, 2.5], []", "[[1, 2.5], [3]"},
        {"q = {}", "q = {r = 1}"},                      {"x = 'y'", "x = 'y', z = 1"},
    };
    for (const auto& [from, to] : changes) {
        std::string other = text;
        other.replace(other.find(from), from.size(), to);
        EXPECT_EQ(decodeAsSet(other, kept, {}, SValue{}, &line), Decoded::differs) << to;
    }
    // With an empty path the SValue{} changes nothing, and the call becomes a plain comparison
    // with the kept value. The unaltered text must match, which shows that the differences above
    // came from the replacements.
    EXPECT_EQ(decodeAsSet(text, kept, {}, SValue{}, &line), Decoded::matches);
    EXPECT_EQ(decodeAsSet("n = nan\n", kept, {}, SValue{}, &line), Decoded::differs);
}

TEST(Decode, FailureCarriesLine) {
    SValue v;
    int line = 0;
    EXPECT_FALSE(decodeTOML("a = 1\nb = \n", &v, &line));
    EXPECT_EQ(line, 2);
}

// Floats are read to the nearest double; one too large for a double is a
// fault on its line, one too small for any but zero reads as zero.
TEST(Decode, FloatsReadToTheNearestDouble) {
    // The results are compared exactly, not within a tolerance, so a reader that rounds one step
    // off fails. The rows cover digit separators, both exponent letters and the two ends of the
    // double range.
    const std::pair<const char*, double> read[] = {
        {"x = 0.1", 0.1},
        {"x = -1_000.25e-3", -1.00025},
        {"x = 6.02E+23", 6.02e23},
        {"x = 4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
        {"x = 1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"x = 1e-400", 0.0},
    };
    for (const auto& [text, want] : read) {
        const SValue v = decode(text);
        const SValue* x = subValue(v, {"x"});
        ASSERT_NE(x, nullptr) << text;
        EXPECT_EQ(x->type, SValue::Float) << text;
        EXPECT_EQ(x->f, want) << text;
    }
    // The largest double is about 1.8e308, so 1e400 does not fit in either sign. The good first
    // line makes sure that the reported line is the fault's own.
    for (const char* text : {"a = 1\nx = 1e400\n", "a = 1\nx = -1e400\n"}) {
        SValue v;
        int line = 0;
        EXPECT_FALSE(decodeTOML(text, &v, &line)) << text;
        EXPECT_EQ(line, 2) << text;
    }
}

}  // namespace
}  // namespace tomlsplice

#include "tomlsplice/model.h"

namespace tomlsplice {
namespace {

TEST(Verify, RefusesWhatIsNotExactlyTheChange) {
    // The literal is split after the byte order mark because a is a hex digit: written together,
    // it would be read as part of the \xBF escape.
    auto d = parse("\xEF\xBB\xBF" "a = 1\nb = 2\n");
    ASSERT_TRUE(d.ok());
    SValue expected = toSValue(d.value()->old);
    // Changes the expected tree in place through the returned pointer, so it now describes the old
    // text with a set to 5 and b untouched.
    subValue(expected, {"a"})->i = 5;
    const std::string bom = "\xEF\xBB\xBF";
    EXPECT_FALSE(verify(*d.value(), bom + "a = 5\nb = 2\n", expected, "a"));
    EXPECT_EQ(verify(*d.value(), bom + "a = = 5\nb = 2\n", expected, "a").text(),
              "belső ellenőrzés (a): a módosított tartalom nem érvényes TOML; a fájl nem változik");
    EXPECT_EQ(verify(*d.value(), bom + "a = 5\nb = 3\n", expected, "a").text(),
              "belső ellenőrzés (a): a módosítás mást is megváltoztatna; a fájl nem változik");
    // Valid TOML that the model does not follow: arrays nested too deeply.
    std::string deep = "a = [" + std::string(120, '[') + std::string(121, ']') + "\n";
    SValue same;
    int line = 0;
    // The expectation is decoded from the deep text itself, so the value comparison cannot be what
    // fails. With 121 nested arrays the decoder still succeeds, and the refusal must come from
    // reading the text back into the editor's model.
    ASSERT_TRUE(decodeTOML(deep, &same, &line));
    EXPECT_EQ(verify(*parse("a = 1").value(), deep, same, "a").text(),
              "belső ellenőrzés (a): a módosított tartalmat a szerkesztő nem tudná újraolvasni; a fájl nem változik");
}

}  // namespace
}  // namespace tomlsplice
