// Multi-line strings and inline tables: written in the form they have, and
// every edit of them proved.
#include <gtest/gtest.h>

#include "tomlsplice/model.h"
#include "tomlsplice/set_cases.h"
#include "tomlsplice/tomlsplice.h"

namespace tomlsplice {
namespace {

using P = std::vector<std::string>;

// Each row gives a name, the file before, the path, the new value and the file expected after.
// TOML drops a line break that directly follows the opening quotes, so a text starting with one
// needs care. The basic form without such a break writes it as \n, while the literal form has no
// escapes and puts a second break in front of the text. A tab stays raw in a basic string, but a
// lone carriage return and \x01 must be escaped.
TEST(MultiLine, KeepsItsForm) {
    // In a run of quotes each third one is escaped, so three bare quotes never close the string
    // early. In the CRLF rows a plain \n of the value is written as \r\n. The rewrap row keeps the
    // indent and the old width: the longest old line has 20 characters before its backslash,
    // "walks under the " also comes to 20 with its indent, and "busy" would make it 25, so it
    // moves to the next line.
    expectSets({
        {"basic, break after quotes", "s = \"\"\"\nold\n\"\"\" # c\n", {"s"}, std::string("a\nb\n"),
         "s = \"\"\"\na\nb\n\"\"\" # c\n"},
        {"basic, no break after quotes", "s = \"\"\"old\"\"\"\n", {"s"}, std::string("new"), "s = \"\"\"new\"\"\"\n"},
        {"basic, escapes", "s = \"\"\"x\"\"\"\n", {"s"}, std::string("a\\b\tc\x01\rd"),
         "s = \"\"\"a\\\\b\tc\\u0001\\rd\"\"\"\n"},
        {"basic, runs of quotes broken", "s = \"\"\"x\"\"\"\n", {"s"}, std::string("say \"\"\"hi\"\"\""),
         "s = \"\"\"say \"\"\\\"hi\"\"\\\"\"\"\"\n"},
        {"basic, leading line break kept as text", "s = \"\"\"x\"\"\"\n", {"s"}, std::string("\nx"),
         "s = \"\"\"\\nx\"\"\"\n"},
        {"literal", "s = '''\nC:\\old\n'''\n", {"s"}, std::string("C:\\new\\*.txt\n"),
         "s = '''\nC:\\new\\*.txt\n'''\n"},
        {"literal, leading line break doubled", "s = '''x'''\n", {"s"}, std::string("\ny"),
         "s = '''\n\ny'''\n"},
        {"CRLF file", "s = \"\"\"\r\nold\r\n\"\"\"\r\nt = 1\r\n", {"s"}, std::string("a\nb"),
         "s = \"\"\"\r\na\r\nb\"\"\"\r\nt = 1\r\n"},
        {"CRLF literal", "s = '''\r\nold'''\r\n", {"s"}, std::string("a\nb\n"), "s = '''\r\na\r\nb\r\n'''\r\n"},
        {"line-ending backslashes rewrap",
         "s = \"\"\"\\\n    The quick brown \\\n    fox jumps over \\\n    the lazy dog.\\\n    \"\"\"\n", {"s"},
         std::string("A slow red fox walks under the busy cat."),
         "s = \"\"\"\\\n    A slow red fox \\\n    walks under the \\\n    busy cat.\\\n    \"\"\"\n"},
        {"line-ending backslash, white space first", "s = \"\"\"\\\n  x\"\"\"\n", {"s"}, std::string(" y"),
         "s = \"\"\"\\\n  \\u0020y\"\"\"\n"},
        {"inside an inline table", "t = { d = '''x''', e = 1 }\n", {"t", "d"}, std::string("y"),
         "t = { d = '''y''', e = 1 }\n"},
        {"a number over it", "s = \"\"\"x\"\"\"\n", {"s"}, int64_t{5}, "s = 5\n"},
        {"same text unchanged", "s = \"\"\"\nsame\"\"\"\n", {"s"}, std::string("same"), "s = \"\"\"\nsame\"\"\"\n"},
    });
}

// A literal string has no escapes, so text it cannot carry moves to the basic multi-line form.
// Only the delimiters and the needed escapes change: the first row keeps the line break after its
// opening quotes. A single quote at the very end also causes the switch, as it would run into the
// closing ones.
TEST(MultiLine, LiteralThatCannotHoldTheTextBecomesBasic) {
    const SetCase cases[] = {
        {"three quotes", "s = '''\nx'''\n", {"s"}, std::string("it'''s"), "s = \"\"\"\nit'''s\"\"\"\n"},
        {"carriage return", "s = '''x'''\n", {"s"}, std::string("a\rb"), "s = \"\"\"a\\rb\"\"\"\n"},
        {"quote at the end", "s = '''x'''\n", {"s"}, std::string("'"), "s = \"\"\"'\"\"\"\n"},
    };
    for (const SetCase& c : cases) {
        // These rows go through Document rather than a plain table of results, because the note on
        // the outcome has to be checked beside the new content.
        auto d = Document::Parse(c.content, {editkit::Purpose::edit});
        ASSERT_TRUE(d.ok());
        auto got = d.value().Set(c.path, c.value);
        ASSERT_TRUE(got.ok()) << c.name << ": " << got.error().text();
        EXPECT_EQ(got.value().result.content(), c.want) << c.name;
        // The change of form is reported to the caller, since the result no longer has the
        // delimiters the file had.
        EXPECT_EQ(got.value().note, "forma: '''…''' → \"\"\"…\"\"\"") << c.name;
    }
    // The counterpart: a text the literal form can hold keeps it, and the note stays empty.
    // Without this check a note given on every edit would pass.
    auto kept = Document::Parse("s = '''x'''\n", {editkit::Purpose::edit}).value().Set({"s"}, std::string("y"));
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept.value().note, "");
}

// Removing a member must leave exactly one separator between the ones that remain and none at the
// ends. For the first member the comma after it goes, for the last the comma before it, and the
// padding inside the braces stays: { a = 1, b = 2 } without b is { a = 1 }.
TEST(InlineTable, UnsetTakesTheMemberAndItsComma) {
    struct Case {
        const char* name;
        std::string content;
        P path;
        std::string want;
    };
    // A table made only by a dotted key exists through its keys, so taking a.b out of { a.b = 1 }
    // removes a as well and leaves {}. A table written with its own braces stays when emptied: x =
    // { y = 1 } becomes x = {}. A numeric segment such as "0" picks an array element.
    const Case cases[] = {
        {"first", "t = { a = 1, b = 2 } # c\n", {"t", "a"}, "t = { b = 2 } # c\n"},
        {"last", "t = { a = 1, b = 2 }\n", {"t", "b"}, "t = { a = 1 }\n"},
        {"middle", "t = {a = 1 , b = 2 , c = 3}\n", {"t", "b"}, "t = {a = 1 , c = 3}\n"},
        {"tight", "t={a=1,b=2}\n", {"t", "b"}, "t={a=1}\n"},
        {"only member leaves {}", "t = { a = 1 }\n", {"t", "a"}, "t = {}\n"},
        {"dotted key", "t = { a.b = 1, c = 2 }\n", {"t", "a", "b"}, "t = { c = 2 }\n"},
        {"dotted key, its table goes too", "t = { a.b = 1 }\n", {"t", "a", "b"}, "t = {}\n"},
        {"dotted key, sibling stays", "t = { a.b = 1, a.c = 2 }\n", {"t", "a", "c"}, "t = { a.b = 1 }\n"},
        {"nested braces stay", "t = { x = { y = 1 }, z = 2 }\n", {"t", "x", "y"}, "t = { x = {}, z = 2 }\n"},
        {"in an array", "v = [{ a = 1, b = 2 }]\n", {"v", "0", "a"}, "v = [{ b = 2 }]\n"},
        {"multi-line value", "t = { s = \"\"\"\na\nb\"\"\", n = 1 }\n", {"t", "s"}, "t = { n = 1 }\n"},
        {"CRLF and header block", "[p]\r\nt = {a = 1, b = 2}\r\n", {"p", "t", "a"}, "[p]\r\nt = {b = 2}\r\n"},
    };
    for (const Case& c : cases) {
        auto got = Unset(c.content, c.path);
        ASSERT_TRUE(got.ok()) << c.name << ": " << got.error().text();
        EXPECT_EQ(got.value().content, c.want) << c.name;
        // Every path here exists, so the outcome must also say that something was removed, apart
        // from the text being right.
        EXPECT_TRUE(got.value().removed) << c.name;
    }
}

// The new member goes after the last one and copies the style around it. In {a = 1 ,  b = 2} the
// separator is " ,  ", so c is added as " ,  c = 3". Empty braces offer no style to copy and get
// one space on each side. Missing parents are written as a dotted key, x.y = 2, and an existing
// dotted a.b is continued by a.c, because a second definition of a would not be valid TOML.
TEST(InlineTable, NewKeyStaysInsideTheBraces) {
    expectSets({
        {"spaced", "t = { a = 1 }\n", {"t", "b"}, int64_t{2}, "t = { a = 1, b = 2 }\n"},
        {"tight", "t = {a=1,b=2}\n", {"t", "c"}, int64_t{3}, "t = {a=1,b=2,c=3}\n"},
        {"neighbours' separator", "t = {a = 1 ,  b = 2}\n", {"t", "c"}, int64_t{3}, "t = {a = 1 ,  b = 2 ,  c = 3}\n"},
        {"empty braces", "t = {}\n", {"t", "a"}, std::string("x"), "t = { a = \"x\" }\n"},
        {"nested", "dependencies = { serde = { version = \"1\", features = [\"derive\"] } }\n",
         {"dependencies", "serde", "optional"}, true,
         "dependencies = { serde = { version = \"1\", features = [\"derive\"], optional = true } }\n"},
        {"dotted key continues", "t = { a.b = 1 }\n", {"t", "a", "c"}, int64_t{2}, "t = { a.b = 1, a.c = 2 }\n"},
        {"several missing parts", "t = { a = 1 }\n", {"t", "x", "y"}, int64_t{2}, "t = { a = 1, x.y = 2 }\n"},
        {"quoted key", "t = { a = 1 }\n", {"t", "b c"}, int64_t{2}, "t = { a = 1, \"b c\" = 2 }\n"},
        {"in an array of tables", "[[p]]\nt = { a = 1 }\n", {"p", "0", "t", "b"}, int64_t{2},
         "[[p]]\nt = { a = 1, b = 2 }\n"},
        {"in an array", "v = [{ a = 1 }, { a = 2 }]\n", {"v", "1", "b"}, int64_t{3},
         "v = [{ a = 1 }, { a = 2, b = 3 }]\n"},
        {"CRLF, no final LF", "t = { a = 1 }\r\nu = 2", {"t", "b"}, int64_t{2}, "t = { a = 1, b = 2 }\r\nu = 2"},
    });
}

// Plans that are wrong in the ways these forms invite are refused by the
// proof.
TEST(Verify, RefusesWrongPlansForTheseForms) {
    struct Case {
        std::string content;
        P path;
        Value value;     // set, or none for an unset
        std::string out;  // the wrong plan's result
        // The reason expected inside the refusal, one of the two strings below.
        std::string text;
    };
    // The two ways a proof fails: the planned text is no longer TOML, or it is TOML but its data
    // is not the old data with just the requested change. A row with the wrong one of the two
    // fails, so the tests also show which check caught the plan.
    const std::string invalid = "a módosított tartalom nem érvényes TOML";
    const std::string differs = "a módosítás mást is megváltoztatna";
    const Case cases[] = {
        // The line break after the quotes is not content.
        {"s = \"\"\"x\"\"\"\n", {"s"}, std::string("\ny"), "s = \"\"\"\ny\"\"\"\n", differs},
        // A line-ending backslash trims the white space the text starts with.
        {"s = \"\"\"\\\n  x\"\"\"\n", {"s"}, std::string(" y"), "s = \"\"\"\\\n   y\"\"\"\n", differs},
        // Three quotes end the string.
        {"s = \"\"\"x\"\"\"\n", {"s"}, std::string("a\"\"\"b"), "s = \"\"\"a\"\"\"b\"\"\"\n", invalid},
        // ''' cannot stand in a literal string.
        {"s = '''x'''\n", {"s"}, std::string("a'''b"), "s = '''a'''b'''\n", invalid},
        // A key outside the braces of an inline table.
        {"t = { a = 1 }\n", {"t", "b"}, int64_t{2}, "t = { a = 1 }\nt.b = 2\n", invalid},
        // A new key in the wrong braces.
        {"t = { a = { x = 1 } }\n", {"t", "b"}, int64_t{2}, "t = { a = { x = 1, b = 2 } }\n", differs},
        // A removal that leaves the comma.
        {"t = { a = 1, b = 2 }\n", {"t", "a"}, {}, "t = { , b = 2 }\n", invalid},
        // A removal that takes the neighbour too.
        {"t = { a = 1, b = 2 }\n", {"t", "a"}, {}, "t = {}\n", differs},
        // A dotted key's table that should vanish with its last key.
        {"t = { a.b = 1 }\n", {"t", "a", "b"}, {}, "t = { a = {} }\n", differs},
    };
    for (const Case& c : cases) {
        auto d = parse(c.content);
        ASSERT_TRUE(d.ok()) << c.content;
        const Doc& doc = *d.value();
        // Works out whether a planned text is right by decoding it and comparing it with the old
        // data after the requested change. It captures the row and the parsed document by
        // reference, so it must be used within this pass of the loop.
        auto judge = [&](std::string_view body, int* line) {
            // A value given as {} holds monostate and stands for an unset. The predicate says
            // which emptied tables may remain: it is true for the path t, which has braces of its
            // own, and false for t.a, which a dotted key made. That is why { a = {} } is refused
            // in the last row.
            if (std::holds_alternative<std::monostate>(c.value))
                return decodeAsUnset(body, doc.old, c.path, [](const P& t) { return t.size() == 1; }, line);
            SValue v;
            if (const auto* s = std::get_if<std::string>(&c.value)) {
                v.type = SValue::Str;
                v.s = *s;
            } else {
                // Rows carry only strings and 64-bit integers. A row with another type would make
                // std::get throw, so a new type needs its own branch here.
                v.type = SValue::Int;
                v.i = std::get<int64_t>(c.value);
            }
            return decodeAsSet(body, doc.old, c.path, v, line);
        };
        // The wrong text is handed over as if an edit had planned it, so the proof is tested apart
        // from the code that plans edits. "k" is only a label that comes back in the error text.
        auto proved = prove(doc, c.out, judge, "k");
        ASSERT_FALSE(proved.ok()) << c.out;
        // The whole message is compared, including its ending, which tells the user that the file
        // is left as it was.
        EXPECT_EQ(proved.error().text(), "belső ellenőrzés (k): " + c.text + "; a fájl nem változik") << c.out;
    }
}

}  // namespace
}  // namespace tomlsplice
