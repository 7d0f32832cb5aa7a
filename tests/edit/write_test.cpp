// The write operations (Set, addElem, Unset), the typing of their values and
// their results, on real JSON, TOML and INI documents.
#include <gtest/gtest.h>

#include <cmath>

#include "docs.h"
#include "edit/errors.h"
#include "edit/write.h"

namespace {

using edit::KeyPath;
using edit::Node;
using edit::RawJSON;
using edit::Value;
using edittest::doc;

Node scalar(std::string value, std::string tag) {
    Node n;
    n.Kind = edit::KindScalar;
    n.Value = std::move(value);
    n.Tag = std::move(tag);
    n.Line = 1;
    return n;
}

TEST(ValueTyping, JSONKeepsNumbersAsWritten) {
    auto d = doc("f.json", "{}");
    struct Case {
        std::string text, type;
        Node old;
        Value want;
    };
    const Case cases[] = {
        {"9090", "", scalar("8080", "!!int"), RawJSON{"9090"}},
        {"1.5", "", scalar("1", "!!int"), RawJSON{"1.5"}},   // an integer may become a fraction
        {"1e3", "", scalar("1", "!!int"), RawJSON{"1e3"}},
        {"2", "", scalar("1.5", "!!float"), RawJSON{"2"}},
        {"2.50", "float", Node{}, RawJSON{"2.50"}},
        {"-0", "float", scalar("x", "!!str"), RawJSON{"-0"}},
        {"80a", "", scalar("8080", "!!int"), std::string("80a")},
        {"01", "", scalar("1", "!!int"), int64_t{1}},         // not a JSON number: the typed integer
        {"2", "", scalar("1", "!!str"), std::string("2")},    // a string stays a string
        {"10", "", Node{}, std::string("10")},                // a new key is a string
        {"10", "int", Node{}, int64_t{10}},
        {"10", "str", scalar("1", "!!int"), std::string("10")},
        {"FALSE", "", scalar("true", "!!bool"), false},
        {"yes", "", scalar("true", "!!bool"), std::string("yes")},
        {"null", "", scalar("null", "!!null"), std::string("null")},
        {"18446744073709551615", "int", Node{}, uint64_t{18446744073709551615u}},
    };
    for (const auto& c : cases) {
        auto v = edit::value(d, c.text, c.type, false, c.old);
        ASSERT_TRUE(v.ok()) << c.text << ": " << v.error().text();
        EXPECT_EQ(v.value(), c.want) << c.text << " (type " << c.type << ", old " << c.old.Tag << ")";
    }
}

TEST(ValueTyping, OtherFormatsGetTypedValues) {
    auto d = doc("f.toml", "");
    auto f = edit::value(d, "2", "", false, scalar("1.5", "!!float"));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.value(), Value(2.0));
    auto i = edit::value(d, "9090", "", false, scalar("8080", "!!int"));
    ASSERT_TRUE(i.ok());
    EXPECT_EQ(i.value(), Value(int64_t{9090}));
    auto inf = edit::value(d, ".inf", "float", false, Node{});
    ASSERT_TRUE(inf.ok());
    ASSERT_TRUE(std::holds_alternative<double>(inf.value()));
    EXPECT_TRUE(std::isinf(std::get<double>(inf.value())));
}

TEST(ValueTyping, JSONLiteralsAndTypingErrors) {
    auto d = doc("f.json", "{}");
    auto list = edit::value(d, " [1, 2] ", "", true, Node{});
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list.value(), Value(RawJSON{" [1, 2] "}));

    auto typed = edit::value(d, "1", "int", true, Node{});
    ASSERT_FALSE(typed.ok());
    EXPECT_TRUE(typed.error().same(edit::ErrJSONType));

    for (const char* bad : {"{\"a\": 1", "1 2", "", "[1,]"}) {
        auto r = edit::value(d, bad, "", true, Node{});
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_TRUE(r.error().same(edit::ErrBadJSON)) << bad;
    }

    auto notInt = edit::value(d, "abc", "int", false, Node{});
    ASSERT_FALSE(notInt.ok());
    EXPECT_EQ(notInt.error().text(), "az érték nem egész szám (--type int)");
}

