// The command line end to end on TOML files: file bytes, output and exit codes.
#include <gtest/gtest.h>

#include "cli/cli_support.h"

namespace {

using clitest::brix;
using clitest::concat;
using clitest::errLine;
using clitest::replaced;
using testsupport::fileExists;
using testsupport::listDir;
using testsupport::readFile;
using testsupport::TempDir;

// Checks the brix command on TOML files by comparing output, exit codes and whole file contents.
// Most tests walk a table of cases: each case gives the arguments, the expected report and the
// expected text, the latter often built by replacing one fragment of this sample. Because the
// entire file is compared, any change to comments, spacing or quoting outside the edited spot
// fails the test. Cases that write start from a fresh directory, whereas cases that must not write
// can share one file and check it at the end. The numbers beside the lines are the ones the
// reports must show, so inserting a line here means updating expectations throughout.
const std::string sample =
    "# app settings\n"                  // 1
    "title = \"demo\"\n"                // 2
    "ratio = 2.5\n"                     // 3
    "count = 0xFF\n"                    // 4
    "big = 1_000\n"                     // 5
    "name = 'lit'\n"                    // 6
    "when = 1979-05-27T07:32:00Z\n"     // 7
    "doc = \"\"\"multi\"\"\"\n"         // 8
    "ports = [80, 443]\n"               // 9
    "inline = {a = 1, b = \"x\"}\n"     // 10
    "\n"                                // 11
    "[server]\n"                        // 12
    "host = \"127.0.0.1\"\n"            // 13
    "port = 8080  # main port\n"        // 14
    "\n"                                // 15
    "[[srv]]\n"                         // 16
    "name = \"a\"\n"                    // 17
    "\n"                                // 18
    "[[srv]]\n"                         // 19
    "name = \"b\"\n";                   // 20

// The hint that follows a refusal to write a table or an array.
const std::string notScalarHint =
    "\n(csak egyetlen érték írható vagy törölhető; egy szekció vagy lista alatti leveleket a get listázza, a "
    "listaelemet indexszel kell címezni, pl. lista.0)";

TEST(TomlCli, ListAndGet) {
    TempDir dir;
    std::string f = dir.write("c.toml", sample);
    auto list = brix({f});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.err, "");
    // Values appear as spelled in the file, so 0xFF and 1_000 are not normalized, but string
    // quotes are dropped. Elements of an array of tables get an index in their path: the second
    // [[srv]] block becomes srv.1.
    EXPECT_EQ(list.out,
              "title        demo                  2. sor\n"
              "ratio        2.5                   3. sor\n"
              "count        0xFF                  4. sor\n"
              "big          1_000                 5. sor\n"
              "name         lit                   6. sor\n"
              "when         1979-05-27T07:32:00Z  7. sor\n"
              "doc          multi                 8. sor\n"
              "ports.0      80                    9. sor\n"
              "ports.1      443                   9. sor\n"
              "inline.a     1                     10. sor\n"
              "inline.b     x                     10. sor\n"
              "server.host  127.0.0.1             13. sor\n"
              "server.port  8080                  14. sor\n"
              "srv.0.name   a                     17. sor\n"
              "srv.1.name   b                     20. sor\n");

