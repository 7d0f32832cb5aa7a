// Roots that are not a mapping and files of several documents: addressing,
// exact output bytes, refusals, and the proof on wrong plans.
#include <gtest/gtest.h>

#include <string>

#include "editkit/keypath.h"
#include "yamlsplice/document.h"
#include "yamlsplice/verify.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {
namespace {

std::string listing(const std::string& text) {
    auto d = Document::Parse(text);
    EXPECT_TRUE(d.ok()) << d.error().text();
    if (!d.ok()) return "";
    auto leaves = d.value().Leaves();
    EXPECT_TRUE(leaves.ok());
    std::string out;
    for (const auto& l : leaves.value())
        out += editkit::JoinPath(l.Path) + "=" + l.Value + " @" + std::to_string(l.Line) + "\n";
    return out;
}

TEST(Documents, ListingAddressesRootListsAndDocuments) {
    EXPECT_EQ(listing("- hosts: all\n  tasks:\n    - name: a\n- hosts: db\n"),
              "0.hosts=all @1\n0.tasks.0.name=a @3\n1.hosts=db @4\n");
    // Empty documents count; directives, `...` and comments do not.
    EXPECT_EQ(listing("%YAML 1.2\n---\na: 1\n...\n# between\n---\n---\n- x\n--- text\n"),
              "0.a=1 @3\n1= @7\n2.0=x @8\n3=text @9\n");
    EXPECT_EQ(listing("# c\nhello\n"), "=hello @2\n");
    // One document is addressed as ever, also when it says `---` and `...`.
    EXPECT_EQ(listing("---\na: 1\n...\n"), "a=1 @2\n");
}

TEST(Documents, Lookup) {
    auto d = Document::Parse("a: 1\n---\nb:\n  - x\n");
    ASSERT_TRUE(d.ok());
    auto f = d.value().Lookup({"1", "b", "0"});
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.value().Value, "x");
    EXPECT_EQ(f.value().Line, 4);
    EXPECT_EQ(d.value().Lookup({"b"}).value().Kind, KindNone);
    EXPECT_EQ(d.value().Len({"1", "b"}), 1);

    auto s = Document::Parse("'x'\n");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.value().Lookup({}).value().Value, "x");
    // The new text's value is read back from what the proof saw.
    auto e = s.value().Set({}, "y");
    ASSERT_TRUE(e.ok()) << e.error().text();
    EXPECT_EQ(e.value().result.content(), "'y'\n");
    EXPECT_EQ(e.value().result.Lookup({}).value().Value, "y");
    EXPECT_EQ(e.value().result.Lookup({}).value().Line, s.value().Lookup({}).value().Line);
}

struct SetCase {
    const char* name;
    std::string in;
    Path path;
    Value value;
    std::string out;
};

TEST(Documents, SetExactOutput) {
    const std::string stream = "%YAML 1.2\n---\na: 1  # one\n...\n# between\n--- # second\nb: 2\n";
    const SetCase cases[] = {
        {"root list element key", "- hosts: all\n  tasks:\n    - name: a\n- hosts: db\n", {"1", "hosts"}, "web",
         "- hosts: all\n  tasks:\n    - name: a\n- hosts: web\n"},
        {"new key in a root list element", "- hosts: all\n  tasks:\n    - name: a\n- hosts: db\n", {"0", "become"},
         true, "- hosts: all\n  tasks:\n    - name: a\n  become: true\n- hosts: db\n"},
        {"root list scalar", "- a\n- b  # c\n", {"1"}, "x", "- a\n- x  # c\n"},
        {"root scalar", "# c\n'x'  # k\n", {}, "y z", "# c\n'y z'  # k\n"},
        {"root scalar after ---", "--- 1\n", {}, 2, "--- 2\n"},
        {"first document", stream, {"0", "a"}, 5, "%YAML 1.2\n---\na: 5  # one\n...\n# between\n--- # second\nb: 2\n"},
        {"second document", stream, {"1", "b"}, 3, "%YAML 1.2\n---\na: 1  # one\n...\n# between\n--- # second\nb: 3\n"},
        {"new key before ...", stream, {"0", "c", "d"}, 1,
         "%YAML 1.2\n---\na: 1  # one\nc:\n  d: 1\n...\n# between\n--- # second\nb: 2\n"},
        {"new key at the end of the last document", stream, {"1", "c"}, "x",
         "%YAML 1.2\n---\na: 1  # one\n...\n# between\n--- # second\nb: 2\nc: x\n"},
        {"new key before the next ---", "a: 1\n---\nb: 2\n", {"0", "m"}, 1, "a: 1\nm: 1\n---\nb: 2\n"},
        {"after an empty document", "---\n---\nb: 2\n", {"1", "b"}, 3, "---\n---\nb: 3\n"},
        {"document that is a scalar", "a: 1\n--- text\n", {"1"}, "new", "a: 1\n--- new\n"},
        {"document that is a list", "- x\n---\n- y\n", {"1", "0"}, "z", "- x\n---\n- z\n"},
    };
    for (const auto& c : cases) {
        auto got = Set(c.in, c.path, c.value);
        ASSERT_TRUE(got.ok()) << c.name << ": " << got.error().text();
        EXPECT_EQ(got.value(), c.out) << c.name;
    }
}