const char* const kConfig = R"({
  "server": {
    "port": 8080,
    "ratio": 1.5,
    "name": "1",
    "debug": true,
    "nothing": null
  },
  "list": [1, 2],
  "mixed": ["a", 1]
}
)";

TEST(Set, KeepsOrChangesTypeByTheRules) {
    auto d = doc("f.json", kConfig);
    struct Case {
        std::string key, text;
        std::string wantLine, wantValue, wantTag;
        bool typeChanged;
    };
    const Case cases[] = {
        {"port", "9090", "\"port\": 9090,", "9090", "!!int", false},
        {"port", "80a", "\"port\": \"80a\",", "80a", "!!str", true},
        {"port", "1e3", "\"port\": 1e3,", "1e3", "!!float", true},
        {"ratio", "2", "\"ratio\": 2,", "2", "!!int", true},
        {"name", "2", "\"name\": \"2\",", "2", "!!str", false},
        {"debug", "FALSE", "\"debug\": false,", "false", "!!bool", false},
        {"nothing", "x", "\"nothing\": \"x\"", "x", "!!str", false},  // null never counts as a type
    };
    for (const auto& c : cases) {
        auto r = edit::Set(d, c.key, c.text, "", false);
        ASSERT_TRUE(r.ok()) << c.key << "=" << c.text << ": " << r.error().text();
        const auto& res = r.value();
        EXPECT_NE(res.Out.find(c.wantLine), std::string::npos) << res.Out;
        EXPECT_EQ(res.NewValue, c.wantValue) << c.key << "=" << c.text;
        EXPECT_EQ(res.NewTag, c.wantTag) << c.key << "=" << c.text;
        EXPECT_EQ(res.TypeChanged(), c.typeChanged) << c.key << "=" << c.text;
        EXPECT_TRUE(res.Changed);
        EXPECT_FALSE(res.NewKey);
        EXPECT_TRUE(res.numeric);
        EXPECT_TRUE(res.target.Short);
        EXPECT_EQ(res.NewKind, edit::KindScalar);
        EXPECT_EQ(res.Old.Kind, edit::KindScalar);
        EXPECT_FALSE(res.Compound());
    }
}

TEST(Set, SameValueChangesNothing) {
    auto d = doc("f.json", kConfig);
    auto r = edit::Set(d, "server.port", "8080", "", false);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.value().Changed);
    EXPECT_EQ(r.value().Out, d.Data);
    EXPECT_EQ(r.value().Line, 3);
}

TEST(Set, NewKeyIsAStringUnlessTyped) {
    auto d = doc("f.json", kConfig);
    auto r = edit::Set(d, "extra", "10", "", false);
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_TRUE(r.value().target.NewTop);
    EXPECT_TRUE(r.value().NewKey);
    EXPECT_EQ(r.value().NewTag, "!!str");
    EXPECT_FALSE(r.value().TypeChanged());
    EXPECT_GT(r.value().Line, 0);

    auto typed = edit::Set(d, "server.extra", "10", "int", false);
    ASSERT_TRUE(typed.ok()) << typed.error().text();
    EXPECT_EQ(typed.value().NewTag, "!!int");
    EXPECT_TRUE(typed.value().NewKey);
}