    struct Case {
        std::string key, out;
    };
    const Case cases[] = {
        {"title", "demo\n"},
        {"when", "1979-05-27T07:32:00Z\n"},
        {"count", "0xFF\n"},
        {"port", "8080\n"},  // short key
        {"srv.1.name", "b\n"},
        {"server", "server.host  127.0.0.1  13. sor\nserver.port  8080       14. sor\n"},
        {"srv.0", "srv.0.name  a  17. sor\n"},
        {"srv", "srv.0.name  a  17. sor\nsrv.1.name  b  20. sor\n"},
        {"inline", "inline.a  1  10. sor\ninline.b  x  10. sor\n"},
    };
    for (const auto& c : cases) {
        auto r = brix({f, "get", c.key});
        EXPECT_EQ(r.code, 0) << c.key << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.key;
    }
    // The top-level key wins over srv.N.name; leaves inside arrays of tables are no candidates anyway.
    EXPECT_EQ(brix({f, "get", "name"}).out, "lit\n");
    // Nothing may reach standard output when the key is absent, so a script capturing the value
    // cannot mistake the message for it.
    auto missing = brix({f, "get", "server.nope"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, errLine(f + ": nincs ilyen kulcs: server.nope"));
    EXPECT_EQ(readFile(f), sample);
}

TEST(TomlCli, NoLeaves) {
    TempDir dir;
    std::string f = dir.write("e.toml", "# only a comment\n[t]\n");
    // A file without leaves is still a success, and the notice goes to standard output, not to the
    // error stream.
    auto r = brix({f, "list"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "(a fájlban nincs skalár érték)\n");
    // An empty table prints nothing at all.
    r = brix({f, "get", "t"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(TomlCli, SetExistingKeepsTypeAndQuoting) {
    struct Case {
        std::vector<std::string> args;
        // The fragment from is cut out of the sample and to stands in its place in the expected
        // file. A fragment therefore has to be long enough to hit the intended line.
        std::string report, from, to;
    };
    // The old value guides how the new one is written. A float stays a float, so 2 becomes 2.0,
    // and text that is no number turns the value into a string with a type note. Single quotes are
    // kept for y, but it's contains one, which a literal string cannot hold, so it gets double
    // quotes. In the triple-quoted string the line break is written as it is, though the report
    // shows it as \n. Comments after the value stay, as on the port line.
    const Case cases[] = {
        {{"ratio", "2"}, "ratio: 2.5 → 2.0 (3. sor)", "ratio = 2.5", "ratio = 2.0"},
        {{"ratio", "1e6"}, "ratio: 2.5 → 1e+06 (3. sor)", "ratio = 2.5", "ratio = 1e+06"},
        {{"ratio", "x"}, "ratio: 2.5 → x (3. sor), típus: !!float → !!str", "ratio = 2.5", "ratio = \"x\""},
        {{"count", "16"}, "count: 0xFF → 16 (4. sor)", "count = 0xFF", "count = 16"},
        {{"count", "9223372036854775807"}, "count: 0xFF → 9223372036854775807 (4. sor)", "count = 0xFF",
         "count = 9223372036854775807"},
        {{"big", "2000"}, "big: 1_000 → 2000 (5. sor)", "big = 1_000", "big = 2000"},
        {{"name", "y"}, "name: lit → y (6. sor)", "name = 'lit'", "name = 'y'"},
        {{"name", "it's"}, "name: lit → it's (6. sor)", "name = 'lit'", "name = \"it's\""},
        {{"title", "say \"hi\""}, "title: demo → say \"hi\" (2. sor)", "title = \"demo\"",
         "title = \"say \\\"hi\\\"\""},
        {{"title", "a\tb"}, "title: demo → \"a\\tb\" (2. sor)", "title = \"demo\"", "title = \"a\\tb\""},
        {{"title=ő"}, "title: demo → ő (2. sor)", "title = \"demo\"", "title = \"ő\""},
        {{"server.port", "9090"}, "server.port: 8080 → 9090 (14. sor)", "port = 8080  # main port",
         "port = 9090  # main port"},
        {{"server.port", "x"}, "server.port: 8080 → x (14. sor), típus: !!int → !!str", "port = 8080  # main port",
         "port = \"x\"  # main port"},
        {{"server.port", "1.5", "--type", "float"}, "server.port: 8080 → 1.5 (14. sor), típus: !!int → !!float",
         "port = 8080  # main port", "port = 1.5  # main port"},
        {{"host", "h"}, "server.host: 127.0.0.1 → h (13. sor)", "host = \"127.0.0.1\"", "host = \"h\""},
        {{"ports.1", "8443"}, "ports.1: 443 → 8443 (9. sor)", "[80, 443]", "[80, 8443]"},
        {{"inline.a", "5"}, "inline.a: 1 → 5 (10. sor)", "{a = 1,", "{a = 5,"},
        {{"inline.b", "y"}, "inline.b: x → y (10. sor)", "b = \"x\"}", "b = \"y\"}"},
        {{"inline.c", "y"}, "inline.c: új kulcs = y (10. sor)", "b = \"x\"}", "b = \"x\", c = \"y\"}"},
        {{"doc", "a\nb"}, "doc: multi → \"a\\nb\" (8. sor)", "doc = \"\"\"multi\"\"\"", "doc = \"\"\"a\nb\"\"\""},
        {{"srv.1.name", "c"}, "srv.1.name: b → c (20. sor)", "name = \"b\"", "name = \"c\""},
    };
    for (const auto& c : cases) {
        // Each case gets its own copy of the sample, so its line numbers and old values do not
        // depend on the cases before it.
        TempDir dir;
        std::string f = dir.write("c.toml", sample);
        // The result is a command such as: file, set, ratio, 2, --no-backup. Without the last
        // argument the check for a missing backup further down would fail.
        auto r = brix(concat({f, "set"}, concat(c.args, {"--no-backup"})));
        EXPECT_EQ(r.code, 0) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.args[0];
        EXPECT_EQ(r.out, c.report + "\n") << c.args[0];
        EXPECT_EQ(readFile(f), replaced(sample, c.from, c.to)) << c.args[0];
        EXPECT_FALSE(fileExists(f + ".bak")) << c.args[0];
    }
}

TEST(TomlCli, SameValueChangesNothing) {
    struct Case {
        std::string key, value, report;
    };
    // Equality is judged by value and not by spelling: 255 equals 0xFF and 2.50 equals 2.5. The
    // old spelling must then stay in the file.
    const Case cases[] = {
        {"count", "255", "count: nincs változás (4. sor)"},
        {"ratio", "2.50", "ratio: nincs változás (3. sor)"},
        {"name", "lit", "name: nincs változás (6. sor)"},
        {"ports.0", "80", "ports.0: nincs változás (9. sor)"},
    };
    // The cases can share one file because none of them may change it. The runs do not pass
    // --no-backup, so the directory listing at the end also shows that no backup was made for an
    // unchanged file.
    TempDir dir;
    std::string f = dir.write("c.toml", sample);
    for (const auto& c : cases) {
        auto r = brix({f, "set", c.key, c.value});
        EXPECT_EQ(r.code, 0) << c.key << ": " << r.err;
        EXPECT_EQ(r.out, c.report + "\n");
    }
    EXPECT_EQ(readFile(f), sample);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"c.toml"});
}

TEST(TomlCli, NewKeys) {
    struct Case {
        // The starting content varies from case to case, since the place of a new key depends on
        // the blocks, alignment and final line break already there.
        std::string file;
        std::vector<std::string> args;
        std::string report, want;
    };
    // The last block of the sample, repeated with a line added where a key must land at its end.
    const std::string tail = "[[srv]]\nname = \"b\"\n";
    // Reports give the line of the new key in the finished file. The sample has 20 lines, so a new
    // table puts a blank line at 21, its header at 22 and the key at 23. Without --type the value
    // becomes a string, which is why 30 is quoted in the first case and bare in the second. In the
    // case with the accented key, the quoted name has 4 characters but 5 bytes; its equals sign
    // follows 6 characters, so xy needs four spaces.
    const Case cases[] = {
        // A new key of a header table goes right after its last key, before the blank line.
        {sample, {"server.timeout", "30"}, "server.timeout: új kulcs = 30 (15. sor)",
         replaced(sample, "port = 8080  # main port\n", "port = 8080  # main port\ntimeout = \"30\"\n")},
        {sample, {"server.timeout", "30", "--type", "int"}, "server.timeout: új kulcs = 30 (15. sor)",
         replaced(sample, "port = 8080  # main port\n", "port = 8080  # main port\ntimeout = 30\n")},
        // A short key that matches nothing is a new top-level key in the first block.
        {sample, {"newkey", "v"}, "newkey: új felső szintű kulcs = v (11. sor)",
         replaced(sample, "b = \"x\"}\n", "b = \"x\"}\nnewkey = \"v\"\n")},
        // A missing table opens a new [table] at the end, after a blank line.
        {sample, {"db.port", "5432", "--type", "int"}, "db.port: új kulcs = 5432 (23. sor)",
         sample + "\n[db]\nport = 5432\n"},
        {sample, {"server.tls.cert", "c"}, "server.tls.cert: új kulcs = c (23. sor)",
         sample + "\n[server.tls]\ncert = \"c\"\n"},
        {sample, {"db.\"a b\".x", "1"}, "db.a b.x: új kulcs = 1 (23. sor)", sample + "\n[db.\"a b\"]\nx = \"1\"\n"},
        // Inside an element of an array of tables the new key stays in the element's block, dotted.
        {sample, {"srv.0.tls.on", "true", "--type", "bool"}, "srv.0.tls.on: új kulcs = true (18. sor)",
         replaced(sample, "name = \"a\"\n", "name = \"a\"\ntls.on = true\n")},
        {sample, {"srv.1.port", "1", "--type", "int"}, "srv.1.port: új kulcs = 1 (21. sor)",
         replaced(sample, tail, tail + "port = 1\n")},
        // Dotted keys continue as dotted keys in their own block.
        {"a.b = 1\nx = 2\n", {"a.c", "2", "--type", "int"}, "a.c: új kulcs = 2 (3. sor)", "a.b = 1\nx = 2\na.c = 2\n"},
        {"a.b = 1\nx = 2\n", {"a.b", "5"}, "a.b: 1 → 5 (1. sor)", "a.b = 5\nx = 2\n"},
        // An implicit parent gets a header of its own at the end.
        {"[p.q]\nx = 1\n", {"p.y", "1"}, "p.y: új kulcs = 1 (5. sor)", "[p.q]\nx = 1\n\n[p]\ny = \"1\"\n"},
        // A file without a final line break keeps ending without one.
        {"x = 1", {"a.b", "true", "--type", "bool"}, "a.b: új kulcs = true (4. sor)", "x = 1\n\n[a]\nb = true"},
        {"x = 1", {"y", "2"}, "y: új felső szintű kulcs = 2 (2. sor)", "x = 1\ny = \"2\""},
        // Aligned keys: the new = stands under the others.
        {"a    = 1\nlong = 2\n", {"xy", "3"}, "xy: új felső szintű kulcs = 3 (3. sor)",
         "a    = 1\nlong = 2\nxy   = \"3\"\n"},
        // Columns count characters, not bytes.
        {"a = 1\n\"né\"  = 2\n", {"xy", "3"}, "xy: új felső szintű kulcs = 3 (3. sor)",
         "a = 1\n\"né\"  = 2\nxy    = \"3\"\n"},
        // Keys that are not bare are quoted.
        {"s = 1\n", {"név", "1"}, "név: új felső szintű kulcs = 1 (2. sor)", "s = 1\n\"név\" = \"1\"\n"},
        // A first block without keys takes the new key at its very start, before the leading comments.
        {"# c\n\n[t]\nx = 1\n", {"top", "v"}, "top: új felső szintű kulcs = v (1. sor)",
         "top = \"v\"\n# c\n\n[t]\nx = 1\n"},
        {"", {"k", "v"}, "k: új felső szintű kulcs = v (1. sor)", "k = \"v\"\n"},
    };
    for (const auto& c : cases) {
        // A new directory per case keeps a key added by one case from becoming an existing key in
        // another.
        TempDir dir;
        std::string f = dir.write("c.toml", c.file);
        auto r = brix(concat({f, "set"}, concat(c.args, {"--no-backup"})));
        EXPECT_EQ(r.code, 0) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.out, c.report + "\n") << c.args[0];
        // Comparing the full text also catches a stray blank line or a lost or added final line
        // break, which the report would not reveal.
        EXPECT_EQ(readFile(f), c.want) << c.args[0];
    }
}

TEST(TomlCli, RefusedWritesLeaveTheFileAlone) {
    struct Case {
        std::vector<std::string> args;
        std::string msg;  // after "<file>: "
    };
    // A refusal about a table or array names the line where it starts. The index cases ask for one
    // past the end: srv and ports have two elements each, so 2 does not exist and set does not
    // create it. The integer 18446744073709551615 is 2^64 - 1, above the signed 64-bit maximum of
    // 9223372036854775807, which the test of existing values accepts.
    const Case cases[] = {
        {{"set", "when", "2000-01-01"}, "nem támogatott TOML-forma: when (7. sor): dátum/idő érték nem írható"},
        {{"set", "server", "x"},
         "az útvonal nem skalár levélre mutat: server (12. sor): szekció (objektum)" + notScalarHint},
        {{"set", "ports", "x"}, "az útvonal nem skalár levélre mutat: ports (9. sor): lista (tömb)" + notScalarHint},
        {{"set", "srv.2.name", "x"},
         "az útvonal nem skalár levélre mutat: srv.2 (16. sor): nincs ilyen indexű elem; tömbelemet a tomlsplice "
         "nem hoz létre" +
             notScalarHint},
        {{"set", "ports.2", "1"},
         "az útvonal nem skalár levélre mutat: ports.2 (9. sor): nincs ilyen indexű elem; tömbelemet a tomlsplice "
         "nem hoz létre" +
             notScalarHint},
        {{"set", "count", "18446744073709551615", "--type", "int"},
         "az érték nem ábrázolható a fájlban: count: a TOML egész 64 bites előjeles, ez a szám nem fér el benne"},
        {{"unset", "ports.0"}, "nem támogatott TOML-forma: ports.0 (9. sor): tömbelem nem törölhető (a tömb a felhasználóé)"},
        {{"unset", "server"},
         "az útvonal nem skalár levélre mutat: server (12. sor): tábla; csak skalár levél törölhető" + notScalarHint},
        {{"unset", "srv"},
         "az útvonal nem skalár levélre mutat: srv (16. sor): tömb; csak skalár levél törölhető" + notScalarHint},
    };
    // The refused commands run one after another on the same file, so the comparison after the
    // loop covers all of them at once.
    TempDir dir;
    std::string f = dir.write("c.toml", sample);
    for (const auto& c : cases) {
        auto r = brix(concat({f}, c.args));
        EXPECT_EQ(r.code, 1) << c.args[1];
        EXPECT_EQ(r.out, "") << c.args[1];
        EXPECT_EQ(r.err, errLine(f + ": " + c.msg)) << c.args[1];
    }
    // Typing errors name the key, not the file.
    auto r = brix({f, "set", "ratio", "0x10", "--type", "float"});
    // In TOML 0x10 is an integer form, not a float, so asking for a float is an error of the
    // argument and exits with 1.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, errLine("ratio: az érték nem szám (--type float)"));

    // Even a backup would be wrong after a refusal, so the directory must hold nothing but the
    // original file.
    EXPECT_EQ(readFile(f), sample);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"c.toml"});
}

