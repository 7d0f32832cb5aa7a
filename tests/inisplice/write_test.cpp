/*
 * Tests the editing side: Set and Unset change one key in the text of a file, and verify is the
 * proof that the result differs from the input only as planned. The tables hold complete file
 * texts and compare complete outputs, so a stray change to any other byte fails. Refusals of both
 * operations run through one shared helper that compares the exact message and, where there is
 * one, the sentinel error. The verify tests call the proof directly with hand-made plans, because
 * a correct Set or Unset would not produce the wrong ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inisplice/document.h"
#include "inisplice/errors.h"
#include "inisplice/read.h"
#include "inisplice/write.h"

namespace {

using inisplice::Encoding;
using inisplice::Path;

// One successful edit: in and want are whole files, and enc is used both for the edit and for
// reading the result back.
struct SetCase {
    const char* name;
    std::string in;
    Path path;
    std::string value;
    Encoding enc;
    std::string want;
};

// An existing value is replaced between its offsets, so quotes, spacing and trailing blanks stay.
// Inside quotes any edge blanks are allowed, and b" becomes "b"", which reads back correctly
// because only the outer pair is taken off.
TEST(Set, SplicesInTheFilesOwnStyle) {
    // A new key copies the indent, the spacing around = and the terminator of a key already in the
    // section, and goes before the comments that follow. If that key's value is empty, the blanks
    // before its = are used on both sides: "a =" leads to "New = text". Indented lines below an
    // empty value stay with it, even those holding an =. A new section gets one blank line before
    // it unless the file is empty or already ends in a blank line. A file without a final
    // terminator stays without one.
    const SetCase cases[] = {
        {"unchanged value", "[s]\nk =  v \n", {"s", "k"}, "v", Encoding::Auto, "[s]\nk =  v \n"},
        {"quoted stays quoted", "[s]\nk = \"old\"\n", {"s", "k"}, "new", Encoding::Auto, "[s]\nk = \"new\"\n"},
        {"blanks inside quotes", "[s]\nk = 'old'\n", {"s", "k"}, " x ", Encoding::Auto, "[s]\nk = ' x '\n"},
        {"quote inside quotes", "[s]\nk=\"a\"\n", {"s", "k"}, "b\"", Encoding::Auto, "[s]\nk=\"b\"\"\n"},
        {"empty into quotes", "[s]\nk=\"a\"\n", {"s", "k"}, "", Encoding::Auto, "[s]\nk=\"\"\n"},
        {"spacing kept", "[s]\r\nk =  old \t\r\n", {"s", "k"}, "new", Encoding::Auto, "[s]\r\nk =  new \t\r\n"},
        {"empty value", "[s]\nk =   \n", {"s", "k"}, "x", Encoding::Auto, "[s]\nk =   x\n"},
        {"to empty", "[s]\nk = x\n", {"s", "k"}, "", Encoding::Auto, "[s]\nk = \n"},
        {"key before headers", "top=1\n[s]\n", {"top"}, "2", Encoding::Auto, "top=2\n[s]\n"},
        {"names fold ASCII", "[Net]\nHost=a\n", {"NET", "host"}, "b=c;d", Encoding::Auto, "[Net]\nHost=b=c;d\n"},
        {"new key copies indent and spacing", "[s]\r\n    a = 1\r\n; c\r\n\r\n[t]\r\n", {"s", "New"}, "text",
         Encoding::Auto, "[s]\r\n    a = 1\r\n    New = text\r\n; c\r\n\r\n[t]\r\n"},
        {"new key tight", "[s]\na=b\n", {"s", "New"}, "text", Encoding::Auto, "[s]\na=b\nNew=text\n"},
        {"new key after empty value", "[s]\na =\n", {"s", "New"}, "text", Encoding::Auto,
         "[s]\na =\nNew = text\n"},
        {"new key after empty value with blanks", "[s]\na\t= \t\n", {"s", "New"}, "text", Encoding::Auto,
         "[s]\na\t= \t\nNew\t=\ttext\n"},
        {"new key in empty section", "[s]\n[t]\n", {"s", "New"}, "text", Encoding::Auto, "[s]\nNew=text\n[t]\n"},
        {"new key copies the anchor's terminator", "[s]\r\na=1\n[t]\r\n", {"S", "b"}, "2", Encoding::Auto,
         "[s]\r\na=1\nb=2\n[t]\r\n"},
        {"new key at unterminated end", "[s]\r\na=1", {"s", "b"}, "2", Encoding::Auto, "[s]\r\na=1\r\nb=2"},
        {"new key after unterminated header", "[s]", {"s", "b"}, "2", Encoding::Auto, "[s]\r\nb=2"},
        {"new key after continuation lines", "[m]\nclassifiers =\n    A\n\tB\n; c\nx\n", {"m", "n"}, "1",
         Encoding::Auto, "[m]\nclassifiers =\n    A\n\tB\nn = 1\n; c\nx\n"},
        {"new key after continuation lines holding =", "[m]\nrequires-dist =\n    certifi>=2017.4.17\n  idna=2\n",
         {"m", "n"}, "1", Encoding::Auto, "[m]\nrequires-dist =\n    certifi>=2017.4.17\n  idna=2\nn = 1\n"},
        {"new key after unterminated continuation", "[m]\r\nk=\r\n  A", {"m", "n"}, "1", Encoding::Auto,
         "[m]\r\nk=\r\n  A\r\nn=1"},
        {"new key goes to the addressed section", "[a]\nx=1\n[b]\ny=1\n", {"a", "z"}, "", Encoding::Auto,
         "[a]\nx=1\nz=\n[b]\ny=1\n"},
        {"new section after blank line", "a=1\n\n", {"n", "k"}, "v", Encoding::Auto, "a=1\n\n[n]\nk=v\n"},
        {"new section after text", "[s]\nk=1\n", {"n", "k"}, "v", Encoding::Auto, "[s]\nk=1\n\n[n]\nk=v\n"},
        {"new section in empty file", "", {"n", "k"}, "v", Encoding::Auto, "[n]\r\nk=v\r\n"},
        {"new section after the mark only", "\xEF\xBB\xBF", {"n", "k"}, "v", Encoding::Auto,
         "\xEF\xBB\xBF[n]\r\nk=v\r\n"},
        {"new section at unterminated end", "[s]\nk=1", {"n", "k"}, "v", Encoding::Auto, "[s]\nk=1\n\n[n]\nk=v"},
        {"new section after unterminated blank", "[s]\r\nk=1\r\n  ", {"n", "k"}, "v", Encoding::Auto,
         "[s]\r\nk=1\r\n  \r\n[n]\r\nk=v"},
        {"new section keeps its name as written", "[s]\n", {"Új", "k"}, "v", Encoding::UTF8, "[s]\n\n[Új]\nk=v\n"},
        // One fixture, three encodings: "ő" into an existing value and into new names.
        {"1250 recognised", "[s]\nk=x\n", {"s", "k"}, "\xC5\x91", Encoding::Auto, "[s]\nk=\xF5\n"},
        {"1250 new names", "[s]\nk=\xE9\n", {"\xC3\x81rv\xC3\xADz", "N\xC3\xA9v"}, "\xC5\x90sz", Encoding::Auto,
         "[s]\nk=\xE9\n\n[\xC1rv\xEDz]\nN\xE9v=\xD5sz\n"},
        {"1252 requested", "[s]\nk=x\n", {"s", "k"}, "\xC3\xA9\xE2\x82\xAC", Encoding::Windows1252,
         "[s]\nk=\xE9\x80\n"},
        {"1252 keeps undecodable bytes elsewhere", "[s]\nk=x\nj=\x81\n", {"s", "k"}, "\xC3\xBF",
         Encoding::Windows1252, "[s]\nk=\xFF\nj=\x81\n"},
        {"utf-8 recognised", "[s]\nk=\xC3\xA9\n", {"s", "N\xC3\xA9v"}, "\xC5\x91", Encoding::Auto,
         "[s]\nk=\xC3\xA9\nN\xC3\xA9v=\xC5\x91\n"},
        {"utf-8 with mark", "\xEF\xBB\xBF[s]\r\nk=1\r\n", {"s", "k"}, "\xC5\x91", Encoding::Auto,
         "\xEF\xBB\xBF[s]\r\nk=\xC5\x91\r\n"},
        {"1250 requested may look like utf-8 later", "[s]\nk=x\n", {"s", "k"}, "\xC4\x82\xC2\xA9",
         Encoding::Windows1250, "[s]\nk=\xC3\xA9\n"},
    };
    for (const auto& c : cases) {
        // The edit works on bytes, so an undefined 81 in another line survives. With Windows-1250
        // requested, the bytes C3 A9 may be written although they look like UTF-8, since the next
        // reading is given the same encoding.
        auto r = inisplice::Set(c.in, c.path, c.value, c.enc);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().text();
        EXPECT_EQ(r.value(), c.want) << c.name;
        // What was written reads back as the value.
        auto back = inisplice::Lookup(r.value(), c.path, c.enc);
        // Reading back through Lookup guards against an expected text in the table that is itself
        // wrong.
        ASSERT_TRUE(back.ok()) << c.name;
        EXPECT_EQ(back.value().Value, c.value) << c.name;
    }
}

// One refused edit, shared by Set and Unset; the value plays no part for Unset.
struct FailCase {
    const char* name;
    std::string in;
    Path path;
    std::string value;
    Encoding enc;
    const errs::Error* sentinel;  // null: none
    // The whole text of the error, including the path and the line numbers.
    std::string message;
};

// Runs each case through Unset or Set. The fatal assertions leave this helper at once, so a case
// that unexpectedly succeeds also ends the rest of its table.
void expectFailures(const std::vector<FailCase>& cases, bool unset) {
    for (const auto& c : cases) {
        // Declared outside the branches because the two operations return different result types,
        // and only the error is common to both.
        errs::Error err;
        if (unset) {
            auto r = inisplice::Unset(c.in, c.path, c.enc);
            ASSERT_FALSE(r.ok()) << c.name;
            err = r.error();
        } else {
            auto r = inisplice::Set(c.in, c.path, c.value, c.enc);
            ASSERT_FALSE(r.ok()) << c.name;
            err = r.error();
        }
        EXPECT_EQ(err.text(), c.message) << c.name;
        if (c.sentinel) {
            EXPECT_TRUE(errs::Is(err, *c.sentinel)) << c.name;
        }
    }
}

// Refusal comes before any output exists: the result holds either the new text or an error, so a
// caller has nothing half-edited to save.
TEST(Set, RefusesWhatCannotBeWrittenSafely) {
    const auto& NR = inisplice::ErrNotRepresentable;
    const std::string nr = "az érték nem ábrázolható: ";
    // The common end of the messages about key names; the cases put the prefix and the path before
    // it.
    const std::string keyName = ": a kulcsnév így nem írható be (=, sortörés, szélső szóköz, vagy [ ; az elején)";
    // Most rows are values or names that would read back differently. Written without quotes, " x"
    // would lose its blank and 'x' its quotes; the same values fit where the old value is already
    // quoted, but a new key is written without quotes. A line break or NUL is refused even inside
    // quotes. Names are checked when they have to be created, for instance a key name holding =
    // would be split at the wrong place. A doubled section is refused even for a new key, since
    // either one could be meant.
    const std::vector<FailCase> cases = {
        {"too deep", "[a]\n", {"a", "b", "c"}, "v", Encoding::Auto, &inisplice::ErrNotKey,
         "az útvonal nem kulcsra mutat: a.b.c: az INI-ben csak szakasz.kulcs szint van"},
        {"section named", "x=1\n[port]\n", {"Port"}, "v", Encoding::Auto, &inisplice::ErrNotKey,
         "az útvonal nem kulcsra mutat: Port (2. sor): szakasz; egy kulcsát szakasz.kulcs alakban add meg"},
        {"no new key before headers", "x=1\n[s]\n", {"port"}, "v", Encoding::Auto, &inisplice::ErrNoSection,
         "nincs szakasz megadva: port: nincs ilyen szakasz előtti kulcs, újat nem hozunk létre (a Windows nem "
         "olvasná); új kulcshoz szakasz.kulcs alak kell"},
        {"edge blank unquoted", "[s]\nk = old\n", {"s", "k"}, " x", Encoding::Auto, &NR,
         nr + "s.k: az érték szóközzel vagy tabulátorral kezdődik/végződik; idézőjel nélküli INI-értékben ez "
              "elveszne"},
        {"trailing tab unquoted", "[s]\nk = old\n", {"s", "k"}, "x\t", Encoding::Auto, &NR,
         nr + "s.k: az érték szóközzel vagy tabulátorral kezdődik/végződik; idézőjel nélküli INI-értékben ez "
              "elveszne"},
        {"quote pair unquoted", "[s]\nk = old\n", {"s", "k"}, "'x'", Encoding::Auto, &NR,
         nr + "s.k: az érték idézőjelek (\" vagy ') közt áll; a Windows a külső idézőjeleket lehántaná"},
        {"quote pair new key", "[s]\n", {"s", "n"}, "\"\"", Encoding::Auto, &NR,
         nr + "s.n: az érték idézőjelek (\" vagy ') közt áll; a Windows a külső idézőjeleket lehántaná"},
        {"line break", "[s]\nk = \"old\"\n", {"s", "k"}, "a\nb", Encoding::Auto, &NR,
         nr + "s.k: az érték sortörést vagy NUL karaktert tartalmaz"},
        {"CR", "[s]\nk=old\n", {"s", "k"}, "a\r", Encoding::Auto, &NR,
         nr + "s.k: az érték sortörést vagy NUL karaktert tartalmaz"},
        {"NUL", "[s]\nk=old\n", {"s", "k"}, std::string("a\0b", 3), Encoding::Auto, &NR,
         nr + "s.k: az érték sortörést vagy NUL karaktert tartalmaz"},
        {"key name ;", "[s]\n", {"s", ";x"}, "v", Encoding::Auto, &NR, nr + "s.;x" + keyName},
        {"key name [", "[s]\n", {"s", "[x"}, "v", Encoding::Auto, &NR, nr + "s.[x" + keyName},
        {"key name =", "[s]\n", {"s", "a=b"}, "v", Encoding::Auto, &NR, nr + "s.a=b" + keyName},
        {"key name blank", "[s]\n", {"s", " x"}, "v", Encoding::Auto, &NR, nr + "s. x" + keyName},
        {"key name in new section", "", {"n", "x "}, "v", Encoding::Auto, &NR, nr + "n.x " + keyName},
        {"section name ]", "[s]\n", {"a]b", "k"}, "v", Encoding::Auto, &NR,
         nr + "a]b.k: a szakasznév így nem írható be (], sortörés vagy szélső szóköz)"},
        {"section name blank", "[s]\n", {"a\t", "k"}, "v", Encoding::Auto, &NR,
         nr + "a\t.k: a szakasznév így nem írható be (], sortörés vagy szélső szóköz)"},
        {"value not in 1252", "[s]\nk=x\n", {"s", "k"}, "\xC5\x91", Encoding::Windows1252, &NR,
         nr + "s.k: olyan karaktert tartalmaz, ami a fájl kódolásában (1252) nem írható le"},
        {"key name not in 1252", "[s]\nk=x\n", {"s", "\xC5\x91"}, "v", Encoding::Windows1252, &NR,
         nr + "s.\xC5\x91 (kulcsnév): olyan karaktert tartalmaz, ami a fájl kódolásában (1252) nem írható le"},
        {"section name not in 1250", "", {"\xC3\xA6", "k"}, "v", Encoding::Auto, &NR,
         nr + "\xC3\xA6.k (szakasznév): olyan karaktert tartalmaz, ami a fájl kódolásában (1250) nem írható le"},
        {"replacement character", "[s]\nk=\x81\n", {"s", "k"}, "\xEF\xBF\xBD!", Encoding::Auto, &NR,
         nr + "s.k: olyan karaktert tartalmaz, ami a fájl kódolásában (1250) nem írható le"},
        {"invalid utf-8 value", "[s]\nk=x\n", {"s", "k"}, "\xE9", Encoding::UTF8, &NR,
         nr + "s.k: nem érvényes UTF-8"},
        {"duplicate key", "[s]\nPort=1\nport=2\n", {"s", "port"}, "3", Encoding::Auto, &inisplice::ErrDuplicate,
         "duplikált szakasz vagy kulcs: s.port (2. és 3. sor)"},
        {"duplicate section for a new key", "[A]\n[a]\n", {"a", "k"}, "3", Encoding::Auto,
         &inisplice::ErrDuplicate, "duplikált szakasz vagy kulcs: [a] szakasz (1. és 2. sor)"},
        {"unreadable", "\xFF\xFEk=v", {"s", "k"}, "v", Encoding::Auto, &inisplice::ErrUnsupported,
         "nem támogatott INI-forma: UTF-16 kódolású INI; csak UTF-8 és ANSI (1250/1252) kezelhető"},
        {"empty segment", "[s]\n", {"s", ""}, "v", Encoding::Auto, nullptr, "hibás kulcs: s. (üres szegmens)"},
        // Two Windows-1250 characters whose bytes C3 A9 are UTF-8 for "é": the
        // next reading would see another text.
        {"would be recognised as utf-8", "[s]\nk=x\n", {"s", "k"}, "\xC4\x82\xC2\xA9", Encoding::Auto, nullptr,
         "belső ellenőrzés (s.k): a módosított fájl kódolása a következő olvasáskor 1250 helyett utf-8 "
         "kódolásúnak látszana; add meg a kódolást kifejezetten; a fájl nem változik"},
    };
    expectFailures(cases, false);
}

// One removal; when removed is false, want equals in.
struct UnsetCase {
    const char* name;
    std::string in;
    Path path;
    std::string want;
    bool removed;
};

TEST(Unset, RemovesExactlyTheKeysLine) {
    // Normally the line goes together with its own terminator. An unterminated last line has none,
    // so the one before it is taken: "a=1 CRLF b=2" becomes "a=1", again unterminated. After an
    // empty line that would swallow the empty line as well, so there the terminator stays.
    // Comments, the header of an emptied section and the byte-order mark are kept.
    const UnsetCase cases[] = {
        {"middle", "[s]\na=1\nb=2\nc=3\n", {"s", "B"}, "[s]\na=1\nc=3\n", true},
        {"last unterminated", "[s]\r\na=1\r\nb=2", {"s", "b"}, "[s]\r\na=1", true},
        {"last unterminated after empty line", "[s]\na=1\n\nb=2", {"s", "b"}, "[s]\na=1\n\n", true},
        {"section stays with its comments", "[s]\n; c\nk=1\n\n[t]\n", {"s", "k"}, "[s]\n; c\n\n[t]\n", true},
        {"only line", "k=1", {"k"}, "", true},
        {"only line after the mark", "\xEF\xBB\xBFk=1", {"k"}, "\xEF\xBB\xBF", true},
        {"first line after the mark", "\xEF\xBB\xBFk=1\r\n[s]\r\n", {"k"}, "\xEF\xBB\xBF[s]\r\n", true},
        {"1250 key name", "[s]\nN\xE9v=1\nx=2\n", {"s", "N\xC3\xA9v"}, "[s]\nx=2\n", true},
        {"missing key", "[s]\na=1", {"s", "b"}, "[s]\na=1", false},
        {"missing section", "[s]\na=1\n", {"t", "a"}, "[s]\na=1\n", false},
        {"missing top key", "[s]\na=1\n", {"a"}, "[s]\na=1\n", false},
    };
    for (const auto& c : cases) {
        auto r = inisplice::Unset(c.in, c.path, Encoding::Auto);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().text();
        EXPECT_EQ(r.value().Data, c.want) << c.name;
        // A missing key or section is not an error; the flag is how a caller learns that there was
        // nothing to remove.
        EXPECT_EQ(r.value().Removed, c.removed) << c.name;
    }
}

TEST(Unset, RefusesSectionsAndAmbiguousPaths) {
    const std::vector<FailCase> cases = {
        {"section", "k=1\n[s]\nx=1\n", {"S"}, "", Encoding::Auto, &inisplice::ErrNotKey,
         "az útvonal nem kulcsra mutat: S (2. sor): szakasz; szakaszt nem törlünk, csak kulcsot"},
        {"too deep", "[s]\n", {"s", "k", "x"}, "", Encoding::Auto, &inisplice::ErrNotKey,
         "az útvonal nem kulcsra mutat: s.k.x: az INI-ben csak szakasz.kulcs szint van"},
        {"duplicate", "[s]\nk=1\nK=2\n", {"s", "k"}, "", Encoding::Auto, &inisplice::ErrDuplicate,
         "duplikált szakasz vagy kulcs: s.k (2. és 3. sor)"},
        // Removing the first line would leave a file that starts like UTF-16 or
        // with a byte-order mark: the proof refuses.
        {"exposes a UTF-16 mark", "k=1\n\xFF\xFEx=2\n", {"k"}, "", Encoding::Auto, nullptr,
         "belső ellenőrzés (k): a módosított tartalmat a szerkesztő nem tudná újraolvasni; a fájl nem változik"},
        {"exposes a byte-order mark", "k=1\n\xEF\xBB\xBFx=2\n", {"k"}, "", Encoding::Auto, nullptr,
         "belső ellenőrzés (k): a BOM megváltozna; a fájl nem változik"},
        {"lone CR", "[s]\nk=1\r", {"s", "k"}, "", Encoding::Auto, &inisplice::ErrUnsupported,
         "nem támogatott INI-forma: magányos CR sorvég a 2. sorban (LF nélkül); csak CRLF és LF kezelhető"},
    };
    // The flag selects Unset.
    expectFailures(cases, true);
}

TEST(Verify, RefusesEveryDifference) {
    const std::string in = "\xEF\xBB\xBF[s]\nk=1\n";
    auto parsed = inisplice::parse(in, Encoding::Auto);
    ASSERT_TRUE(parsed.ok());
    const auto& d = parsed.value();
    // A default change plans nothing, so the output must have the same content as the input.
    const inisplice::change expected;

    EXPECT_FALSE(inisplice::verify(d, in, expected, "s.k"));
    EXPECT_EQ(inisplice::verify(d, "[s]\nk=1\n", expected, "s.k").text(),
              "belső ellenőrzés (s.k): a BOM megváltozna; a fájl nem változik");
    // The length, 11, is given because the text holds a NUL, where a plain literal would be cut
    // off; the NUL makes the output unparseable.
    EXPECT_EQ(inisplice::verify(d, std::string("\xEF\xBB\xBF[s]\nk=\0\n", 11), expected, "s.k").text(),
              "belső ellenőrzés (s.k): a módosított tartalmat a szerkesztő nem tudná újraolvasni; a fájl nem "
              "változik");
    // Each output differs from the input in one respect. Names are compared by their bytes here,
    // so even a change of case, which lookups would ignore, is refused.
    const std::string changed[] = {
        "\xEF\xBB\xBF[s]\nk=2\n",      // value
        "\xEF\xBB\xBF[S]\nk=1\n",      // section name bytes
        "\xEF\xBB\xBF[s]\nK=1\n",      // key name bytes
        "\xEF\xBB\xBF[s]\nk=1\nj=\n",  // one key more
        "\xEF\xBB\xBF[s]\n;k=1\n",     // one key less
        "\xEF\xBB\xBFk=1\n",           // no header
        "\xEF\xBB\xBF[s]\nk=1\n[t]\n", // one section more
    };
    for (const auto& out : changed)
        EXPECT_EQ(inisplice::verify(d, out, expected, "s.k").text(),
                  "belső ellenőrzés (s.k): a módosítás mást is megváltoztatna; a fájl nem változik")
            << out;
    // Quotes are delimiters, not content.
    EXPECT_FALSE(inisplice::verify(d, "\xEF\xBB\xBF[s]\nk = \"1\"\n", expected, "s.k"));
}

// The proof compares with the expected change, not with the old text: a plan
// that leaves the line untouched, or a misreading of the old text, is refused
// even where the new text repeats the old bytes exactly.
TEST(Verify, RefusesAWrongPlanOrAWrongReading) {
    // Rows count from 0: the header is 0, k is 1 and j is 2.
    const std::string in = "[s]\nk=1\nj=2\n";
    const std::string refused = "belső ellenőrzés (s.k): a módosítás mást is megváltoztatna; a fájl nem változik";
    auto parsed = inisplice::parse(in, Encoding::Auto);
    ASSERT_TRUE(parsed.ok());
    const auto& d = parsed.value();

    inisplice::change setK;
    setK.what = inisplice::change::value;
    setK.at = 1;
    setK.val = "2";
    // The output equals the input, but the plan says that k becomes 2, so an edit that did nothing
    // is caught.
    EXPECT_EQ(inisplice::verify(d, in, setK, "s.k").text(), refused);
    EXPECT_FALSE(inisplice::verify(d, "[s]\nk=2\nj=2\n", setK, "s.k"));
    // With this plan j is expected to become 2, which it already is, and k to stay 1; the output
    // has k=2, so the change counts as unplanned.
    setK.at = 2;  // the plan names the wrong line
    EXPECT_EQ(inisplice::verify(d, "[s]\nk=2\nj=2\n", setK, "s.k").text(), refused);

    // A removal that leaves the key in place is refused in the same way.
    inisplice::change removeK;
    removeK.what = inisplice::change::remove;
    removeK.at = 1;
    EXPECT_EQ(inisplice::verify(d, in, removeK, "s.k").text(), refused);

    // The old text read wrongly: a key taken for an ignored line, a header
    // taken for a key.
    for (auto [line, kind] : {std::pair{size_t{1}, inisplice::lineOther}, std::pair{size_t{0}, inisplice::lineKey}}) {
        // Works on a copy, so each round starts from the correct reading and spoils a single row.
        inisplice::doc misread = d;
        // Keeps the row's start and replaces its kind, which changes the model of the old text but
        // none of its bytes.
        misread.rows[line] = inisplice::row(misread.rows[line].start(), kind);
        // Input and output are identical here and no change is planned. The refusal comes from the
        // fresh reading of the output, which finds the key or the header that the spoiled document
        // lacks.
        EXPECT_EQ(inisplice::verify(misread, in, inisplice::change{}, "s.k").text(), refused) << line;
    }
}

}  // namespace
