/*
 * Runs Set and Unset on whole file contents and compares the results byte for byte, so that
 * spacing, quotes, line ends and comments count as much as the values. Successful edits and
 * refusals are kept in separate tables: a refusal must match both its full message and the error
 * kind a caller can test for. The refusal tests for the two calls share one row type. Unset adds a
 * flag telling a real removal from a path that was not there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tomlsplice/set_cases.h"
#include "tomlsplice/tomlsplice.h"

namespace tomlsplice {
namespace {

using P = std::vector<std::string>;

// A string keeps its quote kind as long as the new text fits: it's cannot stand in a literal
// string, which has no escapes, so it turns basic. 2.0 keeps its decimal point because a bare 2
// would read back as an integer. Setting the value already there leaves the bytes alone, so 0x10
// set to 16 stays 0x10.
TEST(Set, WritesInTheFilesStyle) {
    // New keys copy the look of their neighbours. With = in the sixth column, xy gets three
    // spaces; the quoted é key is three characters but four bytes long, so counting bytes would
    // push the new = one column too far. A file without a final line break still ends without one.
    // After a.b = 1 the new key is a.c, since TOML does not let an [a] header reopen a table made
    // by dotted keys, while p, known just from [p.q], may still get its own header.
    expectSets({
        {"literal stays literal", "s = 'x' # c\n", {"s"}, std::string("y"), "s = 'y' # c\n"},
        {"quote forces basic", "s = 'x'\n", {"s"}, std::string("it's"), "s = \"it's\"\n"},
        {"basic stays basic", "s = \"x\"\n", {"s"}, std::string("y"), "s = \"y\"\n"},
        {"float over int", "n = 1\n", {"n"}, 2.0, "n = 2.0\n"},
        {"float exponent", "n = 1\n", {"n"}, 1e6, "n = 1e+06\n"},
        {"nan", "n = 1\n", {"n"}, std::nan(""), "n = nan\n"},
        {"same hex value unchanged", "x = 0x10\n", {"x"}, int64_t{16}, "x = 0x10\n"},
        {"same float unchanged", "x = 1.0\n", {"x"}, 1.0, "x = 1.0\n"},
        {"int over string", "x = \"a\"\n", {"x"}, int64_t{5}, "x = 5\n"},
        {"new key, plain spacing", "a = 1\nbb = 2\n", {"c"}, int64_t{3}, "a = 1\nbb = 2\nc = 3\n"},
        {"new key, tight spacing", "a=1\n", {"c"}, int64_t{3}, "a=1\nc=3\n"},
        {"new key, aligned", "a    = 1\nlong = 2\n", {"xy"}, int64_t{3}, "a    = 1\nlong = 2\nxy   = 3\n"},
        {"new key, aligned by characters", "\"é\"    = 1\n", {"ab"}, int64_t{3}, "\"é\"    = 1\nab     = 3\n"},
        {"new key, indented", "[t]\n  a = 1\n", {"t", "b"}, true, "[t]\n  a = 1\n  b = true\n"},
        {"new key in header block", "[server]\nhost = \"h\"\n\n[client]\nx = 1\n", {"server", "port"},
         int64_t{8080}, "[server]\nhost = \"h\"\nport = 8080\n\n[client]\nx = 1\n"},
        {"new key under bare header", "[t]\n\n[u]\n", {"t", "k"}, int64_t{1}, "[t]\nk = 1\n\n[u]\n"},
        {"new table at end", "x = 1\n", {"a", "b"}, true, "x = 1\n\n[a]\nb = true\n"},
        {"new table, no final LF", "x = 1", {"a", "b"}, true, "x = 1\n\n[a]\nb = true"},
        {"new table after blank line", "x = 1\n\n", {"a", "b"}, true, "x = 1\n\n[a]\nb = true\n"},
        {"new key, no final LF", "x = 1", {"y"}, int64_t{2}, "x = 1\ny = 2"},
        {"empty file", "", {"y"}, int64_t{2}, "y = 2\n"},
        {"empty file, table", "", {"a", "y"}, int64_t{2}, "[a]\ny = 2\n"},
        {"comments only, key first", "# c\n", {"y"}, int64_t{2}, "y = 2\n# c\n"},
        {"dotted key continues", "a.b = 1\n", {"a", "c"}, int64_t{2}, "a.b = 1\na.c = 2\n"},
        {"dotted key goes deeper", "a.b = 1\n", {"a", "c", "d"}, int64_t{2}, "a.b = 1\na.c.d = 2\n"},
        {"implicit parent gets a header", "[p.q]\nx = 1\n", {"p", "y"}, int64_t{1},
         "[p.q]\nx = 1\n\n[p]\ny = 1\n"},
        {"array-of-tables element", "[[srv]]\nname = \"a\"\n", {"srv", "0", "tls", "on"}, true,
         "[[srv]]\nname = \"a\"\ntls.on = true\n"},
        {"array element in place", "v = [1, 2]\n", {"v", "1"}, int64_t{5}, "v = [1, 5]\n"},
        {"inline member in place", "t = {a = 1}\n", {"t", "a"}, int64_t{2}, "t = {a = 2}\n"},
        {"quoted new key", "a = 1\n", {"b.c"}, std::string("x\ny"), "a = 1\n\"b.c\" = \"x\\ny\"\n"},
        {"CRLF and BOM kept", "\xEF\xBB\xBF" "[t]\r\na = 1\r\n", {"t", "b"}, int64_t{2},
         "\xEF\xBB\xBF" "[t]\r\na = 1\r\nb = 2\r\n"},
        {"CRLF new table", "a = 1\r\n", {"t", "b"}, int64_t{2}, "a = 1\r\n\r\n[t]\r\nb = 2\r\n"},
        {"max int", "a = 1\n", {"a"}, int64_t{9223372036854775807}, "a = 9223372036854775807\n"},
    });
}

// Serves the refusal tests of both Set and Unset; the Unset rows leave value empty because it is
// not read there. The sentinel is the error kind that the refusal must be recognised as.
struct RefusalCase {
    std::string content;
    P path;
    Value value;
    std::string text;
    const errs::Error* sentinel;
};

TEST(Set, Refusals) {
    // The message names the place where the walk along the path stopped, not the full path asked
    // for. For srv.1.name that is srv.1, because the array has just element 0; for a.b on a string
    // it is a.
    const RefusalCase cases[] = {
        {"when = 1979-05-27T07:32:00Z\n", {"when"}, int64_t{1},
         "nem támogatott TOML-forma: when (1. sor): dátum/idő érték nem írható", &ErrUnsupported},
        {"t = {a = 1}\n", {"t"}, int64_t{1},
         "az útvonal nem skalár levélre mutat: t (1. sor): tábla; csak skalár érték írható", &ErrNotScalar},
        {"v = [1]\n", {"v"}, int64_t{1},
         "az útvonal nem skalár levélre mutat: v (1. sor): tömb; csak skalár érték írható", &ErrNotScalar},
        {"[[srv]]\nname = \"a\"\n", {"srv", "1", "name"}, std::string("b"),
         "az útvonal nem skalár levélre mutat: srv.1 (1. sor): nincs ilyen indexű elem; tömbelemet a tomlsplice nem "
         "hoz létre",
         &ErrNotScalar},
        {"[[p]]\n[p.q.r]\n", {"p", "0", "q", "x"}, int64_t{1},
         "nem támogatott TOML-forma: p.0.q.x (2. sor): [[…]] elemén belüli, fejléc nélküli táblába nem szúrható be",
         &ErrUnsupported},
        {"a = \"s\"\n", {"a", "b"}, int64_t{1},
         "az útvonal nem skalár levélre mutat: a (1. sor): skalár érték, nem tábla vagy tömb", &ErrNotScalar},
    };
    for (const RefusalCase& c : cases) {
        auto got = Set(c.content, c.path, c.value);
        ASSERT_FALSE(got.ok()) << c.text;
        EXPECT_EQ(got.error().text(), c.text);
        // The text is for people, while errs::Is is how a caller tells the kinds apart, so both
        // are checked.
        EXPECT_TRUE(errs::Is(got.error(), *c.sentinel)) << c.text;
    }
}

// These rows also fix an order. In the second one a is a scalar, so a.b could not be written
// anyway, yet the error is about UTF-8: the value is checked before the path is followed. In the
// last one the fault lies in the old content and is reported with its line.
TEST(Set, ValueChecks) {
    EXPECT_EQ(Set("a = 1", {"a"}, std::monostate{}).error().text(), "a: a TOML-ban nincs null érték");
    EXPECT_EQ(Set("a = 1", {"a", "b"}, std::string("\xff")).error().text(), "a.b: az érték nem érvényes UTF-8");
    EXPECT_EQ(Set("a = 1", {}, int64_t{1}).error().text(), "üres kulcs");
    EXPECT_EQ(Set("a = \n", {"a"}, int64_t{1}).error().text(), "hibás TOML (1. sor)");
}

TEST(Set, TooDeepNewKeyIsRefused) {
    // The path has 150 parts, each named k. The refusal carries the prefix of the internal check,
    // so it comes from checking the planned text and not from looking at the path beforehand.
    P deep(150, "k");
    auto got = Set("", deep, int64_t{1});
    ASSERT_FALSE(got.ok());
    EXPECT_NE(got.error().text().find("belső ellenőrzés"), std::string::npos);
}

// removed separates a real removal from a path that is not there. The latter is a success with
// unchanged content, not an error.
struct UnsetCase {
    const char* name;
    std::string content;
    P path;
    std::string want;
    bool removed;
};

// A header left without keys goes, along with the blank line that set it apart, but a comment
// below it keeps it. [[s]] stays even when empty, because dropping it would drop an element. [a]
// may go when [a.b] follows, since that header still implies a.
TEST(Unset, RemovesLinesAndEmptiedHeaders) {
    // Removing a last line that has no line break takes the break before it instead: "a = 1\nb =
    // 2" without b becomes "a = 1". With CRLF both bytes go, so no stray \r is left at the end.
    const UnsetCase cases[] = {
        {"last header block", "a = 1\n\n[t]\nx = 1\n", {"t", "x"}, "a = 1\n", true},
        {"header with comment stays", "a = 1\n\n[t]\n# keep\nx = 1\n", {"t", "x"}, "a = 1\n\n[t]\n# keep\n", true},
        {"middle header block", "[t]\nx = 1\n\n[u]\ny = 2\n", {"t", "x"}, "[u]\ny = 2\n", true},
        {"one of two lines", "[t]\nx = 1\ny = 2\n", {"t", "x"}, "[t]\ny = 2\n", true},
        {"line with comment", "a = 1 # c\nb = 2\n", {"a"}, "b = 2\n", true},
        {"last line without LF", "a = 1\nb = 2", {"b"}, "a = 1", true},
        {"last line CRLF without LF", "a = 1\r\nb = 2", {"b"}, "a = 1", true},
        {"last block without LF", "a = 1\n\n[t]\nx = 1", {"t", "x"}, "a = 1", true},
        {"only line", "a = 1", {"a"}, "", true},
        {"BOM and CRLF kept", "\xEF\xBB\xBF" "a = 1\r\n\r\n[t]\r\nx = 1\r\n", {"t", "x"}, "\xEF\xBB\xBF" "a = 1\r\n",
         true},
        {"dotted table vanishes", "a.b = 1\nc = 2\n", {"a", "b"}, "c = 2\n", true},
        {"element keeps header", "[[s]]\nx = 1\n", {"s", "0", "x"}, "[[s]]\n", true},
        {"header keeps sub-tables", "[a]\nx = 1\n[a.b]\ny = 2\n", {"a", "x"}, "[a.b]\ny = 2\n", true},
        {"multi-line value", "s = \"\"\"\na\n\"\"\"\nw = 2\n", {"s"}, "w = 2\n", true},
        {"missing key", "a = 1\n", {"b"}, "a = 1\n", false},
        {"missing table", "a = 1\n", {"t", "b", "c"}, "a = 1\n", false},
    };
    for (const UnsetCase& c : cases) {
        auto got = Unset(c.content, c.path);
        ASSERT_TRUE(got.ok()) << c.name << ": " << got.error().text();
        EXPECT_EQ(got.value().content, c.want) << c.name;
        EXPECT_EQ(got.value().removed, c.removed) << c.name;
    }
}

TEST(Unset, Refusals) {
    // An array element is refused as unsupported, a whole table as not scalar. The last row
    // differs from a missing path: a exists but is a scalar, so a.b is an error and not a quiet
    // removed = false.
    const RefusalCase cases[] = {
        {"v = [1, 2]\n", {"v", "0"}, {},
         "nem támogatott TOML-forma: v.0 (1. sor): tömbelem nem törölhető (a tömb a felhasználóé)", &ErrUnsupported},
        {"[t]\na = 1\n", {"t"}, {},
         "az útvonal nem skalár levélre mutat: t (1. sor): tábla; csak skalár levél törölhető", &ErrNotScalar},
        {"a = \"s\"\n", {"a", "b"}, {},
         "az útvonal nem skalár levélre mutat: a (1. sor): skalár érték, nem tábla vagy tömb", &ErrNotScalar},
    };
    for (const RefusalCase& c : cases) {
        auto got = Unset(c.content, c.path);
        ASSERT_FALSE(got.ok()) << c.text;
        EXPECT_EQ(got.error().text(), c.text);
        EXPECT_TRUE(errs::Is(got.error(), *c.sentinel)) << c.text;
    }
}

}  // namespace
}  // namespace tomlsplice
