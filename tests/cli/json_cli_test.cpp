// The command line end to end on JSON files: file bytes, output and exit codes.
#include <gtest/gtest.h>

#include "cli/cli_support.h"

namespace {

using clitest::brix;
using clitest::errLine;
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::TempDir;

// Runs the brix command on small JSON files and compares its output, its exit code and the
// resulting file bytes with exact expectations. A test writes its input into a TempDir, calls brix
// with the path and arguments, and reads the file back to see what was saved. Many tests send
// several commands to the same file, so their later expectations build on the earlier writes and
// the order of the calls matters. The line numbers in the reports count the lines of the input
// text, so a line added to this sample shifts the numbers expected in several tests.
const std::string sample =
    "{\n"
    "  \"name\": \"demo\",\n"
    "  \"server\": {\n"
    "    \"host\": \"127.0.0.1\",\n"
    "    \"port\": 8080\n"
    "  },\n"
    "  \"db\": {\"port\": 5432, \"ratio\": 1},\n"
    "  \"tags\": [\"a\", \"b\"]\n"
    "}\n";

TEST(JsonCli, ListAndGet) {
    TempDir dir;
    std::string f = dir.write("c.json", sample);
    // A path without a command lists the scalar leaves. The columns fit their widest entry:
    // server.host has 11 characters and two spaces follow it, so name is padded with nine.
    auto list = brix({f});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.out,
              "name         demo       2. sor\n"
              "server.host  127.0.0.1  4. sor\n"
              "server.port  8080       5. sor\n"
              "db.port      5432       7. sor\n"
              "db.ratio     1          7. sor\n"
              "tags.0       a          8. sor\n"
              "tags.1       b          8. sor\n");
    EXPECT_EQ(list.err, "");

