/*
 * Tests the reading side: parse splits the data into classified lines with byte offsets, and
 * Leaves and Lookup answer questions about keys on top of that. Names and values come out as
 * UTF-8, while offsets count bytes of the original data. The tests go from single lines through
 * whole-file refusals to path lookups, and end with the raw-byte model. Expected line numbers in
 * messages and results are 1-based, but the index given to at() is 0-based.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "inisplice/document.h"
#include "inisplice/errors.h"
#include "inisplice/read.h"

namespace {

using inisplice::Encoding;
using inisplice::Path;

// The document views its data and derives its lines from it on demand: the
// parsed texts are kept for the whole test run.
inisplice::doc mustParse(const std::string& data, Encoding enc = Encoding::Auto) {
    // A deque leaves its elements in place when it grows at the end, so documents returned earlier
    // keep valid views. A vector would move the strings, and short ones hold their bytes inside
    // the moved object.
    static std::deque<std::string> kept;
    auto r = inisplice::parse(kept.emplace_back(data), enc);
    // EXPECT instead of ASSERT, because a fatal assertion can be used only in functions that
    // return void.
    EXPECT_TRUE(r.ok()) << r.error().text();
    return r.ok() ? r.value() : inisplice::doc{};
}

TEST(Parse, ClassifiesLinesTheWayWindowsReadsThem) {
    struct Case {
        std::string text;
        inisplice::lineKind kind;
        std::string name;
        std::string value;
        bool quoted;
    };
    // The name of a header ends at the first ] and the text after it is ignored; without a ] the
    // line is not a key either, even if it holds an =. Quotes count only as a pair, so k=" keeps
    // its single quote as the value. The first = splits the line, as a=b=c gives the value b=c. A
    // semicolon starts a comment only at the beginning of the line, and # does not start one at
    // all.
    const Case cases[] = {
        {"", inisplice::lineBlank, "", "", false},
        {" \t ", inisplice::lineBlank, "", "", false},
        {"  ; note", inisplice::lineComment, "", "", false},
        {"[ Net ]", inisplice::lineSection, "Net", "", false},
        {"[a]b", inisplice::lineSection, "a", "", false},
        {"\t[]", inisplice::lineSection, "", "", false},
        {"[a", inisplice::lineOther, "", "", false},
        {"[a=1", inisplice::lineOther, "", "", false},
        {"k = \"a b\" ", inisplice::lineKey, "k", "a b", true},
        {"k='x", inisplice::lineKey, "k", "'x", false},
        {"k=\"", inisplice::lineKey, "k", "\"", false},
        {"k=''", inisplice::lineKey, "k", "", true},
        {"k = ", inisplice::lineKey, "k", "", false},
        {"a=b=c", inisplice::lineKey, "a", "b=c", false},
        {"  key name \t= v ; not a comment", inisplice::lineKey, "key name", "v ; not a comment", false},
        {"=x", inisplice::lineOther, "", "", false},
        {"  \t=x", inisplice::lineOther, "", "", false},
        {"#x=1", inisplice::lineKey, "#x", "1", false},
        {"just text", inisplice::lineOther, "", "", false},
    };
    for (const auto& c : cases) {
        // The added terminator makes the empty text one blank line; without it the document would
        // have no line to look at.
        auto d = mustParse(c.text + "\r\n");
        ASSERT_EQ(d.lineCount(), 1u) << c.text;
        const auto l = d.at(0);
        EXPECT_EQ(l.kind, c.kind) << c.text;
        EXPECT_EQ(l.name, c.name) << c.text;
        EXPECT_EQ(l.value, c.value) << c.text;
        EXPECT_EQ(l.quoted, c.quoted) << c.text;
    }
}

// End offsets point just past the last byte. The name k is [2,3), the = is at 5 and the value v1
// is [7,9), so the blanks around them belong to neither. The line ends at 11, before CR LF, and
// the next one starts at 13.
TEST(Parse, RecordsOffsetsOfAKeyLine) {
    //                 0123456789012345
    auto d = mustParse("  k \t= v1  \r\nx");
    ASSERT_EQ(d.lineCount(), 2u);
    const auto l = d.at(0);
    EXPECT_EQ(l.start, 0u);
    EXPECT_EQ(l.ind, 2u);
    EXPECT_EQ(l.nameS, 2u);
    EXPECT_EQ(l.nameE, 3u);
    EXPECT_EQ(l.eq, 5u);
    EXPECT_EQ(l.valS, 7u);
    EXPECT_EQ(l.valE, 9u);
    EXPECT_EQ(l.end, 11u);
    EXPECT_EQ(l.next, 13u);
    // The last line has no terminator, so its end and its next both equal the data size, 14.
    EXPECT_EQ(d.at(1).start, 13u);
    EXPECT_EQ(d.at(1).end, 14u);
    EXPECT_EQ(d.at(1).next, 14u);

    // An empty value sits at the end of the line, after the blanks.
    auto e = mustParse("k =  \n");
    EXPECT_EQ(e.at(0).valS, 5u);
    EXPECT_EQ(e.at(0).valE, 5u);
}

// The first terminator found stands for the whole file, even when later lines use the other one. A
// file without any terminator counts as CRLF.
TEST(Parse, SplitsLinesAndTakesTheFirstTerminator) {
    EXPECT_EQ(mustParse("a=1").eol, "\r\n");
    EXPECT_EQ(mustParse("").eol, "\r\n");
    EXPECT_EQ(mustParse("a=1\nb=2\r\n").eol, "\n");
    EXPECT_EQ(mustParse("a=1\r\nb=2\n").eol, "\r\n");
    EXPECT_EQ(mustParse("a=1\n").lineCount(), 1u);  // a final LF opens no empty line
    EXPECT_EQ(mustParse("a=1\n\n").lineCount(), 2u);
    EXPECT_TRUE(mustParse("").lineCount() == 0);
}

// Offsets include the three bytes of the mark, so the first line starts at 3, and the mark does
// not become part of the first name.
TEST(Parse, ByteOrderMark) {
    auto d = mustParse("\xEF\xBB\xBF[s]\nk=\xC3\xA9\n");
    EXPECT_EQ(d.enc, Encoding::UTF8);
    EXPECT_TRUE(d.autoDetected);
    EXPECT_EQ(d.bom, 3u);
    EXPECT_EQ(d.at(0).start, 3u);
    EXPECT_EQ(d.at(0).name, "s");
    EXPECT_EQ(d.at(1).value, "\xC3\xA9");

    // Asking for UTF-8 gives the same reading, but the document remembers that the encoding was
    // not detected.
    auto requested = mustParse("\xEF\xBB\xBFk=v", Encoding::UTF8);
    EXPECT_FALSE(requested.autoDetected);
    EXPECT_EQ(requested.bom, 3u);
}

TEST(Parse, RefusesWhatItCannotRead) {
    struct Case {
        std::string data;
        Encoding enc;
        std::string message;
    };
    const std::string U = "nem támogatott INI-forma: ";
    const Case cases[] = {
        {"\xFF\xFE[\0a\0]\0", Encoding::Auto, U + "UTF-16 kódolású INI; csak UTF-8 és ANSI (1250/1252) kezelhető"},
        {"\xFE\xFF\0[", Encoding::UTF8, U + "UTF-16 kódolású INI; csak UTF-8 és ANSI (1250/1252) kezelhető"},
        {std::string("a=1\r\nb=2\n\nc=\0", 13), Encoding::Auto,
         U + "NUL bájt a 4. sorban (UTF-16 vagy bináris fájl?)"},
        {"a=1\nb=2\r", Encoding::Auto,
         U + "magányos CR sorvég a 2. sorban (LF nélkül); csak CRLF és LF kezelhető"},
        {"a=1\r\nb=2\rc=3\r\n", Encoding::Auto,
         U + "magányos CR sorvég a 2. sorban (LF nélkül); csak CRLF és LF kezelhető"},
        {"\xEF\xBB\xBFk=v", Encoding::Windows1250, U + "a fájl UTF-8 BOM-mal kezdődik, de 1250 kódolást kértek"},
        {"\xEF\xBB\xBFk=v", Encoding::Windows1252, U + "a fájl UTF-8 BOM-mal kezdődik, de 1252 kódolást kértek"},
        {"a=1\nb=\xE9\n", Encoding::UTF8,
         U + "a fájl nem érvényes UTF-8 (2. sor); ANSI fájlhoz 1250 vagy 1252 kódolást adj meg"},
        {"\xEF\xBB\xBF\n\nb=\xE9\n", Encoding::Auto,
         U + "a fájl nem érvényes UTF-8 (3. sor); ANSI fájlhoz 1250 vagy 1252 kódolást adj meg"},
    };
    for (const auto& c : cases) {
        auto r = inisplice::parse(c.data, c.enc);
        ASSERT_FALSE(r.ok()) << c.message;
        EXPECT_EQ(r.error().text(), c.message);
        EXPECT_TRUE(errs::Is(r.error(), inisplice::ErrUnsupported));
    }
    // An encoding value out of range is the caller's mistake, so its message lacks the prefix
    // about the INI form.
    auto bad = inisplice::parse("a=1", static_cast<Encoding>(9));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().text(), "ismeretlen kódolás: 9");
}

// Detection chooses between UTF-8 and Windows-1250, so Windows-1252 has to be requested. The
// decoded name is the same UTF-8 text in each of the three readings.
TEST(Parse, DecodesNamesAndValuesInTheFilesCodePage) {
    // "[Szakasz]\nNév=Ősz" in each encoding, and "Zoë" in Windows-1252.
    auto u = mustParse("[Szakasz]\nN\xC3\xA9v=\xC5\x90sz\n");
    EXPECT_EQ(u.enc, Encoding::UTF8);
    EXPECT_EQ(u.at(1).name, "N\xC3\xA9v");
    EXPECT_EQ(u.at(1).value, "\xC5\x90sz");

    auto w50 = mustParse("[Szakasz]\nN\xE9v=\xD5sz\n");
    EXPECT_EQ(w50.enc, Encoding::Windows1250);
    EXPECT_EQ(w50.at(1).name, "N\xC3\xA9v");
    EXPECT_EQ(w50.at(1).value, "\xC5\x90sz");

    auto w52 = mustParse("[Szakasz]\nN\xE9v=Zo\xEB\n", Encoding::Windows1252);
    EXPECT_EQ(w52.at(1).name, "N\xC3\xA9v");
    EXPECT_EQ(w52.at(1).value, "Zo\xC3\xAB");
}

TEST(Names, FoldOnlyASCIILetters) {
    EXPECT_TRUE(inisplice::sameName("Utvonal", "UTVONAL"));
    EXPECT_FALSE(inisplice::sameName("\xC3\xBAtvonal", "\xC3\x9Atvonal"));  // útvonal / Útvonal
    EXPECT_FALSE(inisplice::sameName("a", "a "));
    // The two bytes are 5B and 7B and differ in the same single bit as a letter's two cases, so
    // folding by that bit alone would make them equal.
    EXPECT_FALSE(inisplice::sameName("[", "{"));  // only A-Z fold, not the bytes 0x40-0x5F
}

// Depth is not checked here: three segments pass, and it is up to each operation what it does with
// a path that is too deep.
TEST(CheckPath, RefusesEmptyAndInvalidPaths) {
    EXPECT_EQ(inisplice::checkPath({}).text(), "üres kulcs");
    EXPECT_EQ(inisplice::checkPath({"a", ""}).text(), "hibás kulcs: a. (üres szegmens)");
    EXPECT_EQ(inisplice::checkPath({"a\xE9"}).text(), "hibás kulcs: nem érvényes UTF-8");
    EXPECT_FALSE(inisplice::checkPath({"a", "b", "c"}));
}

// Flattens each leaf to path|segments=value@line so that a whole listing can be compared at once.
// A failed read is recorded and gives an empty list.
std::vector<std::string> leafTexts(const std::string& data, Encoding enc = Encoding::Auto) {
    auto r = inisplice::Leaves(data, enc);
    EXPECT_TRUE(r.ok()) << r.error().text();
    std::vector<std::string> out;
    if (!r.ok()) return out;
    for (const auto& l : r.value()) {
        std::string p;
        for (const auto& s : l.Path) p += (p.empty() ? "" : "|") + s;
        out.push_back(p + "=" + l.Value + "@" + std::to_string(l.Line));
    }
    return out;
}

TEST(Leaves, ListsEveryUnambiguousKey) {
    const std::string data =
        "top=1\n"         // 1
        "; comment\n"     // 2
        "[Net]\n"         // 3
        "Host = \"h\"\n"  // 4
        "port=80\n"       // 5
        "PORT=81\n"       // 6
        "[]\n"            // 7
        "e=1\n"           // 8
        "[Dup]\n"         // 9
        "x=1\n"           // 10
        "[dup]\n"         // 11
        "y=1\n"           // 12
        "[Last]\n"        // 13
        "k=";             // 14
    // Of port and PORT neither is listed, since a path could not tell them apart. The same goes
    // for everything under [Dup] and [dup], even though x and y differ. The key under [] is
    // missing too: its path would need an empty segment, which checkPath refuses.
    EXPECT_EQ(leafTexts(data), (std::vector<std::string>{"top=1@1", "Net|Host=h@4", "Last|k=@14"}));
}

TEST(Leaves, DecodesEachEncoding) {
    EXPECT_EQ(leafTexts("[\xC1]\nk=\xF5"), (std::vector<std::string>{"\xC3\x81|k=\xC5\x91@2"}));
    // Byte F5 is a different letter in the two pages, so the requested encoding has to reach both
    // the section name and the value.
    EXPECT_EQ(leafTexts("[\xC1]\nk=\xF5", Encoding::Windows1252),
              (std::vector<std::string>{"\xC3\x81|k=\xC3\xB5@2"}));
    EXPECT_EQ(leafTexts("\xEF\xBB\xBF[\xC3\x81]\nk=\xC5\x91"), (std::vector<std::string>{"\xC3\x81|k=\xC5\x91@2"}));
}

// Ambiguous keys are merely left out of the list; an error means that the file as a whole could
// not be parsed.
TEST(Leaves, FailsOnlyForUnreadableFiles) {
    auto r = inisplice::Leaves("a=1\rb", Encoding::Auto);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(errs::Is(r.error(), inisplice::ErrUnsupported));
}

TEST(Lookup, FindsKeysAndSections) {
    const std::string data =
        "top=T\n"      // 1
        "[Net]\n"      // 2
        "Host=h\n"     // 3
        "[top]\n"      // 4
        "x=1\n";       // 5
    struct Case {
        Path path;
        editkit::Kind kind;
        std::string value;
        int line;
    };
    const Case cases[] = {
        {{"top"}, editkit::KindScalar, "T", 1},  // a key before the headers wins over a section
        {{"NET", "host"}, editkit::KindScalar, "h", 3},
        {{"net"}, editkit::KindMap, "", 2},
        {{"Net", "missing"}, editkit::KindNone, "", 0},
        {{"missing"}, editkit::KindNone, "", 0},
        {{"missing", "x"}, editkit::KindNone, "", 0},
        {{"Net", "Host", "deeper"}, editkit::KindNone, "", 0},
        {{"Host"}, editkit::KindNone, "", 0},
    };
    for (const auto& c : cases) {
        auto r = inisplice::Lookup(data, c.path, Encoding::Auto);
        ASSERT_TRUE(r.ok()) << r.error().text();
        EXPECT_EQ(r.value().Kind, c.kind) << inisplice::label(c.path);
        EXPECT_EQ(r.value().Value, c.value) << inisplice::label(c.path);
        EXPECT_EQ(r.value().Line, c.line) << inisplice::label(c.path);
        // A found key is tagged as a string whatever its text looks like; sections and misses
        // carry no tag.
        EXPECT_EQ(r.value().Tag, c.kind == editkit::KindScalar ? "!!str" : "") << inisplice::label(c.path);
    }
}

TEST(Lookup, ReportsDuplicatesOfTheAddressedName) {
    const std::string data =
        "[A]\n"       // 1
        "x=1\n"       // 2
        "[B]\n"       // 3
        "Port=1\n"    // 4
        "q=2\n"       // 5
        "port=2\n"    // 6
        "[a]\n"       // 7
        "x=2\n";      // 8
    struct Case {
        Path path;
        std::string message;
    };
    // The message spells the name as the caller did and gives the first two lines that hold it.
    // For a.x the doubled section is reported, not the key, because the section has to be settled
    // first.
    const Case cases[] = {
        {{"a", "x"}, "duplikált szakasz vagy kulcs: [a] szakasz (1. és 7. sor)"},
        {{"A"}, "duplikált szakasz vagy kulcs: [A] szakasz (1. és 7. sor)"},
        {{"B", "PORT"}, "duplikált szakasz vagy kulcs: B.PORT (4. és 6. sor)"},
    };
    for (const auto& c : cases) {
        auto r = inisplice::Lookup(data, c.path, Encoding::Auto);
        ASSERT_FALSE(r.ok()) << c.message;
        EXPECT_EQ(r.error().text(), c.message);
        EXPECT_TRUE(errs::Is(r.error(), inisplice::ErrDuplicate));
    }
    // Other duplicates in the file do no harm: q is found although Port is doubled in its own
    // section and A occurs twice.
    auto fine = inisplice::Lookup(data, {"B", "q"}, Encoding::Auto);
    ASSERT_TRUE(fine.ok());
    EXPECT_EQ(fine.value().Value, "2");
}

TEST(Lookup, ChecksThePathFirst) {
    // The data alone would be refused as UTF-16, so getting the path's message proves the order of
    // the two checks.
    auto r = inisplice::Lookup("\xFF\xFE", {"a", ""}, Encoding::Auto);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(), "hibás kulcs: a. (üres szegmens)");
}

// The model drops comments, spacing and quotes but keeps the bytes undecoded: E9 stays E9 and is
// not turned into UTF-8. Keys before the first header sit in a leading section whose header flag
// is false.
TEST(Model, HoldsRawBytesWithoutQuotes) {
    const std::string data = "pre = 'q'\n[ S\xE9 ]\n  K = \"v\xE9\" \n; c\nz=\n";
    auto d = mustParse(data);
    auto m = d.model();
    ASSERT_EQ(m.secs.size(), 2u);
    EXPECT_FALSE(m.secs[0].header);
    ASSERT_EQ(m.secs[0].keys.size(), 1u);
    EXPECT_EQ(m.secs[0].keys[0], (inisplice::mkv{"pre", "q"}));
    EXPECT_TRUE(m.secs[1].header);
    EXPECT_EQ(m.secs[1].name, "S\xE9");
    ASSERT_EQ(m.secs[1].keys.size(), 2u);
    EXPECT_EQ(m.secs[1].keys[0], (inisplice::mkv{"K", "v\xE9"}));
    EXPECT_EQ(m.secs[1].keys[1], (inisplice::mkv{"z", ""}));
}

}  // namespace