TEST(Documents, UnsetAndInsertExactOutput) {
    struct Case {
        const char* name;
        std::string in;
        Path path;
        bool unset;
        int64_t index;  // insertion: -1 appends
        Value value;
        std::string out;
    } cases[] = {
        {"key of a root list element", "- name: a\n  port: 1\n- name: b\n", {"0", "port"}, true, 0, {},
         "- name: a\n- name: b\n"},
        {"key of a document", "a: 1\nx: 2\n---\nb: 2\n", {"0", "x"}, true, 0, {}, "a: 1\n---\nb: 2\n"},
        {"only key of a document with its own ---", "a: 1\n---\nb: 2\n", {"1", "b"}, true, 0, {}, "a: 1\n---\n"},
        {"append to a root list", "- a\n- b\n", {}, false, -1, "c", "- a\n- b\n- c\n"},
        {"insert a mapping into a root list", "- name: a\n- name: b\n", {}, false, 0, Value(Raw{"{\"name\": \"z\"}"}),
         "- name: z\n- name: a\n- name: b\n"},
        {"append in a document before ---", "a:\n  - 1\n---\nb: 2\n", {"0", "a"}, false, -1, 2,
         "a:\n  - 1\n  - 2\n---\nb: 2\n"},
        {"append to a document that is a list", "a: 1\n---\n- x\n...\n", {"1"}, false, -1, "z",
         "a: 1\n---\n- x\n- z\n...\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        if (c.unset) {
            auto got = Unset(c.in, c.path);
            ASSERT_TRUE(got.ok()) << c.name << ": " << got.error().text();
            EXPECT_TRUE(got.value().removed) << c.name;
            out = got.value().data;
        } else {
            auto got = Insert(c.in, c.path, c.index, c.index < 0, c.value);
            ASSERT_TRUE(got.ok()) << c.name << ": " << got.error().text();
            out = got.value();
        }
        EXPECT_EQ(out, c.out) << c.name;
    }
}

