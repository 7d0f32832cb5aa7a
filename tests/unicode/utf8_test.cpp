#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unicode/utf8.h"

namespace {

TEST(Unicode, TrimSpaceUsesUnicodeWhiteSpace) {
    EXPECT_EQ(unicode::trimSpace(" \t\r\n a b \v\f"), "a b");
    EXPECT_EQ(unicode::trimSpace("\xc2\xa0x\xe2\x80\x83"), "x");       // NBSP, EM SPACE
    EXPECT_EQ(unicode::trimSpace("\xe2\x80\xa8\xc2\x85"), "");          // LS, NEL
    EXPECT_EQ(unicode::trimSpace("\xe2\x80\x8bx"), "\xe2\x80\x8bx");    // zero-width space is no space
    EXPECT_EQ(unicode::trimSpace("a\xff "), "a\xff");                   // invalid byte stays
}

TEST(Unicode, LowerCasing) {
    EXPECT_EQ(unicode::toLower("HELP"), "help");
    EXPECT_EQ(unicode::toLower("ÁRVÍZTŰRŐ"), "árvíztűrő");
    EXPECT_EQ(unicode::toLower("A\xffZ"), "a\xffz");
    EXPECT_EQ(unicode::asciiLower("ÁB"), "Áb");
}

TEST(Unicode, Validity) {
    EXPECT_TRUE(unicode::validUTF8("árvíz €😀"));
    EXPECT_FALSE(unicode::validUTF8("\xc3"));
    EXPECT_FALSE(unicode::validUTF8("\xed\xa0\x80"));   // surrogate
    EXPECT_FALSE(unicode::validUTF8("\xc0\xaf"));       // overlong
    std::string out;
    unicode::appendRune(out, U'ő');
    unicode::appendRune(out, 0xD800);
    EXPECT_EQ(out, "ő\xef\xbf\xbd");
}

// The offsets are read eight bytes at a time: a fault is found wherever it
// stands relative to those words, after and among valid characters.
TEST(Unicode, FirstInvalidByteAcrossWords) {
    const std::string ascii(19, 'a');
    struct Case {
        std::string text;
        size_t want;
    };
    std::vector<Case> cases = {
        {"", 0},
        {ascii, ascii.size()},
        {ascii + "é" + ascii, ascii.size() * 2 + 2},
    };
    for (size_t at = 0; at <= 17; ++at) {
        const std::string before = ascii.substr(0, at);
        cases.push_back({before + "\xff" + ascii, at});
        cases.push_back({before + "é\xc3" + ascii, at + 2});      // truncated after a valid character
        cases.push_back({before + "\xed\xa0\x80", at});           // surrogate at the end
        cases.push_back({before + "€" + ascii + "\x80", at + 3 + ascii.size()});
    }
    for (const auto& c : cases) {
        EXPECT_EQ(unicode::firstInvalidUTF8(c.text), c.want) << c.text;
        EXPECT_EQ(unicode::validUTF8(c.text), c.want == c.text.size()) << c.text;
    }
    EXPECT_EQ(unicode::nextHighByte(ascii + "\x80" + ascii), ascii.size());
    EXPECT_EQ(unicode::nextHighByte(ascii + "é", ascii.size() + 1), ascii.size() + 1);
    EXPECT_EQ(unicode::nextHighByte(ascii, 3), ascii.size());
}

}  // namespace

namespace {

TEST(Unicode, EqualFold) {
    EXPECT_TRUE(unicode::equalFold("Settings.JSON", "settings.json"));
    EXPECT_TRUE(unicode::equalFold("\xC5\xBF" "ettings.json", "settings.json"));  // long s
    EXPECT_TRUE(unicode::equalFold("\xE2\x84\xAA" "ey", "key"));                 // Kelvin sign
    EXPECT_TRUE(unicode::equalFold("ÁRVÍZ", "árvíz"));
    EXPECT_FALSE(unicode::equalFold(".gitx", ".git"));
    EXPECT_FALSE(unicode::equalFold("a\xFF", "a\xFE"));
    EXPECT_TRUE(unicode::equalFold("a\xFF", "A\xFF"));
}

}  // namespace
