/*
 * Runs the command line inside the test process and pins its exit codes, its two output streams
 * and its messages. call() hands a list of words to brix::run with string streams in place of the
 * console, and the Dispatch tests check the Outcome it returns. The ParseArgs test goes one level
 * lower, to the positional words and options that brix::parseArgs yields. Many texts are compared
 * in full, so a changed message or version number must be changed here too.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "brix/cli/options.h"
#include "brix/run.h"
#include "brix/usage.h"

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

Outcome call(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = brix::run(args, out, err);
    return {code, out.str(), err.str()};
}

// A usage error has a fixed prefix and a fixed last line pointing to the help, so the case table
// states only the text between them.
std::string usageErr(const std::string& msg) { return "brix: " + msg + "\nSúgó: brix help\n"; }

TEST(Dispatch, HelpAndVersion) {
    // No words at all is a usage error: the text that help prints goes to standard error with code
    // 2, while help itself uses standard output and code 0.
    Outcome none = call({});
    EXPECT_EQ(none.code, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, brix::usage());

    // Help is recognised in other letter cases and ignores further words, whereas version followed
    // by a word is a usage error.
    for (auto args : std::vector<std::vector<std::string>>{{"help"}, {"HELP"}, {"-h"}, {"--help", "extra"}, {"Help", "x", "y"}}) {
        Outcome o = call(args);
        EXPECT_EQ(o.code, 0) << args[0];
        EXPECT_EQ(o.out, brix::usage());
        EXPECT_EQ(o.err, "");
    }
    Outcome v = call({"version"});
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.out, "brix 0.5.3\n");
    Outcome vx = call({"VERSION", "x"});
    EXPECT_EQ(vx.code, 2);
    EXPECT_EQ(vx.err, usageErr("a version nem vár argumentumot"));
}

TEST(Dispatch, UsageTextShape) {
    std::string u = brix::usage();
    // With position 0, rfind can match only at the very start, so this tests a prefix without
    // searching the rest.
    EXPECT_EQ(u.rfind("brix 0.5.3 – kommentmegőrző YAML-, JSON-, TOML- és INI-szerkesztő\n\n", 0), 0u);
    for (const char* heading : {"\nHasználat:\n", "\nFormátum:\n", "\nListaelem (append, insert):\n", "\nYAML:\n",
                                "\nTOML:\n", "\nINI:\n", "\nKulcs:\n", "\nKapcsolók:\n"})
        EXPECT_NE(u.find(heading), std::string::npos) << heading;
    const std::string closing = "\n\nKilépési kód: 0 rendben, 1 hiba, 2 használati hiba.\n";
    // This has to be an ASSERT: with a shorter text the unsigned subtraction below would wrap
    // around and substr would throw.
    ASSERT_GE(u.size(), closing.size());
    EXPECT_EQ(u.substr(u.size() - closing.size()), closing);
}

TEST(Dispatch, UsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string msg;
    };
    const std::string insertUsage =
        "használat: brix <fájl> insert <kulcs> <index> <érték> – az index 0-tól számol, a lista hosszával a végére "
        "fűz";
    // Several cases mark a border. --DRY-RUN in the wrong case is taken as a plain word and
    // reported as an unknown command. Reserved words in first place are refused even behind an
    // option or --. An empty --format= counts as an unknown format, but an empty or blank --type
    // as a missing value. An insert index allows neither a sign nor a leading zero, so -1 and 01
    // fail alike.
    const Case cases[] = {
        {{"--dry-run"}, "hiányzik a fájl"},
        {{"--dry-run", "help"}, "a(z) \"help\" foglalt szó, ezért első helyen parancs; ha ez egy fájl neve, "
                                "útvonallal add meg (pl. .\\help)"},
        {{"--", "mcp"}, "a(z) \"mcp\" foglalt szó, ezért első helyen parancs; ha ez egy fájl neve, útvonallal add "
                        "meg (pl. .\\mcp)"},
        {{"--", "Claude"}, "a(z) \"Claude\" foglalt szó, ezért első helyen parancs; ha ez egy fájl neve, "
                           "útvonallal add meg (pl. .\\Claude)"},
        {{"f.yaml", "--DRY-RUN"}, "ismeretlen parancs; a fájl után: get, set, unset, append vagy insert (vagy "
                                  "semmi a listához)"},
        {{"f.yaml", "get", "a", "b"}, "használat: brix <fájl> get <kulcs>"},
        {{"f.yaml", "get"}, "használat: brix <fájl> get <kulcs>"},
        {{"f.yaml", "--dry-run"}, "a --no-backup, --dry-run, --create, --type és --json csak a "
                                  "set/unset/append/insert mellett értelmes"},
        {{"f.yaml", "get", "a", "--json"}, "a --no-backup, --dry-run, --create, --type és --json csak a "
                                           "set/unset/append/insert mellett értelmes"},
        {{"f.yaml", "unset", "a", "--type", "int"}, "a --create, a --type és a --json csak a set/append/insert "
                                                    "mellett értelmes"},
        {{"f.yaml", "unset"}, "használat: brix <fájl> unset <kulcs>"},
        {{"f.yaml", "set"}, "használat: brix <fájl> set <kulcs> <érték> vagy set <kulcs>=<érték>"},
        {{"f.yaml", "append", "k"}, "hiányzik az érték: brix <fájl> append <kulcs> <érték> vagy append "
                                    "<kulcs>=<érték>"},
        {{"f.yaml", "set", "a", "b", "c"}, "túl sok argumentum a(z) set után (szóközös értéket tegyél "
                                           "idézőjelbe)"},
        {{"f.yaml", "insert", "k", "1"}, insertUsage},
        {{"f.yaml", "insert", "k", "01", "v"}, "az insert második argumentuma a beszúrási index: nemnegatív egész "
                                               "szám vezető nulla nélkül (0, 1, 2…)\n" + insertUsage},
        {{"f.yaml", "insert", "k", "-1", "v"}, "az insert második argumentuma a beszúrási index: nemnegatív egész "
                                               "szám vezető nulla nélkül (0, 1, 2…)\n" + insertUsage},
        {{"f.yaml", "set", "a", "1", "--type"}, "a --type után meg kell adni a típust (str, int, float, bool)"},
        {{"f.yaml", "set", "a", "1", "--type="}, "a --type után meg kell adni a típust (str, int, float, bool)"},
        {{"f.yaml", "set", "a", "1", "--type", "  "}, "a --type után meg kell adni a típust (str, int, float, bool)"},
        {{"f.yaml", "set", "a", "1", "--type=double"}, "ismeretlen típus: double (str, int, float vagy bool)"},
        {{"f.yaml", "set", "a", "1", "--type=int", "--json"}, "a --json és a --type együtt nem adható meg (a "
                                                              "JSON-literál maga hordozza a típusát)"},
        {{"f.yaml", "append", "a", "1", "--create"}, "a --create csak a set mellett értelmes (az append meglévő "
                                                     "listához fűz elemet)"},
        {{"f.yaml", "insert", "a", "0", "1", "--create"}, "a --create csak a set mellett értelmes (az insert "
                                                          "meglévő listába szúr be elemet)"},
        {{"f.yaml", "--format"}, "a --format után meg kell adni a formátumot (yaml, json, toml, ini)"},
        {{"f.yaml", "--format="}, "ismeretlen formátum a --format után (yaml, json, toml vagy ini)"},
        {{"f.yaml", "--format", "xml"}, "ismeretlen formátum a --format után (yaml, json, toml vagy ini)"},
        {{"f.yaml", "--encoding"}, "a --encoding után meg kell adni a kódolást (utf-8, 1250, 1252)"},
        {{"f.yaml", "--encoding", " "}, "a --encoding után meg kell adni a kódolást (utf-8, 1250, 1252)"},
        {{"f.yaml", "--encoding=latin2"}, "ismeretlen kódolás; lehet: utf-8, 1250, 1252 (--encoding)"},
        {{"f.yaml", "bogus"}, "ismeretlen parancs; a fájl után: get, set, unset, append vagy insert (vagy semmi a "
                              "listához)"},
    };
    for (const auto& c : cases) {
        Outcome o = call(c.args);
        EXPECT_EQ(o.code, 2) << c.msg;
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, usageErr(c.msg));
    }
}

// The registration command gets the words after its name (in any case) and
// writes everything to standard output.
TEST(Dispatch, ClaudeGetsItsArguments) {
    // This refusal does not have the usageErr form: the code is 1, the brix: prefix is absent and
    // the text is on standard output.
    Outcome both = call({"Claude", "--status", "--remove"});
    EXPECT_EQ(both.code, 1);
    EXPECT_EQ(both.out, "A --status és a --remove együtt nem értelmes: az egyik csak olvas, a másik ír. Futtasd külön.\n");
    EXPECT_EQ(both.err, "");
    // Behind the command's name, -h belongs to that command: it prints its own usage with code 2,
    // where brix -h gives code 0.
    Outcome help = call({"claude", "-h"});
    EXPECT_EQ(help.code, 2);
    EXPECT_EQ(help.out.rfind("Usage of nuvo-brix:\n", 0), 0u);
}

TEST(ParseArgs, OptionsAnywhereAndDoubleDash) {
    auto a = brix::parseArgs({"f.yaml", "set", "a", "1", "--dry-run"});
    auto b = brix::parseArgs({"--dry-run", "f.yaml", "set", "a", "1"});
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a.value().positional, b.value().positional);
    EXPECT_TRUE(a.value().opts.dryRun && b.value().opts.dryRun);

    // The -- itself is dropped and the words after it are positional, so --json lands among them
    // and its flag stays false.
    auto c = brix::parseArgs({"f.yaml", "set", "--", "a", "--json"});
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.value().positional, (std::vector<std::string>{"f.yaml", "set", "a", "--json"}));
    EXPECT_FALSE(c.value().opts.json);

    // The last value wins: --format=YAML gives way to the later " ini ", which keeps its spaces.
    // The later --type= leaves typ empty but typeSet true, so an empty type can be told from none
    // given. The unknown -x is no error here and passes as a positional word.
    auto d = brix::parseArgs({"--type", "--json", "--format=YAML", "--format", " ini ", "--encoding", "auto", "-x",
                              "--type=", "--no-backup", "--create", "--json"});
    ASSERT_TRUE(d.ok()) << d.error().text();
    const auto& o = d.value().opts;
    EXPECT_EQ(o.typ, "");
    EXPECT_TRUE(o.typeSet);
    EXPECT_EQ(o.format, " ini ");
    EXPECT_EQ(o.encoding, "auto");
    EXPECT_TRUE(o.noBackup && o.create && o.json);
    EXPECT_EQ(d.value().positional, (std::vector<std::string>{"-x"}));
}

TEST(Dispatch, NothingCrashesOnOddArguments) {
    // The lists cover empty words, bytes that are not valid UTF-8, 100000 letters, 65536 equals
    // signs and an index of 20 digits, above the 64-bit maximum 18446744073709551615. The last
    // string is given its length 3, since without it the literal would end at the NUL byte.
    std::vector<std::vector<std::string>> odd = {
        {""}, {"", ""}, {"\xff\xfe", "\xc3"}, {std::string(100000, 'a')}, {"f", "set", std::string(1 << 16, '=')},
        {"--type"}, {"--", "--"}, {"f.yaml", "insert", "k", "99999999999999999999", "v"}, {std::string("a\0b", 3)},
    };
    for (const auto& args : odd) {
        Outcome o = call(args);
        // Either failure code will do; the point is that run returns with a message of its own
        // instead of throwing or reporting success.
        EXPECT_TRUE(o.code == 1 || o.code == 2) << o.err;
        EXPECT_EQ(o.err.rfind("brix: ", 0), 0u);
    }
}

}  // namespace