TEST(Set, CompoundValuesNeedAJSONLiteral) {
    auto d = doc("f.json", kConfig);
    auto onMap = edit::Set(d, "server", "x", "", false);
    ASSERT_FALSE(onMap.ok());
    EXPECT_EQ(onMap.error().text(),
              "f.json: az útvonal nem skalár levélre mutat: server (2. sor): szekció (objektum)\n"
              "(összetett értéket – objektumot, tömböt – csak JSON-literálként lehet írni: --json, MCP-ben "
              "json=true; tömbhöz elemet az append fűz, adott indexre az insert szúr be; a leveleket a get "
              "listázza)");
    EXPECT_TRUE(errs::Is(onMap.error(), edit::ErrNotScalar));

    auto onSeq = edit::Set(d, "list", "x", "", false);
    ASSERT_FALSE(onSeq.ok());
    EXPECT_NE(onSeq.error().text().find("list (9. sor): lista (tömb)\n("), std::string::npos)
        << onSeq.error().text();

    auto literal = edit::Set(d, "server", R"({"a": 1})", "", true);
    ASSERT_TRUE(literal.ok()) << literal.error().text();
    EXPECT_TRUE(literal.value().Compound());
    EXPECT_EQ(literal.value().NewKind, edit::KindMap);
    EXPECT_FALSE(literal.value().TypeChanged());

    auto scalarToList = edit::Set(d, "server.port", "[1]", "", true);
    ASSERT_TRUE(scalarToList.ok()) << scalarToList.error().text();
    EXPECT_TRUE(scalarToList.value().Compound());
}

TEST(Set, NotScalarCarriesEachFormatsHint) {
    auto ini = edit::Set(doc("f.ini", "[db]\nport=1\n"), "db", "x", "", false);
    ASSERT_FALSE(ini.ok());
    EXPECT_EQ(ini.error().text(),
              "f.ini: az útvonal nem skalár levélre mutat: db (1. sor): szekció (objektum)\n"
              "(az INI-ben csak egy szakasz.kulcs írható vagy törölhető, szakasz nem; egy szakasz kulcsait a get "
              "listázza)");

    auto toml = edit::Set(doc("f.toml", "[db]\nport = 1\nports = [1, 2]\n"), "db.ports", "x", "", false);
    ASSERT_FALSE(toml.ok());
    EXPECT_EQ(toml.error().text(),
              "f.toml: az útvonal nem skalár levélre mutat: db.ports (3. sor): lista (tömb)\n"
              "(csak egyetlen érték írható vagy törölhető; egy szekció vagy lista alatti leveleket a get listázza, "
              "a listaelemet indexszel kell címezni, pl. lista.0)");
}

TEST(Set, FormatChecksComeFirst) {
    auto toml = edit::Set(doc("f.toml", "a = 1\n"), "a", "1", "", true);
    ASSERT_FALSE(toml.ok());
    EXPECT_EQ(toml.error().text(), "f.toml: " + edit::ErrJSONOnly.text());
    EXPECT_TRUE(errs::Is(toml.error(), edit::ErrJSONOnly));

    auto ini = edit::Set(doc("f.ini", "[s]\na=1\n"), "s.a", "1", "int", false);
    ASSERT_FALSE(ini.ok());
    EXPECT_EQ(ini.error().text(), "f.ini: " + edit::ErrINIType.text());

    // A typing error names the key, not the file.
    auto typing = edit::Set(doc("f.json", kConfig), "port", "abc", "int", false);
    ASSERT_FALSE(typing.ok());
    EXPECT_EQ(typing.error().text(), "server.port: az érték nem egész szám (--type int)");

    auto badJSON = edit::Set(doc("f.json", kConfig), "port", "{", "", true);
    ASSERT_FALSE(badJSON.ok());
    EXPECT_EQ(badJSON.error().text(), "server.port: " + edit::ErrBadJSON.text());
    EXPECT_TRUE(errs::Is(badJSON.error(), edit::ErrBadJSON));
}

