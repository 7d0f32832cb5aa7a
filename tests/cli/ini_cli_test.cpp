// The command line end to end on INI files: file bytes in their own code page, output in UTF-8, exit codes.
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

// Windows-1250 bytes; each line's text in UTF-8 beside it. A hex escape ends its literal so that
// no following letter is read as a hex digit.
const std::string sample =
    "; be\xE1" "ll\xED" "t\xE1" "sok\n"              // 1 ; beállítások
    "[\xC1" "ltal\xE1" "nos]\n"                      // 2 [Általános]
    "N\xE9" "v=Kov\xE1" "cs P\xE9" "ter\n"           // 3 Név=Kovács Péter
    "V\xE1" "ros = Gy\xF5" "r\n"                     // 4 Város = Győr
    "\n"                                             // 5
    "[Net]\n"                                        // 6
    "Host=example.org\n"                             // 7
    "Port=8080\n";                                   // 8

// Appended to the expected errors for a path that names a section or has too many levels. It opens
// with its own line break, so such an error takes two lines before errLine ends it.
const std::string notKeyHint =
    "\n(az INI-ben csak egy szakasz.kulcs írható vagy törölhető, szakasz nem; egy szakasz kulcsait a get listázza)";

// Lists the same bytes under a guessed and a named encoding, then small files that pin down the
// guess and the line parser. Columns are padded by characters, not bytes: Általános.Város is 15
// characters wide, so the 8 of Net.Host are followed by 9 spaces, although the accented name takes
// more bytes in UTF-8.
TEST(IniCli, ListShowsEncodingAndUtf8Text) {
    TempDir dir;
    std::string f = dir.write("c.ini", sample);
    auto list = brix({f});
    EXPECT_EQ(list.code, 0) << list.err;
    // The guess is reported in the first line of the output, not as a warning on stderr.
    EXPECT_EQ(list.err, "");
    EXPECT_EQ(list.out,
              "kódolás: windows-1250\n"
              "Általános.Név    Kovács Péter  3. sor\n"
              "Általános.Város  Győr          4. sor\n"
              "Net.Host         example.org   7. sor\n"
              "Net.Port         8080          8. sor\n");

    // Read as Windows-1252 the same byte 0xF5 is õ.
    auto w1252 = brix({f, "list", "--encoding", "1252"});
    EXPECT_EQ(w1252.code, 0) << w1252.err;
    // The other accented bytes listed (C1, E1 and E9) stand for the same letters in both code
    // pages, so besides the heading only the Győr line differs.
    EXPECT_EQ(w1252.out,
              "kódolás: windows-1252\n"
              "Általános.Név    Kovács Péter  3. sor\n"
              "Általános.Város  Gyõr          4. sor\n"
              "Net.Host         example.org   7. sor\n"
              "Net.Port         8080          8. sor\n");

    struct Case {
        std::string name, content, out;
    };
    const Case others[] = {
        {"ascii", "[s]\nk=v\n", "kódolás: windows-1250\ns.k  v  2. sor\n"},
        {"utf-8", "[s]\nn\xC3\xA9v=\xC3\xA9rt\xC3\xA9k\n", "kódolás: utf-8\ns.név  érték  2. sor\n"},
        {"bom", "\xEF\xBB\xBF[s]\r\nk=v\r\n", "kódolás: utf-8 (BOM-mal)\ns.k  v  2. sor\n"},
        {"empty", "", "kódolás: windows-1250\n(a fájlban nincs skalár érték)\n"},
        // Keys before the first section, quoted values, comments only with ';' at the start, ignored lines.
        {"forms", "top=1\n[s]\n  ; note\n#x=2\nq = \"a b\" \nr='x\neq=a=b;c\n=ignored\n[t]x\nk=\n",
         "kódolás: windows-1250\n"
         "top   1      1. sor\n"
         "s.#x  2      4. sor\n"
         "s.q   a b    5. sor\n"
         "s.r   'x     6. sor\n"
         "s.eq  a=b;c  7. sor\n"
         "t.k          10. sor\n"},
    };
    for (const auto& c : others) {
        std::string g = dir.write(c.name + ".ini", c.content);
        // A file without a command is listed, as with list.
        auto r = brix({g});
        EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.name;
    }
}

