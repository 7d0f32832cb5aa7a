// The command line end to end on YAML files, the default format.
#include <gtest/gtest.h>

#include "cli/cli_support.h"

namespace {

using clitest::brix;
using clitest::errLine;
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::TempDir;

const std::string sample =
    "# service settings\n"
    "server:\n"
    "  host: localhost # where to listen\n"
    "  port: 8080\n"
    "\n"
    "list:\n"
    "  - 1\n"
    "  - 2\n"
    "base: &b\n"
    "  x: 1\n"
    "other: *b\n";

TEST(YamlCli, ListShowsListElementsAndAliases) {
    TempDir dir;
    std::string f = dir.write("app.yaml", sample);
    auto r = brix({f});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "server.host  localhost  3. sor\n"
              "server.port  8080       4. sor\n"
              "list.0       1          7. sor\n"
              "list.1       2          8. sor\n"
              "base.x       1          10. sor\n"
              "other.x      1          10. sor\n");
    EXPECT_EQ(brix({f, "get", "other.x"}).out, "1\n");
}

TEST(YamlCli, SetKeepsEverythingElse) {
    TempDir dir;
    std::string f = dir.write("app.yaml", sample);
    // The bare key port is enough because a single path ends in it; the output then names the full
    // path server.port.
    auto r = brix({f, "set", "port", "9090"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "server.port: 8080 → 9090 (4. sor)\n");
    std::string want = sample;
    // The expected text comes from the fixture by swapping four characters, so a lost comment,
    // blank line, anchor or alias would fail the comparison.
    want.replace(want.find("8080"), 4, "9090");
    EXPECT_EQ(readFile(f), want);
    // The backup holds the content from before the write.
    EXPECT_EQ(readFile(f + ".bak"), sample);

    // The text 80a no longer reads as an integer, so the message gains the tag change from int to
    // str. The step from 8080 to 9090 kept its tag and printed no such suffix.
    r = brix({f, "set", "server.port", "80a", "--no-backup"});
    EXPECT_EQ(r.out, "server.port: 9090 → 80a (4. sor), típus: !!int → !!str\n") << r.err;
    r = brix({f, "set", "server.port", "1.5", "--type", "float", "--no-backup"});
    EXPECT_EQ(r.out, "server.port: 80a → 1.5 (4. sor), típus: !!str → !!float\n") << r.err;
}

TEST(YamlCli, NewKeysFollowTheFileStyle) {
    TempDir dir;
    // CRLF line ends and a two-space indent: the inserted line has to repeat both, or the file
    // would end up with mixed line ends.
    std::string f = dir.write("a.yml", "a: 1\r\nb:\r\n  c: 2\r\n");
    auto r = brix({f, "set", "b.d", "x", "--no-backup"});
    EXPECT_EQ(r.out, "b.d: új kulcs = x (4. sor)\n") << r.err;
    EXPECT_EQ(readFile(f), "a: 1\r\nb:\r\n  c: 2\r\n  d: x\r\n");
    r = brix({f, "set", "port", "1", "--dry-run"});
    EXPECT_EQ(r.out, "port: új felső szintű kulcs = 1 (5. sor) – próba, nem írtam ki\n+5: port: '1'\n") << r.err;
}

TEST(YamlCli, UnsetAndListElements) {
    TempDir dir;
    std::string f = dir.write("c.yaml", "a: 1\nl:\n  - x: 1\n    y: \"q\"\n");
    auto r = brix({f, "unset", "a", "--no-backup"});
    EXPECT_EQ(r.out, "a: törölve (1. sor)\n") << r.err;
    r = brix({f, "append", "l", "{\"x\": 2, \"y\": \"r\"}", "--json", "--no-backup"});
    EXPECT_EQ(r.out, "l: hozzáfűzve: l.1 (4. sor)\n") << r.err;
    // The JSON object is written as a block mapping in the shape of its neighbour, with "r" in
    // double quotes like "q". The key y comes out quoted, since YAML 1.1 readers can take a plain
    // y for a boolean.
    EXPECT_EQ(readFile(f), "l:\n  - x: 1\n    y: \"q\"\n  - x: 2\n    'y': \"r\"\n");

    // Here the dashes stand in the same column as the parent key, and the inserted element must
    // follow that instead of indenting.
    std::string g = dir.write("g.yaml", "l:\n- a\n- b\n");
    r = brix({g, "insert", "l", "1", "m", "--no-backup"});
    EXPECT_EQ(r.out, "l: beszúrva: l.1 = m (3. sor)\n") << r.err;
    EXPECT_EQ(readFile(g), "l:\n- a\n- m\n- b\n");
    // The list now has three elements, so valid insert positions are 0 to 3, where 3 means after
    // the last one. Index 5 is refused with exit code 1.
    r = brix({g, "insert", "l", "5", "x"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, errLine(g + ": nincs ilyen indexű listaelem: l (2. sor): a lista 3 elemű, a beszúrási index 0 "
                                 "és 3 között lehet"));
}

TEST(YamlCli, FlowCollectionsAreEdited) {
    TempDir dir;
    std::string f = dir.write("f.yaml", "tags: [a, b]\nhc: {test: [CMD, curl], every: 5s}  # probe\n");
    EXPECT_EQ(brix({f}).out,
              "tags.0     a     1. sor\n"
              "tags.1     b     1. sor\n"
              "hc.test.0  CMD   2. sor\n"
              "hc.test.1  curl  2. sor\n"
              "hc.every   5s    2. sor\n");
    // A plain x, y inside brackets would split into two elements at the comma, so the file gets
    // 'x, y', while the message shows the bare value.
    auto r = brix({f, "set", "tags.1", "x, y", "--no-backup"});
    EXPECT_EQ(r.out, "tags.1: b → x, y (1. sor)\n") << r.err;
    // The value starts with a dash, yet it must be taken as the element to append and not as an
    // option.
    r = brix({f, "append", "hc.test", "-f", "--no-backup"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The separator before every has to go along with the pair, otherwise a stray comma would stay
    // in the braces.
    r = brix({f, "unset", "hc.every", "--no-backup"});
    EXPECT_EQ(r.code, 0) << r.err;
    // With --type int the 3 is written without quotes, unlike the untyped new key in
    // NewKeysFollowTheFileStyle.
    r = brix({f, "set", "hc.retries", "3", "--type", "int", "--no-backup"});
    EXPECT_EQ(r.out, "hc.retries: új kulcs = 3 (2. sor)\n") << r.err;
    EXPECT_EQ(readFile(f), "tags: [a, 'x, y']\nhc: {test: [CMD, curl, -f], retries: 3}  # probe\n");
    EXPECT_EQ(brix({f, "get", "hc.test.2"}).out, "-f\n");
}

TEST(YamlCli, RefusalsLeaveTheFileAlone) {
    // Tail shared by the three cases below whose path does not lead to a scalar leaf; the
    // unsupported-structure messages do not carry it.
    const std::string notScalarHint =
        "\n(csak egyetlen érték írható vagy törölhető; meglévő listához elemet az append fűz, adott indexre az "
        "insert szúr be (json=true mellett objektum is); egy szekció vagy lista alatti leveleket a get listázza, a "
        "listaelemet indexszel kell címezni, pl. lista.0)";
    // The args leave out the file name and msg leaves out the path prefix, because the temporary
    // path is known only inside the loop, which adds both.
    struct Case {
        std::string name, content;
        std::vector<std::string> args;
        std::string msg;
    };
    // The flow map in the first case holds an explicitly tagged value, unlike the flow collections
    // edited in the test above. The UTF-16 content needs its explicit length of 6, since the
    // constructor would otherwise stop at the first NUL byte. Its literal is split after \xfe
    // because the letter a is a hex digit and would be read as part of the escape.
    const Case cases[] = {
        {"flow.yaml", "a: {x: !!int 1}\nb: 2\n", {"set", "a.x", "2"},
         "nem támogatott YAML-szerkezet: a (1. sor): flow-stílusú map ({...}), kézzel írd át blokk-stílusra"},
        {"multi.yaml", "a: 1\n---\nb: 2\n", {"set", "c", "2"},
         "az útvonal nem skalár levélre mutat: c (1. sor): a fájl több dokumentumból áll (---), a kulcs első tagja a "
         "dokumentum indexe (0, 1, 2…)" + notScalarHint},
        {"seq.yaml", "- 1\n- 2\n", {"set", "a", "1"},
         "az útvonal nem skalár levélre mutat: a (1. sor): a szülő lista, az elemét indexszel kell címezni (0, 1, 2…)" +
             notScalarHint},
        {"scalar.yaml", "hello\n", {"set", "a", "1"},
         "az útvonal nem skalár levélre mutat: a fájl gyökere (1. sor): a fájl egyetlen skalár értékből áll, kulccsal "
         "nem címezhető (üres kulcsot a parancssor nem fogad el)" + notScalarHint},
        {"alias.yaml", "base: &b\n  x: 1\nother: *b\n", {"set", "other.x", "2"},
         "nem támogatott YAML-szerkezet: other (3. sor): alias (*) értékű; az eredetit a horgonyánál (1. sor) "
         "módosítsd"},
        {"block.yaml", "l:\n  - a\n  -\n    |\n    x\n", {"set", "l.1", "y"},
         "nem támogatott YAML-szerkezet: l.1 (4. sor): többsoros blokk-skalár (| vagy >)"},
        {"empty.yaml", "l:\n", {"append", "l", "x"},
         "nem támogatott YAML-szerkezet: l (1. sor): a lista üres: listát nem hozok létre, és az új elem stílusát "
         "a meglévő elemekből tanulom – az első elemet írd be kézzel"},
        {"utf16.yaml", std::string("\xff\xfe" "a\0:\0", 6), {"get", "a"},
         "nem támogatott YAML-szerkezet: a fájl UTF-16 kódolású; mentsd UTF-8-ként (pl. Jegyzettömb: Mentés "
         "másként, Kódolás: UTF-8)"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string f = dir.write(c.name, c.content);
        std::vector<std::string> args{f};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = brix(args);
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_EQ(r.err, errLine(f + ": " + c.msg)) << c.name;
        // A refusal must come before anything is written: the content is the same and no backup
        // appears, although --no-backup was not given.
        EXPECT_EQ(readFile(f), c.content) << c.name;
        EXPECT_FALSE(fileExists(f + ".bak")) << c.name;
    }
}

TEST(YamlCli, DocumentsRootListsAndAliases) {
    TempDir dir;
    const std::string manifests =
        "# deployment\n"
        "apiVersion: v1\n"
        "metadata:\n"
        "  name: web\n"
        "...\n"
        "--- # the service\n"
        "kind: Service\n"
        "spec:\n"
        "  port: &p 80\n"
        "  target: *p\n";
    std::string f = dir.write("k8s.yaml", manifests);
    auto r = brix({f});
    // With several documents the path starts with the document index. A scalar alias reports its
    // own line, 10 for target, whereas a leaf inside an aliased mapping reports the line under the
    // anchor, as other.x does in the first test.
    EXPECT_EQ(r.out,
              "0.apiVersion     v1       2. sor\n"
              "0.metadata.name  web      4. sor\n"
              "1.kind           Service  7. sor\n"
              "1.spec.port      80       9. sor\n"
              "1.spec.target    80       10. sor\n")
        << r.err;
    // A short key is unique across the documents.
    r = brix({f, "set", "name", "api", "--no-backup"});
    EXPECT_EQ(r.out, "0.metadata.name: web → api (4. sor)\n") << r.err;
    // Writing the anchored value also changes what target yields, so the message lists the paths
    // that change with it.
    r = brix({f, "set", "1.spec.port", "8080", "--no-backup"});
    EXPECT_EQ(r.out, "1.spec.port: 80 → 8080 (9. sor); az alias miatt vele együtt változik: 1.spec.target\n") << r.err;
    std::string want = manifests;
    want.replace(want.find("web"), 3, "api");
    // The search text includes the anchor, so the comparison also proves that &p stays in front of
    // the new value.
    want.replace(want.find("&p 80"), 5, "&p 8080");
    EXPECT_EQ(readFile(f), want);

    // A single document with a list at its root: the leading 1 is the element index here, not a
    // document index. Both elements have hosts, so the short key would not be unique.
    std::string play = dir.write("play.yml", "- hosts: all\n  become: true\n- hosts: db\n  roles:\n    - base\n");
    r = brix({play, "set", "1.hosts", "web", "--no-backup"});
    EXPECT_EQ(r.out, "1.hosts: db → web (3. sor)\n") << r.err;
    r = brix({play, "append", "1.roles", "nginx", "--no-backup"});
    EXPECT_EQ(r.out, "1.roles: hozzáfűzve: 1.roles.1 = nginx (6. sor)\n") << r.err;
    EXPECT_EQ(readFile(play), "- hosts: all\n  become: true\n- hosts: web\n  roles:\n    - base\n    - nginx\n");
}

TEST(YamlCli, UnknownExtensionIsYaml) {
    TempDir dir;
    std::string f = dir.write("settings", "k: v\n");
    auto r = brix({f, "set", "k", "w", "--no-backup"});
    EXPECT_EQ(r.out, "k: v → w (1. sor)\n") << r.err;
    EXPECT_EQ(readFile(f), "k: w\n");
    // A combination of options that does not fit the file type gives exit code 2, while the
    // refusals above, which depend on the file's content or the path, give 1.
    r = brix({f, "set", "k", "[1]", "--json"});
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_EQ(r.err, errLine(f + ": " + "a JSON-literál (--json) a set-nél csak JSON-fájlban használható (az append "
                                        "és az insert mellett YAML-ben is)",
                             true));
}

TEST(YamlCli, BlockScalarsKeepTheirStyle) {
    TempDir dir;
    std::string f = dir.write("ci.yml",
                              "steps:\n  - name: build\n    run: |\n      make\n  - name: test\n    run: |\n      make test\n");
    auto r = brix({f, "set", "steps.0.run", "make\nmake install\n", "--no-backup"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Multi-line values are shown quoted with escaped line ends, so the message stays on one line.
    EXPECT_EQ(r.out, "steps.0.run: \"make\\n\" → \"make\\nmake install\\n\" (3. sor)\n");
    EXPECT_EQ(readFile(f), "steps:\n  - name: build\n    run: |\n      make\n      make install\n  - name: test\n"
                           "    run: |\n      make test\n");
    // The value itself ends in a line end and get adds another, hence the empty line in the
    // output.
    EXPECT_EQ(brix({f, "get", "steps.0.run"}).out, "make\nmake install\n\n");
    r = brix({f, "set", "steps.1.shell", "bash", "--no-backup"});
    EXPECT_EQ(r.out, "steps.1.shell: új kulcs = bash (9. sor)\n") << r.err;
    // Removing the key must take its indented text lines too; if they stayed behind, the file
    // would no longer parse the same way.
    r = brix({f, "unset", "steps.0.run", "--no-backup"});
    EXPECT_EQ(r.out, "steps.0.run: törölve (3. sor)\n") << r.err;
    EXPECT_EQ(readFile(f), "steps:\n  - name: build\n  - name: test\n    run: |\n      make test\n    shell: bash\n");
}

}  // namespace