TEST(Set, TOMLTypesAndRefusals) {
    auto d = doc("f.toml", "[srv]\nport = 8080\nratio = 1.5\n");
    auto ratio = edit::Set(d, "ratio", "2", "", false);
    ASSERT_TRUE(ratio.ok()) << ratio.error().text();
    EXPECT_NE(ratio.value().Out.find("ratio = 2.0\n"), std::string::npos) << ratio.value().Out;
    EXPECT_EQ(ratio.value().NewTag, "!!float");
    EXPECT_FALSE(ratio.value().numeric);

    auto big = edit::Set(d, "srv.big", "9223372036854775807", "int", false);
    ASSERT_TRUE(big.ok()) << big.error().text();
    EXPECT_NE(big.value().Out.find("big = 9223372036854775807"), std::string::npos);

    auto tooBig = edit::Set(d, "srv.big", "18446744073709551615", "int", false);
    ASSERT_FALSE(tooBig.ok());
    EXPECT_EQ(tooBig.error().text(),
              "f.toml: az érték nem ábrázolható a fájlban: srv.big: a TOML egész 64 bites előjeles, ez a szám nem fér "
              "el benne");
    EXPECT_TRUE(errs::Is(tooBig.error(), edit::ErrNotRepresentable));

    // A fraction is no TOML integer: it becomes a string.
    auto port = edit::Set(d, "port", "1.5", "", false);
    ASSERT_TRUE(port.ok());
    EXPECT_EQ(port.value().NewTag, "!!str");
    EXPECT_TRUE(port.value().TypeChanged());
}

TEST(Set, UnsignedMaximumInJSON) {
    auto r = edit::Set(doc("f.json", "{\"n\": 1}\n"), "n", "18446744073709551615", "", false);
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_EQ(r.value().Out, "{\"n\": 18446744073709551615}\n");
}

TEST(Set, INIWritesTextOnly) {
    auto d = doc("f.ini", "[Server]\nPort=8080\n");
    auto r = edit::Set(d, "port", "9090", "", false);
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_EQ(r.value().Out, "[Server]\nPort=9090\n");
    EXPECT_EQ(r.value().NewTag, "!!str");
    EXPECT_FALSE(r.value().TypeChanged());
    EXPECT_EQ(r.value().target.Path, (KeyPath{"Server", "Port"}));

    auto newKey = edit::Set(d, "Server.Host", "h", "", false);
    ASSERT_TRUE(newKey.ok()) << newKey.error().text();
    EXPECT_TRUE(newKey.value().NewKey);
    EXPECT_EQ(newKey.value().Line, 3);

    // A caller that skipped the type check reaches the backend's refusal.
    auto typed = d.backend->Set(d.Data, {"Server", "Port"}, Value(int64_t{1}));
    ASSERT_FALSE(typed.ok());
    EXPECT_EQ(typed.error().text(), "nem támogatott szerkezet: Server.Port: az INI-be csak szöveg írható");

    auto bare = edit::Set(d, "nothing", "1", "", false);
    ASSERT_FALSE(bare.ok());
    EXPECT_NE(errs::As<edit::NoTopKeyError>(bare.error()), nullptr);
}

TEST(AddElem, TypesLikeTheNeighbour) {
    auto d = doc("f.json", kConfig);
    struct Case {
        std::string key, text;
        int64_t index;
        bool append;
        KeyPath elem;
        std::string wantValue, wantTag;
    };
    const Case cases[] = {
        {"list", "3", 0, true, {"list", "2"}, "3", "!!int"},
        {"list", "x", 0, true, {"list", "2"}, "x", "!!str"},
        {"mixed", "5", 0, true, {"mixed", "2"}, "5", "!!int"},   // like the last element
        {"mixed", "5", 0, false, {"mixed", "0"}, "5", "!!str"},  // like the first element
        {"mixed", "5", 1, false, {"mixed", "1"}, "5", "!!str"},  // like the element before
        {"mixed", "5", 2, false, {"mixed", "2"}, "5", "!!int"},  // at the length: an append
        {"list", "1.5", 0, true, {"list", "2"}, "1.5", "!!float"},
    };
    for (const auto& c : cases) {
        auto r = edit::addElem(d, c.key, c.text, "", false, c.index, c.append);
        ASSERT_TRUE(r.ok()) << c.key << " " << c.text << ": " << r.error().text();
        ASSERT_TRUE(r.value().Elem.has_value());
        EXPECT_EQ(*r.value().Elem, c.elem);
        EXPECT_EQ(r.value().NewValue, c.wantValue);
        EXPECT_EQ(r.value().NewTag, c.wantTag) << c.key << " " << c.text << " at " << c.index;
        EXPECT_EQ(r.value().Old.Kind, edit::KindSeq);
        EXPECT_TRUE(r.value().Compound());
        EXPECT_TRUE(r.value().Changed);
        EXPECT_GT(r.value().Line, 0);
    }
}

