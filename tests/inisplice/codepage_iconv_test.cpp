// The code page tables against glibc's iconv (Linux builds only).
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <string>
#include <vector>

#include "inisplice/codepage.h"

namespace {

using inisplice::Encoding;

// The system's converter, as an independent source of the published tables.
// Returns false when it has no character for the byte.
bool iconvDecode(const char* codepage, unsigned char byte, std::string* out) {
    // A failed open also returns false, just as an undefined byte does, so the caller has to make
    // sure first that the converter exists.
    iconv_t cd = iconv_open("UTF-8", codepage);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char in[1] = {static_cast<char>(byte)};
    // One byte of these code pages needs at most three bytes in UTF-8, so the buffer cannot run
    // full.
    char buf[8];
    char* inp = in;
    size_t inLeft = 1;
    char* outp = buf;
    size_t outLeft = sizeof buf;
    size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    // iconv moves outp past what it wrote, so once the byte has been consumed without error, outp
    // - buf is the length of the character.
    if (rc == static_cast<size_t>(-1) || inLeft != 0) return false;
    out->assign(buf, static_cast<size_t>(outp - buf));
    return true;
}

TEST(Codepage, TablesAgreeWithTheSystemConverter) {
    struct Page {
        Encoding enc;
        const char* name;
        std::vector<unsigned char> undefined;
    };
    const Page pages[] = {
        {Encoding::Windows1250, "CP1250", {0x81, 0x83, 0x88, 0x90, 0x98}},
        {Encoding::Windows1252, "CP1252", {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
    };
    for (const auto& p : pages) {
        // Without this probe a missing converter would make iconvDecode return false for each
        // byte, and the undefined ones would seem confirmed.
        iconv_t probe = iconv_open("UTF-8", p.name);
        ASSERT_NE(probe, reinterpret_cast<iconv_t>(-1)) << p.name << " converter missing";
        iconv_close(probe);
        // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop
        // would not end.
        for (int b = 0x80; b <= 0xFF; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const std::string ours = inisplice::decode(p.enc, byte);
            bool undefined = std::find(p.undefined.begin(), p.undefined.end(), b) != p.undefined.end();
            std::string want;
            if (undefined) {
                EXPECT_FALSE(iconvDecode(p.name, static_cast<unsigned char>(b), &want)) << p.name << " byte " << b;
                EXPECT_EQ(ours, "\xEF\xBF\xBD") << p.name << " byte " << b;
                continue;
            }
            ASSERT_TRUE(iconvDecode(p.name, static_cast<unsigned char>(b), &want)) << p.name << " byte " << b;
            EXPECT_EQ(ours, want) << p.name << " byte " << b;
            // The way back has to give the same byte, which checks the encoding direction against
            // the decoding one.
            auto back = inisplice::encode(p.enc, ours, "k");
            ASSERT_TRUE(back.ok()) << p.name << " byte " << b;
            EXPECT_EQ(back.value(), byte) << p.name << " byte " << b;
        }
    }
}

}  // namespace
