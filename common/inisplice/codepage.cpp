/*
 * Converts INI text between UTF-8 and two single-byte code pages, and recognises which encoding a
 * content has. Decoding indexes a 128-entry table directly; encoding does a binary search in a
 * sorted reverse built from the same table, so an edit to a table changes both directions.
 * scanText finds the high-byte and validity offsets once, and detected turns them into an Encoding
 * without scanning the content again. An Encoding without a table passes its bytes through
 * unchanged, though encode still checks that they are valid UTF-8.
 */
#include "inisplice/codepage.h"

#include <array>
#include <cstdint>

#include "inisplice/errors.h"
#include "unicode/utf8.h"

namespace inisplice {
namespace {

using Table = std::array<char16_t, 128>;

// The characters of the bytes 0x80 to 0xFF; U+FFFD marks the five bytes each
// code page leaves undefined.
constexpr Table kWindows1250 = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// From 0xA0 up each entry equals its byte value; the undefined bytes are 0x81, 0x8D, 0x8F, 0x90
// and 0x9D.
constexpr Table kWindows1252 = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,  // 88
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,  // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8
};

// One (character, byte) pair of a code page, for encoding.
struct Pair {
    char16_t ch;
    uint8_t byte;
};

// The defined characters of a table sorted by character, built at compile time.
struct Reverse {
    std::array<Pair, 128> pairs{};
    // Only the first size pairs count: 123 for either table, since the five undefined bytes get no
    // pair.
    size_t size = 0;
};

constexpr Reverse reverseOf(const Table& t) {
    Reverse r;
    for (size_t i = 0; i < t.size(); ++i) {
        // Leaving U+FFFD out makes encoding it fail, where a pair would silently pick one of the
        // undefined bytes.
        if (t[i] == 0xFFFD) continue;
        Pair p{t[i], static_cast<uint8_t>(0x80 + i)};
        // An insertion sort: larger characters move up one slot until p fits. In Windows-1250,
        // byte 0x82 (U+201A) arrives after 0x80 (U+20AC) and pushes it from slot 0 to slot 1. The
        // search in lookupByte relies on this ascending order.
        size_t j = r.size++;
        for (; j > 0 && r.pairs[j - 1].ch > p.ch; --j) r.pairs[j] = r.pairs[j - 1];
        r.pairs[j] = p;
    }
    return r;
}

constexpr Reverse kReverse1250 = reverseOf(kWindows1250);
constexpr Reverse kReverse1252 = reverseOf(kWindows1252);

const Table* tableOf(Encoding enc) {
    switch (enc) {
        case Encoding::Windows1250: return &kWindows1250;
        case Encoding::Windows1252: return &kWindows1252;
        default: return nullptr;
    }
}

const Reverse* reverseTableOf(Encoding enc) {
    switch (enc) {
        case Encoding::Windows1250: return &kReverse1250;
        case Encoding::Windows1252: return &kReverse1252;
        default: return nullptr;
    }
}

// The byte of a character in a code page, or -1.
int lookupByte(const Reverse& r, char32_t cp) {
    // Finds the first pair whose character is not below cp. A character above U+FFFF is greater
    // than every char16_t, so lo ends at r.size, and the bounds check below must come before the
    // read.
    size_t lo = 0, hi = r.size;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (r.pairs[mid].ch < cp)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < r.size && r.pairs[lo].ch == cp) return r.pairs[lo].byte;
    return -1;
}

constexpr std::string_view kBOM = "\xEF\xBB\xBF";

}  // namespace

bool hasHighByte(std::string_view s) { return unicode::nextHighByte(s) < s.size(); }

textScan scanText(std::string_view data) {
    textScan t{data.size(), unicode::nextHighByte(data), data.size()};
    // The ASCII bytes before firstHigh cannot break validity, so the check starts there and its
    // result is shifted back to an offset in data. Without a high byte, firstInvalid stays at
    // size, which means valid.
    if (t.highByte()) t.firstInvalid = t.firstHigh + unicode::firstInvalidUTF8(data.substr(t.firstHigh));
    return t;
}

Encoding detected(std::string_view data, const textScan& scan) {
    // The mark decides even when later bytes are invalid UTF-8; parse then reports those bytes
    // instead of reading the file as a code page.
    if (data.starts_with(kBOM)) return Encoding::UTF8;
    if (scan.highByte() && scan.validUTF8()) return Encoding::UTF8;
    return Encoding::Windows1250;
}

Encoding Detect(std::string_view data) { return detected(data, scanText(data)); }

std::string decode(Encoding enc, std::string_view bytes) {
    const Table* t = tableOf(enc);
    if (!t) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // Where char is signed, a high byte would be negative, pass the test below as ASCII and
        // never reach the table.
        auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out.push_back(c);
        else
            unicode::appendRune(out, (*t)[b - 0x80]);
    }
    return out;
}

errs::Result<std::string> encode(Encoding enc, std::string_view text, std::string_view label) {
    // Checked before the table lookup, so invalid text is refused for UTF-8 output too, and
    // decodeRune below meets only valid sequences.
    if (!unicode::validUTF8(text)) return errs::Errorf("%w: %s: nem érvényes UTF-8", ErrNotRepresentable, label);
    const Reverse* r = reverseTableOf(enc);
    if (!r) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        char32_t cp = unicode::decodeRune(text, i, &n);
        // ASCII maps to itself; the rest is looked up. U+0151 becomes 0xF5 in Windows-1250, but
        // Windows-1252 has no pair for it, so the whole call fails and no partial output is
        // returned.
        int b = cp < 0x80 ? static_cast<int>(cp) : lookupByte(*r, cp);
        if (b < 0)
            return errs::Errorf("%w: %s: olyan karaktert tartalmaz, ami a fájl kódolásában (%s) nem írható le",
                                ErrNotRepresentable, label, String(enc));
        out.push_back(static_cast<char>(b));
        i += n;
    }
    return out;
}

}  // namespace inisplice