TEST(AddElem, AppendToAnEmptyListAndJSONLiteral) {
    auto d = doc("f.json", "{\"l\": [], \"m\": [[1]]}\n");
    auto empty = edit::addElem(d, "l", "7", "", false, 0, true);
    ASSERT_TRUE(empty.ok()) << empty.error().text();
    ASSERT_TRUE(empty.value().Elem.has_value());
    EXPECT_EQ(*empty.value().Elem, (KeyPath{"l", "0"}));
    EXPECT_EQ(empty.value().NewTag, "!!str");

    auto literal = edit::addElem(d, "m", "[2]", "", true, 0, true);
    ASSERT_TRUE(literal.ok()) << literal.error().text();
    EXPECT_EQ(literal.value().NewKind, edit::KindSeq);
}

TEST(AddElem, SequenceLengthOfJSON) {
    auto d = doc("f.json", "\xEF\xBB\xBF{\"a\": {\"l\": [1, [2, 3]], \"e\": [], \"n\": null, \"s\": \"x\"}}\n");
    struct Case {
        KeyPath path;
        int64_t want;
    };
    const Case cases[] = {
        {{"a", "l"}, 2}, {{"a", "l", "1"}, 2}, {{"a", "e"}, 0}, {{"a", "n"}, -1}, {{"a", "s"}, -1},
        {{"a", "missing"}, -1}, {{"a", "n", "x"}, -1}, {{"a", "s", "x"}, -1}, {{"a", "l", "2"}, -1},
        {{"a", "l", "01"}, -1}, {{"a"}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(d.seqLen(c.path), c.want) << edit::JoinKey(c.path);
    EXPECT_EQ(doc("f.toml", "a = [1]\n").seqLen({"a"}), -1);  // no list elements in TOML
}

TEST(AddElem, IndexBeyondTheEndIsRefusedWithThePath) {
    auto d = doc("dir/f.json", kConfig);
    auto r = edit::addElem(d, "list", "3", "", false, 5, false);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(errs::Is(r.error(), edit::ErrNoIndex)) << r.error().text();
    EXPECT_EQ(r.error().text().rfind("dir/f.json: nincs ilyen indexű tömbelem", 0), 0u) << r.error().text();
}

TEST(AddElem, FormatsWithoutListElements) {
    auto toml = edit::addElem(doc("f.toml", "ports = [1]\n"), "ports", "2", "", false, 0, true);
    ASSERT_FALSE(toml.ok());
    EXPECT_TRUE(errs::Is(toml.error(), edit::ErrNoList));
    EXPECT_EQ(toml.error().text(),
              "f.toml: az append és az insert ebben a formátumban nem használható\n"
              "(a TOML-ban a tömbnek három, egymástól eltérő alakja van – egysoros (ports = [1, 2]), többsoros, és a "
              "táblák tömbje ([[x]], ami külön blokk, saját fejléccel) –, ezek stílusát külön-külön kellene követni; "
              "a brix ezért TOML-ban nem hoz létre tömbelemet (a meglévő tömbelem értéke indexszel írható: "
              "ports.1))");

    auto ini = edit::addElem(doc("f.ini", "[s]\na=1\n"), "s.a", "2", "int", false, 0, false);
    ASSERT_FALSE(ini.ok());
    EXPECT_EQ(ini.error().text(),
              "f.ini: az append és az insert ebben a formátumban nem használható\n"
              "(az INI-ben nincs lista (minden érték egyetlen szöveg); a Windows ini-k számozott kulcsokkal (Item1, "
              "Item2…) utánozzák, azt a set írja)");
}

TEST(Unset, RemovesAndReportsTheOldLine) {
    auto d = doc("f.json", kConfig);
    auto r = edit::Unset(d, "ratio");
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_TRUE(r.value().Removed);
    EXPECT_TRUE(r.value().Changed);
    EXPECT_EQ(r.value().Line, 4);
    EXPECT_EQ(r.value().Old.Value, "1.5");
    EXPECT_EQ(r.value().Out.find("ratio"), std::string::npos);

    auto map = edit::Unset(d, "server");
    ASSERT_TRUE(map.ok());
    EXPECT_TRUE(map.value().Compound());
}

TEST(Unset, MissingPathIsNoError) {
    auto json = edit::Unset(doc("f.json", kConfig), "server.gone");
    ASSERT_TRUE(json.ok()) << json.error().text();
    EXPECT_FALSE(json.value().Removed);
    EXPECT_FALSE(json.value().Changed);

    auto d = doc("f.ini", "[s]\na=1\n");
    auto ini = edit::Unset(d, "gone");
    ASSERT_TRUE(ini.ok()) << ini.error().text();
    EXPECT_FALSE(ini.value().Removed);
    EXPECT_FALSE(ini.value().Changed);
    EXPECT_EQ(ini.value().Out, d.Data);
    EXPECT_EQ(ini.value().target.Input, "gone");
    EXPECT_EQ(ini.value().target.Path, KeyPath{"gone"});

    auto short_ = edit::Unset(d, "A");
    ASSERT_TRUE(short_.ok());
    EXPECT_TRUE(short_.value().Removed);
    EXPECT_EQ(short_.value().Out, "[s]\n");
}

TEST(Unset, AmbiguityAndKeyErrorsStay) {
    auto amb = edit::Unset(doc("f.ini", "[a]\nk=1\n[b]\nk=2\n"), "k");
    ASSERT_FALSE(amb.ok());
    EXPECT_NE(errs::As<edit::AmbiguousError>(amb.error()), nullptr);

    auto syntax = edit::Unset(doc("f.ini", "[a]\nk=1\n"), "a..k");
    ASSERT_FALSE(syntax.ok());
}

TEST(Unset, SectionsAndPathsThroughScalarsAreRefusedWithTheHint) {
    auto ini = edit::Unset(doc("f.ini", "[db]\nport=1\n"), "db");
    ASSERT_FALSE(ini.ok());
    EXPECT_TRUE(errs::Is(ini.error(), edit::ErrNotScalar)) << ini.error().text();
    const std::string iniHint =
        "\n(az INI-ben csak egy szakasz.kulcs írható vagy törölhető, szakasz nem; egy szakasz kulcsait a get "
        "listázza)";
    EXPECT_EQ(ini.error().text().rfind("f.ini: ", 0), 0u);
    EXPECT_EQ(ini.error().text().substr(ini.error().text().size() - iniHint.size()), iniHint);

    auto json = edit::Set(doc("f.json", kConfig), "server.port.x", "1", "", false);
    ASSERT_FALSE(json.ok());
    EXPECT_TRUE(errs::Is(json.error(), edit::ErrNotScalar)) << json.error().text();
    EXPECT_NE(json.error().text().find("\n(összetett értéket"), std::string::npos);
}

TEST(ResultFlags, CompoundAndTypeChanged) {
    edit::Result r;
    r.Old = scalar("1", "!!int");
    r.NewKind = edit::KindScalar;
    r.NewTag = "!!str";
    EXPECT_TRUE(r.TypeChanged());
    EXPECT_FALSE(r.Compound());

    r.NewTag = "";  // nothing read back
    EXPECT_FALSE(r.TypeChanged());

    r.Old = scalar("null", "!!null");
    r.NewTag = "!!str";
    EXPECT_FALSE(r.TypeChanged());

    r.Old = Node{};  // a new key
    EXPECT_FALSE(r.TypeChanged());

    r.NewKind = edit::KindSeq;
    EXPECT_TRUE(r.Compound());
    r.NewKind = edit::KindNone;
    r.Old.Kind = edit::KindMap;
    EXPECT_TRUE(r.Compound());
    EXPECT_FALSE(r.TypeChanged());
}

}  // namespace