TEST(Documents, Refusals) {
    enum Op { set, unset, append };
    struct Case {
        std::string in;
        Op op;
        Path path;
        std::string message;
        const errs::Error* sentinel;
    } cases[] = {
        {"a: 1\n---\nb: 2\n", set, {"2", "a"},
         "az útvonal nem skalár levélre mutat: a fájl gyökere (1. sor): a fájl 2 dokumentumból áll, nincs 2. indexű "
         "dokumentuma",
         &ErrNotScalar},
        {"a: 1\n---\nb: 2\n", set, {"a"},
         "az útvonal nem skalár levélre mutat: a (1. sor): a fájl több dokumentumból áll (---), a kulcs első tagja a "
         "dokumentum indexe (0, 1, 2…)",
         &ErrNotScalar},
        {"a: 1\n---\nb: 2\n", unset, {"1"},
         "az útvonal nem skalár levélre mutat: 1 (3. sor): egész dokumentum; dokumentumot nem írok felül és nem törlök",
         &ErrNotScalar},
        {"a: 1\n---\nb: 2\n", append, {},
         "az útvonal nem skalár levélre mutat: a fájl 2 dokumentumból áll (---); új dokumentumot nem adok hozzá",
         &ErrNotScalar},
        {"a: 1\n---\n---\nb: 1\n", set, {"1", "a"},
         "nem támogatott YAML-szerkezet: 1 (3. sor): üres dokumentum, kézzel töltsd ki", &ErrUnsupported},
        {"text\n", set, {"x"},
         "az útvonal nem skalár levélre mutat: a fájl gyökere (1. sor): a fájl egyetlen skalár értékből áll, kulccsal "
         "nem címezhető (üres kulcsot a parancssor nem fogad el)",
         &ErrNotScalar},
        {"- a\n", set, {"x"},
         "az útvonal nem skalár levélre mutat: x (1. sor): a szülő lista, az elemét indexszel kell címezni (0, 1, 2…)",
         &ErrNotScalar},
        {"a: 1\n", set, {}, "üres kulcs", nullptr},
        {"a: 1\n", append, {},
         "az útvonal nem skalár levélre mutat: a fájl gyökere (1. sor): szekció (map), nem lista", &ErrNotScalar},
        {"[a, !!str b]\n", append, {},
         "nem támogatott YAML-szerkezet: a fájl gyökere (1. sor): flow-stílusú lista ([...]), kézzel írd át "
         "blokk-stílusra",
         &ErrUnsupported},
        // Anchors hold within their own document.
        {"a: &x 1\n---\nb: *x\n", set, {"0", "a"},
         "hibás YAML: line 3: unknown anchor '…' referenced (egy *-gal kezdődő értéket idézőjelbe kell tenni, pl. "
         "'*abc')",
         nullptr},
    };
    for (const auto& c : cases) {
        errs::Error err;
        switch (c.op) {
            case set: err = Set(c.in, c.path, 1).error(); break;
            case unset: err = Unset(c.in, c.path).error(); break;
            case append: err = Insert(c.in, c.path, 0, true, "x").error(); break;
        }
        ASSERT_TRUE(err) << c.in;
        EXPECT_EQ(err.text(), c.message) << c.in;
        if (c.sentinel) {
            EXPECT_TRUE(errs::Is(err, *c.sentinel)) << c.message;
        }
    }
    // A root flow list takes elements like any other flow list.
    auto appended = Insert("[a, b]\n", {}, 0, true, "x");
    ASSERT_TRUE(appended.ok()) << appended.error().text();
    EXPECT_EQ(appended.value(), "[a, b, x]\n");
}

// The proof compares every document: a plan that writes into the wrong
// document, drops or adds one, or turns the stream into one document fails.
TEST(Documents, ProofRefusesWrongPlans) {
    auto d = parse("a: 1\n---\na: 1\n");
    ASSERT_TRUE(d.ok());
    TTree t = toTree(d.value().root);
    expectSet(t, {"1", "a"}, Generic(int64_t{2}));
    const struct {
        std::string text;
        Match want;
    } cases[] = {
        {"a: 1\n---\na: 2\n", Match::same},
        {"a: 1\n--- # c\na: 2\n...\n", Match::same},
        {"a: 2\n---\na: 1\n", Match::differs},
        {"a: 1\n---\na: 2\n---\n", Match::differs},
        {"a: 2\n", Match::differs},
        {"a: 1\n---\na: 2\n--- [\n", Match::invalid},
        {"a: &x 1\n---\na: *x\n", Match::invalid},
    };
    for (const auto& c : cases) EXPECT_EQ(matchText(c.text, t.root), c.want) << c.text;

    // A one-document text that gains a second document is another text.
    auto one = parse("- a\n- b\n");
    ASSERT_TRUE(one.ok());
    TTree l = toTree(one.value().root);
    expectSet(l, {"1"}, Generic(std::string("c")));
    EXPECT_EQ(matchText("- a\n- c\n", l.root), Match::same);
    EXPECT_EQ(matchText("- c\n- b\n", l.root), Match::differs);
    EXPECT_EQ(matchText("- a\n- c\n---\n", l.root), Match::differs);
    auto err = verify(one.value(), "- a\n---\n- c\n", l, "1");
    ASSERT_TRUE(err);
    EXPECT_EQ(err.text(), "belső ellenőrzés (1): a módosítás mást is megváltoztatna; a fájl nem változik");
}

}  // namespace
}  // namespace yamlsplice