    // The upper-case command word has to work like the lower-case one used next.
    auto get = brix({f, "GET", "server.host"});
    EXPECT_EQ(get.code, 0);
    EXPECT_EQ(get.out, "127.0.0.1\n");
    auto section = brix({f, "get", "server"});
    EXPECT_EQ(section.out, "server.host  127.0.0.1  4. sor\nserver.port  8080       5. sor\n");
    // For get an absent key is a failure with exit code 1; unset treats the same situation as
    // success.
    auto missing = brix({f, "get", "server.nope"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, errLine(f + ": nincs ilyen kulcs: server.nope"));
}

TEST(JsonCli, ShortKeys) {
    TempDir dir;
    std::string f = dir.write("c.json", sample);
    auto host = brix({f, "get", "host"});
    EXPECT_EQ(host.code, 0);
    EXPECT_EQ(host.out, "127.0.0.1\n");
    // Both server.port and db.port end in port, so nothing is chosen and the message lists the
    // candidates with their lines.
    auto port = brix({f, "get", "port"});
    EXPECT_EQ(port.code, 1);
    EXPECT_EQ(port.err, errLine(f + ": kétértelmű rövid kulcs: port (2 találat):\n"
                                    "  server.port (5. sor)\n"
                                    "  db.port (7. sor)\n"
                                    "add meg a teljes, pontozott útvonalat"));
    // Leaves inside arrays are no candidates: a new top-level key is made instead.
    auto set = brix({f, "set", "0", "x", "--dry-run"});
    EXPECT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(set.out.rfind("0: új felső szintű kulcs = x (9. sor) – próba, nem írtam ki\n", 0), 0u) << set.out;
}

TEST(JsonCli, SetReportsAndWritesWithBackup) {
    TempDir dir;
    std::string f = dir.write("c.json", sample);
    auto r = brix({f, "set", "port=9090"});
    EXPECT_EQ(r.code, 1);  // ambiguous
    // The refused command before this one must not have saved anything, or the backup compared
    // below would differ from the sample.
    r = brix({f, "set", "server.port", "9090"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "server.port: 8080 → 9090 (5. sor)\n");
    std::string want = sample;
    want.replace(want.find("8080"), 4, "9090");
    EXPECT_EQ(readFile(f), want);
    EXPECT_EQ(readFile(f + ".bak"), sample);

    // The same value again: no change, nothing written, no new backup.
    testsupport::runProcess("/bin/rm", {f + ".bak"});
    // The backup of the first save has just been deleted, so finding none afterwards proves that
    // this run did not make one.
    r = brix({f, "set", "server.port", "9090"});
    EXPECT_EQ(r.out, "server.port: nincs változás (5. sor)\n");
    EXPECT_FALSE(fileExists(f + ".bak"));
}

TEST(JsonCli, TypeNotes) {
    TempDir dir;
    std::string f = dir.write("c.json", sample);
    // Going from 1 to 1.5 stays within numbers and gets no type note in JSON; 8080 becoming 80a
    // turns a number into text and is reported.
    auto r = brix({f, "set", "db.ratio", "1.5", "--no-backup"});
    EXPECT_EQ(r.out, "db.ratio: 1 → 1.5 (7. sor)\n") << r.err;
    r = brix({f, "set", "server.port", "80a", "--no-backup"});
    EXPECT_EQ(r.out, "server.port: 8080 → 80a (5. sor), típus: !!int → !!str\n") << r.err;
    EXPECT_NE(readFile(f).find("\"port\": \"80a\""), std::string::npos);
    EXPECT_FALSE(fileExists(f + ".bak"));
}

TEST(JsonCli, DryRunShowsDiffAndWritesNothing) {
    TempDir dir;
    std::string f = dir.write("c.json", sample);
    // The argument holds a real tab character. The report and the diff must both show it escaped,
    // so that it cannot break up the output line.
    auto r = brix({f, "set", "server.host", "a\tb", "--dry-run"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "server.host: 127.0.0.1 → \"a\\tb\" (4. sor) – próba, nem írtam ki\n"
              "-4:     \"host\": \"127.0.0.1\",\n"
              "+4:     \"host\": \"a\\tb\",\n");
    EXPECT_EQ(readFile(f), sample);
    EXPECT_FALSE(fileExists(f + ".bak"));
}

TEST(JsonCli, NewKeysAndCreate) {
    TempDir dir;
    std::string f = dir.write("c.json", "{\"a\": 1}");
    // A new key has no old value whose type could be followed, so 10 is stored as a string unless
    // --type says otherwise. The input has no final line break and the result must not gain one.
    auto r = brix({f, "set", "b", "10", "--no-backup"});
    EXPECT_EQ(r.out, "b: új felső szintű kulcs = 10 (1. sor)\n") << r.err;
    EXPECT_EQ(readFile(f), "{\"a\": 1, \"b\": \"10\"}");
    r = brix({f, "set", "c.d", "5", "--type", "int", "--no-backup"});
    EXPECT_EQ(r.out, "c.d: új kulcs = 5 (1. sor)\n") << r.err;
    EXPECT_EQ(readFile(f), "{\"a\": 1, \"b\": \"10\", \"c\": {\"d\": 5}}");

    std::string missing = dir.file("new.json");
    r = brix({missing, "set", "a", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, errLine(missing + ": a fájl nem létezik (új fájl létrehozásához: --create)"));
    EXPECT_FALSE(fileExists(missing));
    r = brix({missing, "append", "a", "1"});
    EXPECT_EQ(r.err, errLine(missing + ": a fájl nem létezik"));
    // There is no earlier content to keep, so no backup appears even though --no-backup is not
    // given. The refused runs before this must not have created the file.
    r = brix({missing, "set", "a.b", "1", "--create"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(readFile(missing), "{\n  \"a\": {\n    \"b\": \"1\"\n  }\n}\n");
    EXPECT_FALSE(fileExists(missing + ".bak"));
    EXPECT_EQ(testsupport::listDir(dir.path()), (std::vector<std::string>{"c.json", "new.json"}));
}

TEST(JsonCli, ListElements) {
    TempDir dir;
    std::string f = dir.write("c.json", "{\"n\": [1, 2], \"s\": []}\n");
    // Each step builds on the last: [1, 2] becomes [1, 2, 3], then x at index 0 gives ["x", 1, 2,
    // 3]. The appended 3 is stored as a number among numbers, while x can only be a string.
    auto r = brix({f, "append", "n", "3", "--no-backup"});
    EXPECT_EQ(r.out, "n: hozzáfűzve: n.2 = 3 (1. sor)\n") << r.err;
    r = brix({f, "insert", "n", "0", "x", "--no-backup"});
    EXPECT_EQ(r.out, "n: beszúrva: n.0 = x (1. sor)\n") << r.err;
    EXPECT_EQ(readFile(f), "{\"n\": [\"x\", 1, 2, 3], \"s\": []}\n");
    r = brix({f, "append", "s", "{\"k\": 1}", "--json", "--no-backup"});
    EXPECT_EQ(r.out, "s: hozzáfűzve: s.0 (1. sor)\n") << r.err;
    // The array has four elements by now, so 0 to 4 are accepted, 4 meaning the place after the
    // last element, and 9 is refused.
    r = brix({f, "insert", "n", "9", "v"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("a tömb 4 elemű, a beszúrási index 0 és 4 között lehet"), std::string::npos) << r.err;
}

TEST(JsonCli, UnsetAndJsonLiterals) {
    TempDir dir;
    std::string f = dir.write("c.json", "{\"a\": 1, \"b\": {\"c\": 2}}");
    auto r = brix({f, "unset", "x"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "x: nincs ilyen kulcs, nincs mit törölni\n");
    r = brix({f, "set", "b", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("szekció (objektum)"), std::string::npos) << r.err;
    // A plain value may not overwrite the object, as the refusal above shows, but a JSON literal
    // may replace it whole. The report then gives no old and new value.
    r = brix({f, "set", "b", "[1, 2]", "--json", "--no-backup"});
    EXPECT_EQ(r.out, "b: megváltozott (1. sor)\n") << r.err;
    // Here b is an array, and JSON allows removing it whole. The comma before it must go too, or
    // the rest would not be valid JSON.
    r = brix({f, "unset", "b", "--no-backup"});
    EXPECT_EQ(r.out, "b: törölve (1. sor)\n") << r.err;
    EXPECT_EQ(readFile(f), "{\"a\": 1}");
    // The lone brace is an incomplete literal. The message names the key instead of the file
    // because the argument is at fault.
    r = brix({f, "set", "a", "{", "--json"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, errLine("a: az érték nem érvényes JSON-literál (--json)"));
}

TEST(Cli, CallMistakesOfTheEditCoreAreUsageErrors) {
    TempDir dir;
    std::string toml = dir.write("c.toml", "a = 1\nl = [1]\n");
    std::string ini = dir.write("c.ini", "[s]\na=1\n");
    struct Case {
        std::vector<std::string> args;
        std::string firstLine;
    };
    const Case cases[] = {
        {{toml, "set", "a", "2", "--json"}, toml + ": a JSON-literál (--json) a set-nél csak JSON-fájlban használható (az append és az insert mellett YAML-ben is)"},
        {{ini, "set", "s.a", "2", "--type", "int"}, ini + ": az INI-ben nincs típus, minden érték szöveg (a --type / type itt nem adható meg)"},
        {{toml, "append", "l", "2"}, toml + ": az append és az insert ebben a formátumban nem használható"},
        {{ini, "insert", "s.a", "0", "2"}, ini + ": az append és az insert ebben a formátumban nem használható"},
    };
    for (const auto& c : cases) {
        // These mistakes exit with 2, while a refused edit exits with 1. Only the first line and
        // the closing help line are compared, so a hint may stand between them.
        auto r = brix(c.args);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_EQ(r.err.rfind("brix: " + c.firstLine + "\n", 0), 0u) << r.err;
        const std::string help = "Súgó: brix help\n";
        // The assertion stops the test before the subtraction below, which is unsigned and would
        // wrap around to a huge position if the output were shorter than the help line.
        ASSERT_GE(r.err.size(), help.size());
        EXPECT_EQ(r.err.substr(r.err.size() - help.size()), help);
    }
    EXPECT_EQ(readFile(toml), "a = 1\nl = [1]\n");
}

TEST(JsonCli, RefusesJsonc) {
    TempDir dir;
    std::string content = "{\n  // comment\n  \"a\": 1\n}\n";
    std::string f = dir.write("c.json", content);
    // The edit itself would be valid, so the comment in the file is the only ground for refusing
    // it.
    auto r = brix({f, "set", "a", "2"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("JSONC nem támogatott"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(f), content);
}

}  // namespace