TEST(TomlCli, MultiLineStringsAndInlineTables) {
    TempDir dir;
    std::string f = dir.write("c.toml", "note = '''\nold'''\nt = { a = 1, b = 2 }\n");
    auto r = brix({f, "set", "note", "it'''s", "--no-backup"});
    EXPECT_EQ(r.code, 0) << r.err;
    // A literal string cannot hold ''': the report says that the form changed.
    EXPECT_EQ(r.out, "note: old → it'''s (1. sor), forma: '''…''' → \"\"\"…\"\"\"\n");
    // Removing the first key must take its comma along but leave the spaces inside the braces. The
    // expected file also keeps the line break after the opening quotes from the rewrite before.
    r = brix({f, "unset", "t.a", "--no-backup"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "t.a: törölve (3. sor)\n");
    EXPECT_EQ(readFile(f), "note = \"\"\"\nit'''s\"\"\"\nt = { b = 2 }\n");
}

TEST(TomlCli, ListElementsAreUsageErrors) {
    TempDir dir;
    std::string f = dir.write("c.toml", sample);
    const std::string hint =
        "a TOML-ban a tömbnek három, egymástól eltérő alakja van – egysoros (ports = [1, 2]), többsoros, és a "
        "táblák tömbje ([[x]], ami külön blokk, saját fejléccel) –, ezek stílusát külön-külön kellene követni; a "
        "brix ezért TOML-ban nem hoz létre tömbelemet (a meglévő tömbelem értéke indexszel írható: ports.1)";
    // The command is impossible for the format as a whole, so it counts as a usage error with exit
    // code 2, not as a refused edit with 1. The hint explains why and names the indexed form that
    // does work.
    auto r = brix({f, "append", "ports", "8080"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, errLine(f + ": az append és az insert ebben a formátumban nem használható\n(" + hint + ")", true));
    // Index 0 would be valid for this array, so the refusal depends on the format and not on the
    // position.
    r = brix({f, "insert", "ports", "0", "8080"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(readFile(f), sample);
}

TEST(TomlCli, UnreadableFilesAreRefused) {
    struct Case {
        std::string name, content, msg;
    };
    // The UTF-16 texts contain zero bytes, so their length is passed explicitly; a plain C string
    // would end at the first one. In the first, 14 bytes are a two-byte mark and six two-byte
    // characters. The literals are split because a hex escape would swallow a following a, and \0
    // followed by 1 would be read as a single octal escape. Duplicates name both lines, and a
    // nested key is given with its full path.
    const Case cases[] = {
        {"utf16", std::string("\xFF\xFE" "a\0 \0=\0 \0" "1\0\n\0", 14),
         "nem támogatott TOML-forma: a fájl UTF-16 kódolású; mentsd UTF-8-ként"},
        {"utf16be", std::string("\xFE\xFF\0a\0 \0=\0 \0" "1", 11),
         "nem támogatott TOML-forma: a fájl UTF-16 kódolású; mentsd UTF-8-ként"},
        {"dupkey", "a = 1\nb = 2\na = 3\n", "duplikált kulcs: a kétszer szerepel (1. és 3. sor)"},
        {"dupnested", "[t]\nx = 1\n\n[u]\n[t.s]\nk = 1\nk = 2\n", "duplikált kulcs: t.s.k kétszer szerepel (6. és 7. sor)"},
        {"duptable", "[t]\nx = 1\n\n[t]\ny = 2\n", "duplikált kulcs: a(z) [t] tábla kétszer szerepel (1. és 4. sor)"},
        {"syntax", "a = 1\nb = 2\nc = \n", "hibás TOML (3. sor)"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string f = dir.write("c.toml", c.content);
        // Reading, setting and removing must fail with the same message, since a file that cannot
        // be parsed reliably must not be edited either. The first element spells out its type
        // because the loop cannot deduce one from the bare brace lists after it.
        for (auto args : {std::vector<std::string>{f}, {f, "get", "a"}, {f, "set", "a", "2"}, {f, "unset", "a"}}) {
            auto r = brix(args);
            EXPECT_EQ(r.code, 1) << c.name;
            EXPECT_EQ(r.out, "") << c.name;
            EXPECT_EQ(r.err, errLine(f + ": " + c.msg)) << c.name << " " << args.size();
        }
        EXPECT_EQ(readFile(f), c.content) << c.name;
        // Neither a backup nor any other file may be left beside the refused one.
        EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"c.toml"}) << c.name;
    }
}

TEST(TomlCli, Unset) {
    struct Case {
        std::string name, file, key, report, want;
    };
    // A comment on the key's own line goes with the key, but one on a line of its own keeps the
    // block alive. Emptying the first [[srv]] block leaves its header in place; without it the
    // second element would move from index 1 to 0. Where the last line had no line break, the line
    // before it must lose its own, so the file still ends without one.
    const Case cases[] = {
        // A header left empty and uncommented goes with its key, and so do the blank lines before the last block.
        {"last block", "a = 1\n\n[t]\nx = 1\n", "t.x", "t.x: törölve (4. sor)", "a = 1\n"},
        {"inner block", "[t]\nx = 1\n\n[u]\ny = 2\n", "t.x", "t.x: törölve (2. sor)", "[u]\ny = 2\n"},
        {"commented block", "a = 1\n\n[t]\n# keep\nx = 1\n", "t.x", "t.x: törölve (5. sor)", "a = 1\n\n[t]\n# keep\n"},
        {"other keys", sample, "server.port", "server.port: törölve (14. sor)",
         replaced(sample, "port = 8080  # main port\n", "")},
        {"short key", sample, "host", "server.host: törölve (13. sor)", replaced(sample, "host = \"127.0.0.1\"\n", "")},
        {"element", sample, "srv.0.name", "srv.0.name: törölve (17. sor)", replaced(sample, "name = \"a\"\n", "")},
        {"dotted", "a.b = 1\nc = 2\n", "a.b", "a.b: törölve (1. sor)", "c = 2\n"},
        {"no final LF", "a = 1\nb = 2", "b", "b: törölve (2. sor)", "a = 1"},
        {"no final LF, header", "a = 1\n\n[t]\nx = 1", "t.x", "t.x: törölve (4. sor)", "a = 1"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string f = dir.write("c.toml", c.file);
        // No --no-backup here, so each removal also has to leave the full previous content in the
        // .bak file.
        auto r = brix({f, "unset", c.key});
        EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.report + "\n") << c.name;
        EXPECT_EQ(readFile(f), c.want) << c.name;
        EXPECT_EQ(readFile(f + ".bak"), c.file) << c.name;
    }

    TempDir dir;
    std::string f = dir.write("c.toml", sample);
    // Removing something absent succeeds, so the command can be repeated without harm. This covers
    // an index past the end as well: srv.5.name is simply not there, whereas set refuses such a
    // path.
    for (const char* key : {"nope", "server.nope", "a.b.c", "srv.5.name"}) {
        auto r = brix({f, "unset", key});
        EXPECT_EQ(r.code, 0) << key << ": " << r.err;
        EXPECT_EQ(r.out, std::string(key) + ": nincs ilyen kulcs, nincs mit törölni\n");
    }
    EXPECT_EQ(readFile(f), sample);
    // A removal that finds nothing must not create a backup either.
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"c.toml"});
}

TEST(TomlCli, DryRunShowsDiffAndWritesNothing) {
    TempDir dir;
    std::string f = dir.write("c.toml", sample);
    auto r = brix({f, "set", "server.port", "9090", "--dry-run"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "server.port: 8080 → 9090 (14. sor) – próba, nem írtam ki\n"
              "-14: port = 8080  # main port\n"
              "+14: port = 9090  # main port\n");
    // An insertion gives only plus lines, numbered as in the file that would result: 21 for the
    // blank line, 22 for the header and 23 for the key.
    r = brix({f, "set", "db.port", "5432", "--type", "int", "--dry-run"});
    EXPECT_EQ(r.out,
              "db.port: új kulcs = 5432 (23. sor) – próba, nem írtam ki\n"
              "+21: \n"
              "+22: [db]\n"
              "+23: port = 5432\n");
    // With the same value there is no diff to show, yet the line still carries the dry-run note.
    r = brix({f, "set", "count", "255", "--dry-run"});
    EXPECT_EQ(r.out, "count: nincs változás (4. sor) – próba, nem írtam ki\n");
    EXPECT_EQ(readFile(f), sample);

    std::string g = dir.write("t.toml", "a = 1\n\n[t]\nx = 1\n");
    // The option stands before the command word here and must work the same. Removing the only key
    // takes its header and the blank line above it, so the diff lists three lines with their old
    // numbers.
    r = brix({g, "--dry-run", "unset", "t.x"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "t.x: törölve (4. sor) – próba, nem írtam ki\n"
              "-2: \n"
              "-3: [t]\n"
              "-4: x = 1\n");
    EXPECT_EQ(readFile(g), "a = 1\n\n[t]\nx = 1\n");
    EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"c.toml", "t.toml"}));
}

