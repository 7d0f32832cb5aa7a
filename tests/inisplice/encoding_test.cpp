/*
 * Pins the spellings that select an encoding and the name each encoding prints as.
 */
#include <gtest/gtest.h>

#include "inisplice/encoding.h"

namespace {

using inisplice::Encoding;

TEST(EncodingNames, Parse) {
    struct Case {
        const char* in;
        Encoding want;
    };
    // Case and outer blanks do not matter, and an empty name means Auto, the same as "auto".
    const Case cases[] = {
        {"", Encoding::Auto},           {" auto ", Encoding::Auto},       {"  UTF8 ", Encoding::UTF8},
        {"utf-8", Encoding::UTF8},      {"1250", Encoding::Windows1250},  {"CP1250", Encoding::Windows1250},
        {"windows-1250", Encoding::Windows1250}, {"Windows-1252", Encoding::Windows1252},
        {"cp1252", Encoding::Windows1252}, {"\t1252\n", Encoding::Windows1252},
    };
    for (const auto& c : cases) {
        auto r = inisplice::ParseEncoding(c.in);
        ASSERT_TRUE(r.ok()) << c.in;
        EXPECT_EQ(r.value(), c.want) << c.in;
    }
    // Blanks inside a name are not removed, and the windows- prefix needs its hyphen, so near
    // misses are refused instead of being guessed.
    for (const char* bad : {"latin1", "utf-16", "1251", "windows1250", "utf 8"}) {
        auto r = inisplice::ParseEncoding(bad);
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_EQ(r.error().text(), "ismeretlen kódolás; lehet: utf-8, 1250, 1252");
    }
}

TEST(EncodingNames, String) {
    EXPECT_EQ(inisplice::String(Encoding::Auto), "auto");
    EXPECT_EQ(inisplice::String(Encoding::UTF8), "utf-8");
    EXPECT_EQ(inisplice::String(Encoding::Windows1250), "1250");
    EXPECT_EQ(inisplice::String(Encoding::Windows1252), "1252");
    // A number without a name is printed as such, so a bad value stays visible in messages.
    EXPECT_EQ(inisplice::String(static_cast<Encoding>(7)), "Encoding(7)");
}

}  // namespace
