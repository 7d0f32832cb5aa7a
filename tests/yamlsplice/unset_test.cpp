// Unset: exact output bytes and refusals.
#include <gtest/gtest.h>

#include <string>

#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {
namespace {

TEST(Unset, ExactOutput) {
    struct Case {
        const char* name;
        std::string in;
        Path path;
        std::string out;
    } cases[] = {
        {"key with comment, comment above stays", "# about a\na: 1 # c\nb: 2\n", {"a"}, "# about a\nb: 2\n"},
        {"only key of a section goes with it", "s:\n  k: 1\nt: 2\n", {"s", "k"}, "t: 2\n"},
        {"collapse up to an ancestor with other entries", "a:\n  b:\n    c: 1\n  d: 2\n", {"a", "b", "c"},
         "a:\n  d: 2\n"},
        {"only key of the only section", "s:\n  k: 1\n", {"s", "k"}, ""},
        {"comment on the section line keeps it", "s: # keep\n  k: 1\nt: 2\n", {"s", "k"}, "s: # keep\nt: 2\n"},
        {"comment inside the section keeps it", "s:\n  # keep\n  k: 1\nt: 2\n", {"s", "k"}, "s:\n  # keep\nt: 2\n"},
        {"comment indented under the section after it keeps it", "s:\n  k: 1\n  # keep\nt: 2\n", {"s", "k"},
         "s:\n  # keep\nt: 2\n"},
        {"comment at the key column after it does not", "s:\n  k: 1\n# next\nt: 2\n", {"s", "k"}, "# next\nt: 2\n"},
        {"key below the dash of a multi-key element", "l:\n  - name: a\n    port: 1\n", {"l", "0", "port"},
         "l:\n  - name: a\n"},
        {"last line without break", "a: 1\nb: 2", {"b"}, "a: 1"},
        {"only line without break", "a: 1", {"a"}, ""},
        {"empty value", "a:\nb: 2\n", {"a"}, "b: 2\n"},
        {"CRLF", "a: 1\r\nb: 2\r\n", {"a"}, "b: 2\r\n"},
        {"BOM kept", "\xEF\xBB\xBF" "a: 1\nb: 2\n", {"b"}, "\xEF\xBB\xBF" "a: 1\n"},
        {"quoted key with a hash", "s:\n  \"a#b\": 1\nt: 2\n", {"s", "a#b"}, "t: 2\n"},
        {"key on the dash line: the next key moves up", "l:\n  - name: a\n    port: 1\n    x: 2\n",
         {"l", "0", "name"}, "l:\n  - port: 1\n    x: 2\n"},
        {"key on the dash line with a block scalar", "- run: |\n    make\n    make install\n  name: b\n",
         {"0", "run"}, "- name: b\n"},
        {"key on the dash line, wide dash, CRLF", "l:\r\n-   a: 1\r\n    b:\r\n      c: 2\r\n", {"l", "0", "a"},
         "l:\r\n-   b:\r\n      c: 2\r\n"},
        {"section that is a list element's key stays", "l:\n  - s:\n      k: 1\n    x: 2\n", {"l", "0", "s", "k"},
         "l:\n  - s:\n    x: 2\n"},
    };
    for (const auto& c : cases) {
        auto r = Unset(c.in, c.path);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().text();
        EXPECT_TRUE(r.value().removed) << c.name;
        EXPECT_EQ(r.value().data, c.out) << c.name;
    }
}

TEST(Unset, MissingPathsChangeNothing) {
    for (auto [in, path] : {std::pair<std::string, Path>{"a: 1\n", {"b"}},
                            {"a:\n  b: 1\n", {"a", "x", "y"}},
                            {"a:\n", {"a", "b"}},
                            {"", {"a"}},
                            {"# c\n", {"a"}}}) {
        auto r = Unset(in, path);
        ASSERT_TRUE(r.ok()) << r.error().text();
        EXPECT_FALSE(r.value().removed);
        EXPECT_EQ(r.value().data, in);
    }
}

TEST(Unset, Refusals) {
    struct Case {
        std::string in;
        Path path;
        std::string message;
        const errs::Error* sentinel;
    } cases[] = {
        {"l:\n  - a\n", {"l", "0"},
         "az útvonal nem skalár levélre mutat: l.0 (2. sor): listaelem; listaelemet nem törlök, csak az elem map-jének "
         "kulcsát",
         &ErrNotScalar},
        {"l:\n  - a\n", {"l", "3", "x"},
         "az útvonal nem skalár levélre mutat: l (2. sor): a lista 1 elemű, nincs 3. indexű eleme; új listaelemet az "
         "Insert/Append ad",
         &ErrNotScalar},
        {"a: 1\n", {"a", "b"}, "az útvonal nem skalár levélre mutat: a (1. sor): skalár érték, nem szekció",
         &ErrNotScalar},
        {"a:\n  b: 1\n", {"a"}, "az útvonal nem skalár levélre mutat: a (1. sor): szekció (map), csak skalár levél törölhető",
         &ErrNotScalar},
        {"a:\n  - 1\n", {"a"}, "az útvonal nem skalár levélre mutat: a (1. sor): lista, csak skalár levél törölhető",
         &ErrNotScalar},
        // The next key would take the dash line, but a comment or a blank line stands in the way.
        {"l:\n  - name: a # c\n    x: 1\n", {"l", "0", "name"},
         "nem támogatott YAML-szerkezet: l.0.name (2. sor): a kulcs a listaelem jelével (-) egy sorban áll, a sora nem "
         "törölhető",
         &ErrUnsupported},
        {"l:\n  - name: a\n\n    x: 1\n", {"l", "0", "name"},
         "nem támogatott YAML-szerkezet: l.0.name (2. sor): a kulcs a listaelem jelével (-) egy sorban áll, a sora nem "
         "törölhető",
         &ErrUnsupported},
        {"l:\n  - name: a\n    # about x\n    x: 1\n", {"l", "0", "name"},
         "nem támogatott YAML-szerkezet: l.0.name (2. sor): a kulcs a listaelem jelével (-) egy sorban áll, a sora nem "
         "törölhető",
         &ErrUnsupported},
        {"l:\n  - name: a\n", {"l", "0", "name"},
         "nem támogatott YAML-szerkezet: l.0.name (2. sor): a kulcs a listaelem jelével (-) egy sorban áll, a sora nem "
         "törölhető",
         &ErrUnsupported},
        {"? a\n: 1\nb: 2\n", {"a"}, "", nullptr},
        {"l:\n  -\n    name: a\n", {"l", "0", "name"},
         "nem támogatott YAML-szerkezet: l.0.name (3. sor): a listaelem egyetlen kulcsa; törlése után üres elem (-) "
         "maradna",
         &ErrUnsupported},
        {"a: 1\na: 2\n", {"a"}, "duplikált kulcs: a kétszer szerepel (1. és 2. sor)", &ErrDuplicate},
        {"a: {b: 1, c: &x 2}\n", {"a", "b"},
         "nem támogatott YAML-szerkezet: a (1. sor): flow-stílusú map ({...}), kézzel írd át blokk-stílusra",
         &ErrUnsupported},
    };
    for (const auto& c : cases) {
        auto r = Unset(c.in, c.path);
        ASSERT_FALSE(r.ok()) << c.in;
        if (c.message.empty()) continue;
        EXPECT_EQ(r.error().text(), c.message);
        EXPECT_TRUE(errs::Is(r.error(), *c.sentinel)) << c.message;
    }
}

}  // namespace
}  // namespace yamlsplice