// A full path or an unambiguous short key prints the bare value, while the name of a section
// prints its keys as a listing without the encoding line.
TEST(IniCli, GetWithCaseInsensitiveAsciiNames) {
    TempDir dir;
    std::string f = dir.write("c.ini", sample);
    struct Case {
        std::string key, out;
    };
    // A section's listing keeps the line numbers of the file but sizes its columns to the rows
    // shown: Net.Host is followed by 2 spaces here and by 9 in the full list.
    const Case cases[] = {
        {"Net.Port", "8080\n"},
        {"NET.port", "8080\n"},
        {"port", "8080\n"},  // short key, other case
        {"HOST", "example.org\n"},
        {"Általános.név", "Kovács Péter\n"},  // N and n fold
        {"város", "Győr\n"},                  // short key: only the V folds, á stays
        {"net", "Net.Host  example.org  7. sor\nNet.Port  8080         8. sor\n"},
        {"Általános", "Általános.Név    Kovács Péter  3. sor\nÁltalános.Város  Győr          4. sor\n"},
    };
    for (const auto& c : cases) {
        auto r = brix({f, "get", c.key});
        EXPECT_EQ(r.code, 0) << c.key << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.key;
    }
    // Accented letters do not fold: É is not é, Á is not á.
    auto r = brix({f, "get", "Általános.NÉV"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, errLine(f + ": nincs ilyen kulcs: Általános.NÉV"));
    r = brix({f, "get", "általános"});
    EXPECT_EQ(r.code, 1);
    // The hint that a new key needs szakasz.kulcs comes only with a name that has no dot; the
    // dotted paths before and after this one get the plain message.
    EXPECT_EQ(r.err, errLine(f + ": nincs ilyen kulcs: általános; új kulcshoz szakasz.kulcs kell"));
    r = brix({f, "get", "a.b.c"});
    EXPECT_EQ(r.code, 1);
    // For get, a path with too many levels is simply not found; set and unset refuse the same path
    // as one that cannot name a key.
    EXPECT_EQ(r.err, errLine(f + ": nincs ilyen kulcs: a.b.c"));
}

// A set may change only the bytes of the value. Each expected file is therefore the sample with
// one piece replaced, so the spaces around = and the bytes of the other lines have to survive.
TEST(IniCli, SetExistingKeysInTheFilesCodePage) {
    struct Case {
        std::vector<std::string> args;
        std::string report, from, to;
    };
    // The report repeats a full path as it was typed (Általános.név, though the file has Név) but
    // expands a short key to the file's spelling (port becomes Net.Port). The single argument
    // "Net.Host=" carries both the key and an empty value. In Windows-1250 ő and € take one byte
    // each, F5 and 80.
    const Case cases[] = {
        {{"Net.Port", "9090"}, "Net.Port: 8080 → 9090 (8. sor)", "Port=8080", "Port=9090"},
        {{"port", "9090"}, "Net.Port: 8080 → 9090 (8. sor)", "Port=8080", "Port=9090"},
        {{"Általános.Város", "Pécs"}, "Általános.Város: Győr → Pécs (4. sor)", "ros = Gy\xF5" "r\n",
         "ros = P\xE9" "cs\n"},
        {{"Általános.név", "Kiss Ödön"}, "Általános.név: Kovács Péter → Kiss Ödön (3. sor)",
         "v=Kov\xE1" "cs P\xE9" "ter\n", "v=Kiss \xD6" "d\xF6" "n\n"},
        {{"Net.Host", "ő€"}, "Net.Host: example.org → ő€ (7. sor)", "Host=example.org", "Host=\xF5\x80"},
        {{"Net.Host", "a;b=c"}, "Net.Host: example.org → a;b=c (7. sor)", "Host=example.org", "Host=a;b=c"},
        {{"Net.Host="}, "Net.Host: example.org →  (7. sor)", "Host=example.org", "Host="},
        // The code page named on the command line decides: ñ is 0xF1 in Windows-1252.
        {{"Net.Host", "ñ", "--encoding", "1252"}, "Net.Host: example.org → ñ (7. sor)", "Host=example.org",
         "Host=\xF1"},
    };
    for (const auto& c : cases) {
        // A fresh directory for each case, so that a .bak left by an earlier one cannot satisfy
        // the backup check.
        TempDir dir;
        std::string f = dir.write("c.ini", sample);
        auto r = brix(concat({f, "set"}, c.args));
        EXPECT_EQ(r.code, 0) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.args[0];
        EXPECT_EQ(r.out, c.report + "\n") << c.args[0];
        EXPECT_EQ(readFile(f), replaced(sample, c.from, c.to)) << c.args[0];
        EXPECT_EQ(readFile(f + ".bak"), sample) << c.args[0];
    }

    // Quoted values keep their quotes; new text may then start with a space.
    TempDir dir;
    std::string f = dir.write("q.ini", "[s]\nk = \"old\"\n");
    auto r = brix({f, "set", "s.k", " new", "--no-backup"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The report shows values without their quotes. Of the two spaces after the arrow one belongs
    // to the report and one to the new value.
    EXPECT_EQ(r.out, "s.k: old →  new (2. sor)\n");
    EXPECT_EQ(readFile(f), "[s]\nk = \" new\"\n");

    // The same value again: nothing written, no backup.
    std::string g = dir.write("c.ini", sample);
    r = brix({g, "set", "net.port", "8080"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "net.port: nincs változás (8. sor)\n");
    EXPECT_EQ(readFile(g), sample);
    EXPECT_FALSE(fileExists(g + ".bak"));
}

// A new key goes below the last key of its section, or right below the header when there is none.
// A new section goes to the end of the file after a blank line, which is added only if the file
// does not already end with one. The reported line is that of the key itself: the sample has 8
// lines, so the blank line is 9, [Új] is 10 and Kulcs is 11.
TEST(IniCli, NewKeysAndSections) {
    struct Case {
        std::string name, file;
        std::vector<std::string> args;
        std::string report, want;
    };
    // Layout is copied from the neighbouring key: "    x = 1" leads to "    y = 2", and even the
    // empty "x =" gives "y = 2"; a section without keys gets plain k=v. The line break follows the
    // line above, so a key added below an LF line gets LF even if the rest of the file has CR LF.
    // A file without a final line break gets one between the old and new text and still ends
    // without one. In "accented name", net matches [Net], so no second section appears.
    const Case cases[] = {
        // After the last key of the section, in its spacing, before the blank line.
        {"spaced", sample, {"Általános.Kor", "42"}, "Általános.Kor: új kulcs = 42 (5. sor)",
         replaced(sample, "ros = Gy\xF5" "r\n", "ros = Gy\xF5" "r\nKor = 42\n")},
        {"accented name", sample, {"net.Időzítés", "30"}, "net.Időzítés: új kulcs = 30 (9. sor)",
         sample + "Id\xF5" "z\xED" "t\xE9" "s=30\n"},
        {"new section", sample, {"Új.Kulcs", "érték"}, "Új.Kulcs: új kulcs = érték (11. sor)",
         sample + "\n[\xDA" "j]\nKulcs=\xE9" "rt\xE9" "k\n"},
        {"before comment", "[a]\nx=1\n; c\n\n[b]\n", {"a.y", "2"}, "a.y: új kulcs = 2 (3. sor)",
         "[a]\nx=1\ny=2\n; c\n\n[b]\n"},
        {"indented", "[a]\n    x = 1\n", {"a.y", "2"}, "a.y: új kulcs = 2 (3. sor)", "[a]\n    x = 1\n    y = 2\n"},
        {"empty value", "[a]\nx =\n", {"a.y", "2"}, "a.y: új kulcs = 2 (3. sor)", "[a]\nx =\ny = 2\n"},
        {"no keys", "[s]\n[t]\nx=1\n", {"s.k", "v"}, "s.k: új kulcs = v (2. sor)", "[s]\nk=v\n[t]\nx=1\n"},
        {"no final LF", "[s]\nk=v", {"s.n", "x"}, "s.n: új kulcs = x (3. sor)", "[s]\nk=v\nn=x"},
        {"no final LF, section", "[s]\nk=v", {"t.a", "b"}, "t.a: új kulcs = b (5. sor)", "[s]\nk=v\n\n[t]\na=b"},
        {"after blank line", "[s]\nk=v\n\n", {"t.a", "b"}, "t.a: új kulcs = b (5. sor)", "[s]\nk=v\n\n[t]\na=b\n"},
        {"empty file", "", {"s.k", "v"}, "s.k: új kulcs = v (2. sor)", "[s]\r\nk=v\r\n"},
        {"crlf", "[s]\r\nk=v\r\n", {"s.n", "x"}, "s.n: új kulcs = x (3. sor)", "[s]\r\nk=v\r\nn=x\r\n"},
        {"crlf, section", "[s]\r\nk=v\r\n", {"t.a", "b"}, "t.a: új kulcs = b (5. sor)",
         "[s]\r\nk=v\r\n\r\n[t]\r\na=b\r\n"},
        {"lf anchor in crlf", "[s]\r\nk=v\n[t]\r\n", {"s.n", "x"}, "s.n: új kulcs = x (3. sor)",
         "[s]\r\nk=v\nn=x\n[t]\r\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string f = dir.write("c.ini", c.file);
        auto r = brix(concat({f, "set"}, concat(c.args, {"--no-backup"})));
        EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.report + "\n") << c.name;
        EXPECT_EQ(readFile(f), c.want) << c.name;
    }
}

// All cases share one file and run without --no-backup, so the two checks after the loop are
// enough: a refused command that wrote anything would show up as changed bytes or as an extra
// .bak.
TEST(IniCli, RefusedWritesLeaveTheFileAlone) {
    // args starts with the command, so args[1], the path, labels a failing case.
    struct Case {
        std::vector<std::string> args;
        std::string err;  // after "brix: <file>: "
    };
    const std::string notRep = "az érték nem ábrázolható: ";
    const Case cases[] = {
        {{"set", "Net.Host", "Gő中"},
         notRep + "Net.Host: olyan karaktert tartalmaz, ami a fájl kódolásában (1250) nem írható le"},
        {{"set", "Net.Host", "ñ"}, notRep + "Net.Host: olyan karaktert tartalmaz, ami a fájl kódolásában (1250) nem írható le"},
        {{"set", "Net.Host", "ő", "--encoding", "1252"},
         notRep + "Net.Host: olyan karaktert tartalmaz, ami a fájl kódolásában (1252) nem írható le"},
        {{"set", "Net.Kő中", "x"},
         notRep + "Net.Kő中 (kulcsnév): olyan karaktert tartalmaz, ami a fájl kódolásában (1250) nem írható le"},
        {{"set", "中.k", "x"},
         notRep + "中.k (szakasznév): olyan karaktert tartalmaz, ami a fájl kódolásában (1250) nem írható le"},
        {{"set", "Net.Host", "\xEF\xBF\xBD"},
         notRep + "Net.Host: olyan karaktert tartalmaz, ami a fájl kódolásában (1250) nem írható le"},
        {{"set", "Net.Host", " x"},
         notRep + "Net.Host: az érték szóközzel vagy tabulátorral kezdődik/végződik; idézőjel nélküli INI-értékben ez elveszne"},
        {{"set", "Net.Host", "'x'"},
         notRep + "Net.Host: az érték idézőjelek (\" vagy ') közt áll; a Windows a külső idézőjeleket lehántaná"},
        {{"set", "Net.Host", "a\nb"}, notRep + "Net.Host: az érték sortörést vagy NUL karaktert tartalmaz"},
        {{"set", "Net.;x", "v"},
         notRep + "Net.;x: a kulcsnév így nem írható be (=, sortörés, szélső szóköz, vagy [ ; az elején)"},
        {{"set", "Net.[x", "v"},
         notRep + "Net.[x: a kulcsnév így nem írható be (=, sortörés, szélső szóköz, vagy [ ; az elején)"},
        {{"set", "a]b.k", "v"}, notRep + "a]b.k: a szakasznév így nem írható be (], sortörés vagy szélső szóköz)"},
        // A new key needs its section; a short key never creates one.
        {{"set", "newkey", "x"}, "nincs ilyen kulcs: newkey; új kulcshoz szakasz.kulcs kell"},
        {{"set", "Net", "x"}, "az útvonal nem skalár levélre mutat: Net (6. sor): szekció (objektum)" + notKeyHint},
        {{"set", "a.b.c", "x"}, "az útvonal nem kulcsra mutat: a.b.c: az INI-ben csak szakasz.kulcs szint van" + notKeyHint},
        {{"unset", "Net"},
         "az útvonal nem kulcsra mutat: Net (6. sor): szakasz; szakaszt nem törlünk, csak kulcsot" + notKeyHint},
        {{"unset", "a.b.c"}, "az útvonal nem kulcsra mutat: a.b.c: az INI-ben csak szakasz.kulcs szint van" + notKeyHint},
        {{"set", "Net.Host", "x", "--encoding", "utf-8"},
         "nem támogatott INI-forma: a fájl nem érvényes UTF-8 (1. sor); ANSI fájlhoz 1250 vagy 1252 kódolást adj meg"},
    };
    TempDir dir;
    std::string f = dir.write("c.ini", sample);
    for (const auto& c : cases) {
        auto r = brix(concat({f}, c.args));
        EXPECT_EQ(r.code, 1) << c.args[1];
        EXPECT_EQ(r.out, "") << c.args[1];
        EXPECT_EQ(r.err, errLine(f + ": " + c.err)) << c.args[1];
    }
    EXPECT_EQ(readFile(f), sample);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"c.ini"});
}

// Requests that do not suit the format or the option's allowed values exit with 2; where the
// message is checked, it ends with the help pointer. Refusals that depend on the key, the value or
// the file's content exit with 1 and have no pointer.
TEST(IniCli, UsageMistakes) {
    TempDir dir;
    std::string f = dir.write("c.ini", sample);
    const std::string hint =
        "az INI-ben nincs lista (minden érték egyetlen szöveg); a Windows ini-k számozott kulcsokkal (Item1, "
        "Item2…) utánozzák, azt a set írja";
    auto r = brix({f, "append", "Net.Port", "1"});
    EXPECT_EQ(r.code, 2);
    // The hint stands in parentheses on its own line, between the error and the help pointer that
    // errLine adds.
    EXPECT_EQ(r.err, errLine(f + ": az append és az insert ebben a formátumban nem használható\n(" + hint + ")", true));
    r = brix({f, "set", "Net.Port", "1", "--type", "int"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, errLine(f + ": az INI-ben nincs típus, minden érték szöveg (a --type / type itt nem adható meg)", true));
    r = brix({f, "set", "Net.Port", "1", "--json"});
    // Only the exit code is fixed here, so the wording of this message can change without breaking
    // the test.
    EXPECT_EQ(r.code, 2);
    r = brix({f, "list", "--encoding", "latin2"});
    EXPECT_EQ(r.code, 2);
    // Unlike the errors above, this one names no file.
    EXPECT_EQ(r.err, errLine("ismeretlen kódolás; lehet: utf-8, 1250, 1252 (--encoding)", true));
    EXPECT_EQ(readFile(f), sample);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"c.ini"});
}

TEST(IniCli, EncodingOptionAndFormat) {
    TempDir dir;
    // An INI file under another name: the format decides, and only then may an encoding be named.
    std::string cfg = dir.write("app.cfg", sample);
    // cp1250 is accepted as another spelling of 1250.
    auto r = brix({cfg, "get", "Általános.Város", "--format", "ini", "--encoding", "cp1250"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Győr\n");
    r = brix({cfg, "list", "--encoding", "1250"});
    // Exit code 1 and no help pointer: the option is valid in itself, only not for a file whose
    // name does not mark it as INI.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, errLine(cfg + ": a kódolás (--encoding / encoding) csak INI-fájlnál adható meg (más "
                                   "kiterjesztésnél a formátummal együtt: --format ini)"));

    // Two Windows-1250 letters whose bytes happen to form UTF-8 (Ă© is C3 A9) would make the file look
    // like UTF-8 at the next reading: refused when the encoding was guessed, written when it was named.
    std::string f = dir.write("a.ini", "[s]\nk=v\n");
    // The check looks at the whole resulting file, not at the value alone: everything else in it
    // is ASCII, so these two bytes would decide the next guess.
    r = brix({f, "set", "s.k", "Ă©", "--no-backup"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, errLine(f + ": belső ellenőrzés (s.k): a módosított fájl kódolása a következő olvasáskor 1250 "
                                 "helyett utf-8 kódolásúnak látszana; add meg a kódolást kifejezetten; a fájl nem "
                                 "változik"));
    EXPECT_EQ(readFile(f), "[s]\nk=v\n");
    r = brix({f, "set", "s.k", "Ă©", "--no-backup", "--encoding", "1250"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "s.k: v → Ă© (2. sor)\n");
    // A later reading that guesses the encoding would now show é, so whoever named 1250 here has
    // to name it again.
    EXPECT_EQ(readFile(f), "[s]\nk=\xC3\xA9\n");
    // Removing the only byte that is not UTF-8 would do the same to the letters left.
    const std::string mixed = "[s]\nk=\xF5\nj=\xC3\xA9\n";
    std::string m = dir.write("m.ini", mixed);
    r = brix({m, "unset", "s.k"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, errLine(m + ": belső ellenőrzés (s.k): a módosított fájl kódolása a következő olvasáskor 1250 "
                                 "helyett utf-8 kódolásúnak látszana; add meg a kódolást kifejezetten; a fájl nem "
                                 "változik"));
    EXPECT_EQ(readFile(m), mixed);
    // An ASCII file takes Windows-1250 letters as single bytes.
    std::string g = dir.write("b.ini", "[s]\nk=v\n");
    r = brix({g, "set", "s.k", "ő", "--no-backup"});
    EXPECT_EQ(r.code, 0) << r.err;
    // A lone F5 is not valid UTF-8, so the next guess is still 1250 and the check that refused Ă©
    // has nothing to object to.
    EXPECT_EQ(readFile(g), "[s]\nk=\xF5\n");
}

// Edits in a UTF-8 file keep its encoding, and a byte-order mark stays in front of the first
// section.
TEST(IniCli, Utf8FilesStayUtf8) {
    TempDir dir;
    std::string f = dir.write("u.ini", "[s]\nn\xC3\xA9v=\xC3\xA9rt\xC3\xA9k\n");
    // 中 is refused in a Windows-1250 file but can be written here, as the three bytes E4 B8 AD.
    auto r = brix({f, "set", "s.név", "ő中", "--no-backup"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "s.név: érték → ő中 (2. sor)\n");
    EXPECT_EQ(readFile(f), "[s]\nn\xC3\xA9v=\xC5\x91\xE4\xB8\xAD\n");

    const std::string bom = "\xEF\xBB\xBF";
    std::string g = dir.write("b.ini", bom + "[s]\r\nk=v\r\n");
    r = brix({g, "set", "s.n", "é", "--no-backup"});
    EXPECT_EQ(r.out, "s.n: új kulcs = é (3. sor)\n") << r.err;
    r = brix({g, "set", "t.a", "b", "--no-backup"});
    EXPECT_EQ(r.out, "t.a: új kulcs = b (6. sor)\n") << r.err;
    EXPECT_EQ(readFile(g), bom + "[s]\r\nk=v\r\nn=\xC3\xA9\r\n\r\n[t]\r\na=b\r\n");
    r = brix({g, "unset", "s.k", "--no-backup"});
    EXPECT_EQ(r.out, "s.k: törölve (2. sor)\n") << r.err;
    EXPECT_EQ(readFile(g), bom + "[s]\r\nn=\xC3\xA9\r\n\r\n[t]\r\na=b\r\n");
    // A file with a byte-order mark is UTF-8; another code page cannot be forced on it.
    r = brix({g, "--encoding", "1250"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, errLine(g + ": nem támogatott INI-forma: a fájl UTF-8 BOM-mal kezdődik, de 1250 kódolást kértek"));
}

// One file goes through its whole life here: refused, created, changed, and left with a bare
// header. Each step relies on the bytes left by the one before.
TEST(IniCli, CreateAndBackups) {
    TempDir dir;
    std::string missing = dir.file("new.ini");
    auto r = brix({missing, "set", "s.k", "ő"});
    EXPECT_EQ(r.code, 1);
    // set points to --create because it could make the file; the error of get below leaves that
    // out, since reading never creates one.
    EXPECT_EQ(r.err, errLine(missing + ": a fájl nem létezik (új fájl létrehozásához: --create)"));
    EXPECT_FALSE(fileExists(missing));
    r = brix({missing, "get", "s.k"});
    EXPECT_EQ(r.err, errLine(missing + ": a fájl nem létezik"));
    // A new file has no line break to copy and no bytes to tell its code page: CR LF and Windows-1250.
    r = brix({missing, "set", "s.k", "ő", "--create"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "s.k: új kulcs = ő (2. sor)\n");
    EXPECT_EQ(readFile(missing), "[s]\r\nk=\xF5\r\n");
    // Backups were not switched off, yet there is no .bak: before the creation there was no
    // content to keep.
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"new.ini"});

    r = brix({missing, "set", "s.k", "x"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(readFile(missing + ".bak"), "[s]\r\nk=\xF5\r\n");
    r = brix({missing, "unset", "s.k", "--no-backup"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The header stays even when its last key is removed.
    EXPECT_EQ(readFile(missing), "[s]\r\n");
    // --no-backup leaves an older .bak untouched. It still holds ő from before the previous set,
    // not the x that was just removed.
    EXPECT_EQ(readFile(missing + ".bak"), "[s]\r\nk=\xF5\r\n");
}

// A dry run prints the usual report with a note, then the lines that would go (-) and come (+),
// decoded to UTF-8 whatever the file's code page. None of the four runs may write the file or a
// backup, so each starts from the same sample.
TEST(IniCli, DryRunShowsCodePageTextInUtf8) {
    TempDir dir;
    std::string f = dir.write("c.ini", sample);
    auto r = brix({f, "set", "Általános.Város", "Pécs", "--dry-run"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "Általános.Város: Győr → Pécs (4. sor) – próba, nem írtam ki\n"
              "-4: Város = Győr\n"
              "+4: Város = Pécs\n");
    r = brix({f, "set", "Új.Kulcs", "érték", "--dry-run"});
    // The + lines carry the numbers they would have in the result. The separating blank line
    // counts as a change too and appears as +9 with nothing after it.
    EXPECT_EQ(r.out,
              "Új.Kulcs: új kulcs = érték (11. sor) – próba, nem írtam ki\n"
              "+9: \n"
              "+10: [Új]\n"
              "+11: Kulcs=érték\n");
    r = brix({f, "unset", "Általános.Név", "--dry-run"});
    EXPECT_EQ(r.out, "Általános.Név: törölve (3. sor) – próba, nem írtam ki\n-3: Név=Kovács Péter\n");
    r = brix({f, "set", "Net.Host", "ñ", "--encoding", "1252", "--dry-run"});
    // The encoding named for the write also decodes the preview; under the guessed 1250 this ñ
    // would be refused.
    EXPECT_EQ(r.out,
              "Net.Host: example.org → ñ (7. sor) – próba, nem írtam ki\n"
              "-7: Host=example.org\n"
              "+7: Host=ñ\n");
    EXPECT_EQ(readFile(f), sample);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"c.ini"});
}

// Unset removes the key's whole line with its line break and leaves comments and the section
// header in place. A missing key is not an error.
TEST(IniCli, Unset) {
    struct Case {
        std::string name, file, key, report, want;
    };
    // In "no final LF" the removed line has no break of its own, so the one before it goes instead
    // and the file again ends without one: "k=v\nx=y" becomes "k=v". A short key is reported by
    // its full path, so PORT appears as Net.Port.
    const Case cases[] = {
        {"key", sample, "Net.Host", "Net.Host: törölve (7. sor)", replaced(sample, "Host=example.org\n", "")},
        {"short key", sample, "PORT", "Net.Port: törölve (8. sor)", replaced(sample, "Port=8080\n", "")},
        {"accented", sample, "Általános.Város", "Általános.Város: törölve (4. sor)",
         replaced(sample, "V\xE1" "ros = Gy\xF5" "r\n", "")},
        {"header stays", "[s]\nk=v\n; c\n", "s.k", "s.k: törölve (2. sor)", "[s]\n; c\n"},
        {"no final LF", "[s]\nk=v\nx=y", "s.x", "s.x: törölve (3. sor)", "[s]\nk=v"},
        {"crlf", "[s]\r\nk=v\r\nx=y\r\n", "s.k", "s.k: törölve (2. sor)", "[s]\r\nx=y\r\n"},
        {"before sections", "top=1\n[s]\nk=v\n", "top", "top: törölve (1. sor)", "[s]\nk=v\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string f = dir.write("c.ini", c.file);
        auto r = brix({f, "unset", c.key});
        EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.report + "\n") << c.name;
        EXPECT_EQ(readFile(f), c.want) << c.name;
        EXPECT_EQ(readFile(f + ".bak"), c.file) << c.name;
    }

    TempDir dir;
    std::string f = dir.write("c.ini", sample);
    for (const char* key : {"Net.nope", "nope", "Nincs.ilyen"}) {
        auto r = brix({f, "unset", key});
        // Exit code 0, whereas get fails with 1 for a missing key. Repeating an unset therefore
        // does no harm, and it leaves no .bak either.
        EXPECT_EQ(r.code, 0) << key << ": " << r.err;
        EXPECT_EQ(r.out, std::string(key) + ": nincs ilyen kulcs, nincs mit törölni\n");
    }
    EXPECT_EQ(readFile(f), sample);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"c.ini"});
}

// A short key must match exactly one key in the whole file, ignoring ASCII case. The writes in the
// middle build on each other, and the full contents are compared after them.
TEST(IniCli, ShortKeys) {
    TempDir dir;
    std::string f = dir.write("c.ini", "top=1\n[A]\nPort=1\n[B]\nport=2\nhost=h\n");
    auto r = brix({f, "get", "PORT"});
    EXPECT_EQ(r.code, 1);
    // Neither spelling equals PORT exactly, and the command does not pick one: it lists both
    // matches with their full paths for the user to choose from.
    EXPECT_EQ(r.err, errLine(f + ": kétértelmű rövid kulcs: PORT (2 találat):\n"
                                 "  A.Port (3. sor)\n"
                                 "  B.port (5. sor)\n"
                                 "add meg a teljes, pontozott útvonalat"));
    r = brix({f, "set", "HOST", "x", "--no-backup"});
    EXPECT_EQ(r.out, "B.host: h → x (6. sor)\n") << r.err;
    r = brix({f, "set", "TOP", "2", "--no-backup"});
    // top stands before any section, so its name is already its full path and the report repeats
    // it as typed. HOST above was a short key and was expanded to B.host.
    EXPECT_EQ(r.out, "TOP: 1 → 2 (1. sor)\n") << r.err;
    r = brix({f, "set", "b.New", "v", "--no-backup"});
    EXPECT_EQ(r.out, "b.New: új kulcs = v (7. sor)\n") << r.err;
    EXPECT_EQ(readFile(f), "top=2\n[A]\nPort=1\n[B]\nport=2\nhost=x\nNew=v\n");
    // A key before the sections is never created.
    r = brix({f, "set", "other", "v"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, errLine(f + ": nincs ilyen kulcs: other; új kulcshoz szakasz.kulcs kell"));
    EXPECT_EQ(readFile(f), "top=2\n[A]\nPort=1\n[B]\nport=2\nhost=x\nNew=v\n");
}

// Names that differ only in ASCII case collide. Port and port drop out of the listing, and so do x
// and y, although each occurs once, because their sections [a] and [A] are duplicates. The listing
// still succeeds with the remaining ok.k.
TEST(IniCli, DuplicatesAreLeftOutAndRefused) {
    TempDir dir;
    const std::string content = "[s]\nPort=1\nport=2\n[a]\nx=1\n[A]\ny=2\n[ok]\nk=v\n";
    std::string f = dir.write("c.ini", content);
    auto r = brix({f});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "kódolás: windows-1250\nok.k  v  9. sor\n");
    r = brix({f, "get", "s.port"});
    EXPECT_EQ(r.code, 1);
    // Lookup errors come without the file path in front.
    EXPECT_EQ(r.err, errLine("duplikált szakasz vagy kulcs: s.port (2. és 3. sor)"));
    r = brix({f, "set", "a.x", "2"});
    EXPECT_EQ(r.code, 1);
    // Here the section is duplicated, not the key, so the error names the two header lines, 4 and
    // 6.
    EXPECT_EQ(r.err, errLine("duplikált szakasz vagy kulcs: [a] szakasz (4. és 6. sor)"));
    r = brix({f, "unset", "s.Port"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, errLine("duplikált szakasz vagy kulcs: s.Port (2. és 3. sor)"));
    EXPECT_EQ(readFile(f), content);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"c.ini"});
}

// These files cannot be read as INI at all, so listing, get, set and unset must stop with the same
// error and leave the directory as it was.
TEST(IniCli, UnreadableFilesAreRefused) {
    struct Case {
        std::string name, content, msg;
    };
    const Case cases[] = {
        {"utf16", std::string("\xFF\xFE[\0s\0]\0", 8),
         "nem támogatott INI-forma: UTF-16 kódolású INI; csak UTF-8 és ANSI (1250/1252) kezelhető"},
        {"nul", std::string("[s]\nk=a\0b\n", 10), "nem támogatott INI-forma: NUL bájt a 2. sorban (UTF-16 vagy bináris fájl?)"},
        {"lone cr", "[s]\nk=1\rx=2\n",
         "nem támogatott INI-forma: magányos CR sorvég a 2. sorban (LF nélkül); csak CRLF és LF kezelhető"},
        {"final cr", "[s]\r\nk=1\r",
         "nem támogatott INI-forma: magányos CR sorvég a 2. sorban (LF nélkül); csak CRLF és LF kezelhető"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string f = dir.write("c.ini", c.content);
        // Only the first list spells out its type; from bare braces alone the element type could
        // not be deduced.
        for (auto args : {std::vector<std::string>{f}, {f, "get", "s.k"}, {f, "set", "s.k", "2"}, {f, "unset", "s.k"}}) {
            auto r = brix(args);
            EXPECT_EQ(r.code, 1) << c.name;
            EXPECT_EQ(r.out, "") << c.name;
            EXPECT_EQ(r.err, errLine(f + ": " + c.msg)) << c.name << " " << args.size();
        }
        EXPECT_EQ(readFile(f), c.content) << c.name;
        EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"c.ini"}) << c.name;
    }
}

}  // namespace
