/*
 * Checks how an encoding is recognised from raw bytes and how text passes between UTF-8 and the
 * two Windows code pages. Decoding has no way to fail: a byte without a character becomes U+FFFD.
 * Encoding can fail, and its third argument is the key label that the error message quotes. The
 * last test joins the two directions, so that a lossy decode cannot be written back.
 */
#include <gtest/gtest.h>

#include <string>

#include "inisplice/codepage.h"
#include "inisplice/errors.h"

namespace {

using inisplice::Encoding;

TEST(Detect, RecognisesUTF8OnlyWhenItIsValidAndNotASCII) {
    struct Case {
        std::string in;
        Encoding want;
    };
    // Windows-1250 is the fallback for empty, pure ASCII and invalid input. One stray byte is
    // enough: C3 A9 alone is UTF-8, but C3 A9 E9 makes the whole text Windows-1250.
    const Case cases[] = {
        {"", Encoding::Windows1250},
        {"[a]\nk=v\n", Encoding::Windows1250},
        {"k=caf\xE9\n", Encoding::Windows1250},
        {"k=caf\xC3\xA9\n", Encoding::UTF8},
        {"\xEF\xBB\xBF", Encoding::UTF8},
        {"\xEF\xBB\xBFk=\xE9", Encoding::UTF8},  // the mark decides, even before invalid bytes
        {"k=\xC3\xA9\xE9", Encoding::Windows1250},
        {"k=\xED\xA0\x80", Encoding::Windows1250},  // an encoded surrogate is not UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(inisplice::Detect(c.in), c.want) << c.in;
}

TEST(Codepage, EncodeAndDecodeKnownCharacters) {
    struct Case {
        Encoding enc;
        std::string text;
        std::string bytes;
    };
    // Each row is checked both ways, so the bytes must be the one spelling of the text in that
    // encoding. The euro sign is 80 in both pages.
    const Case cases[] = {
        {Encoding::Windows1250, "\xC5\x91", "\xF5"},                  // ő
        {Encoding::Windows1250, "\xE2\x82\xAC", "\x80"},              // €
        {Encoding::Windows1252, "\xE2\x82\xAC", "\x80"},
        {Encoding::Windows1250, "\xC3\x81rv\xC3\xADzt\xC5\xB1r\xC5\x91", "\xC1rv\xEDzt\xFBr\xF5"},
        {Encoding::Windows1252, "\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},
        {Encoding::Windows1252, "\xC5\xB8", "\x9F"},                  // Ÿ
        {Encoding::UTF8, "\xC5\x91", "\xC5\x91"},
        {Encoding::Windows1250, "plain", "plain"},
    };
    for (const auto& c : cases) {
        auto enc = inisplice::encode(c.enc, c.text, "k");
        ASSERT_TRUE(enc.ok()) << enc.error().text();
        EXPECT_EQ(enc.value(), c.bytes) << c.text;
        EXPECT_EQ(inisplice::decode(c.enc, c.bytes), c.text);
    }
}

// The mark and the invalid E9 both come through unchanged: decoding with these two encodings
// neither strips nor validates.
TEST(Codepage, AutoAndUTF8DecodeBytesAsTheyAre) {
    const std::string raw = "\xEF\xBB\xBFk=\xE9";
    EXPECT_EQ(inisplice::decode(Encoding::Auto, raw), raw);
    EXPECT_EQ(inisplice::decode(Encoding::UTF8, raw), raw);
}

TEST(Codepage, RefusesWhatTheCodePageCannotHold) {
    struct Case {
        Encoding enc;
        std::string text;
        std::string message;
    };
    // Two kinds of refusal with different messages: a valid character that the page lacks, and
    // input that is not UTF-8 at all. The last row shows that the UTF-8 target validates too,
    // although it has nothing to convert.
    const Case cases[] = {
        {Encoding::Windows1252, "x\xC5\x91", "az érték nem ábrázolható: s.k: olyan karaktert tartalmaz, ami a fájl "
                                             "kódolásában (1252) nem írható le"},
        {Encoding::Windows1250, "\xC3\xA6", "az érték nem ábrázolható: s.k: olyan karaktert tartalmaz, ami a fájl "
                                            "kódolásában (1250) nem írható le"},  // æ
        {Encoding::Windows1250, "\xEF\xBF\xBD", "az érték nem ábrázolható: s.k: olyan karaktert tartalmaz, ami a "
                                                "fájl kódolásában (1250) nem írható le"},
        {Encoding::Windows1250, "\xE6\x97\xA5", "az érték nem ábrázolható: s.k: olyan karaktert tartalmaz, ami a "
                                                "fájl kódolásában (1250) nem írható le"},
        {Encoding::Windows1250, "a\xE9", "az érték nem ábrázolható: s.k: nem érvényes UTF-8"},
        {Encoding::UTF8, "a\xE9", "az érték nem ábrázolható: s.k: nem érvényes UTF-8"},
    };
    for (const auto& c : cases) {
        auto r = inisplice::encode(c.enc, c.text, "s.k");
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error().text(), c.message);
        EXPECT_TRUE(errs::Is(r.error(), inisplice::ErrNotRepresentable));
    }
}

// Byte 81 is undefined in both pages. If U+FFFD could be encoded, a value that was read and then
// written back would replace the original byte with something else.
TEST(Codepage, UndefinedBytesDecodeToReplacementAndCannotBeWrittenBack) {
    for (auto enc : {Encoding::Windows1250, Encoding::Windows1252}) {
        std::string text = inisplice::decode(enc, "\x81");
        EXPECT_EQ(text, "\xEF\xBF\xBD");
        EXPECT_FALSE(inisplice::encode(enc, text, "k").ok());
    }
}

}  // namespace