TEST(TomlCli, BackupsAndCreate) {
    TempDir dir;
    std::string f = dir.write("c.toml", sample);
    auto r = brix({f, "set", "server.port", "9090"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Kept as its own text because it is the expected file after the first save and the expected
    // backup after the second.
    std::string once = replaced(sample, "port = 8080", "port = 9090");
    EXPECT_EQ(readFile(f), once);
    EXPECT_EQ(readFile(f + ".bak"), sample);
    // The backup holds the content as read by the latest write.
    r = brix({f, "set", "title", "x"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(readFile(f + ".bak"), once);
    EXPECT_EQ(readFile(f), replaced(once, "title = \"demo\"", "title = \"x\""));

    std::string missing = dir.file("new.toml");
    // A dotted path alone must not create a file. For set the message points to --create; the one
    // for unset below has no such hint, as there would be nothing to remove.
    r = brix({missing, "set", "a.b", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, errLine(missing + ": a fájl nem létezik (új fájl létrehozásához: --create)"));
    EXPECT_FALSE(fileExists(missing));
    r = brix({missing, "unset", "a"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, errLine(missing + ": a fájl nem létezik"));
    r = brix({missing, "set", "a.b", "1", "--type", "int", "--create"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "a.b: új kulcs = 1 (2. sor)\n");
    EXPECT_EQ(readFile(missing), "[a]\nb = 1\n");
    // The exact listing shows that the new file has no backup and that the earlier refused runs
    // left nothing behind.
    EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"c.toml", "c.toml.bak", "new.toml"}));
}

TEST(TomlCli, KeepsByteOrderMarkAndCrlf) {
    const std::string bom = "\xEF\xBB\xBF";
    // The mark at the start and the CRLF line ends have to survive each edit below, and the mark
    // must not count as part of the first line's text.
    const std::string start = bom + "# c\r\n[s]\r\na = 1\r\n";
    TempDir dir;
    std::string f = dir.write("c.toml", start);
    auto list = brix({f});
    EXPECT_EQ(list.out, "s.a  1  3. sor\n") << list.err;

    auto r = brix({f, "set", "s.a", "2"});
    EXPECT_EQ(r.out, "s.a: 1 → 2 (3. sor)\n") << r.err;
    EXPECT_EQ(readFile(f), bom + "# c\r\n[s]\r\na = 2\r\n");
    EXPECT_EQ(readFile(f + ".bak"), start);

    r = brix({f, "set", "s.b", "x", "--no-backup"});
    EXPECT_EQ(r.out, "s.b: új kulcs = x (4. sor)\n") << r.err;
    r = brix({f, "set", "t.k", "v", "--no-backup"});
    EXPECT_EQ(r.out, "t.k: új kulcs = v (7. sor)\n") << r.err;
    const std::string grown = bom + "# c\r\n[s]\r\na = 2\r\nb = \"x\"\r\n\r\n[t]\r\nk = \"v\"\r\n";
    EXPECT_EQ(readFile(f), grown);

    // The diff lines end in a plain line feed: the carriage returns of the file are not carried
    // into the terminal output.
    r = brix({f, "set", "s.b", "y", "--dry-run"});
    EXPECT_EQ(r.out, "s.b: x → y (4. sor) – próba, nem írtam ki\n-4: b = \"x\"\n+4: b = \"y\"\n") << r.err;

    // Removes the last key of [t], so the header and the blank line before it go as well and the
    // file returns to what it was before t.k was added.
    r = brix({f, "unset", "t.k", "--no-backup"});
    EXPECT_EQ(r.out, "t.k: törölve (7. sor)\n") << r.err;
    EXPECT_EQ(readFile(f), bom + "# c\r\n[s]\r\na = 2\r\nb = \"x\"\r\n");
    // Here a is still in [s], so only the line of b disappears and the header stays.
    r = brix({f, "unset", "s.b", "--no-backup"});
    EXPECT_EQ(r.out, "s.b: törölve (4. sor)\n") << r.err;
    EXPECT_EQ(readFile(f), bom + "# c\r\n[s]\r\na = 2\r\n");
}

}  // namespace
