/*
 * Decodes, encodes and classifies characters through utf8proc, and builds trimming, lower-casing
 * and caseless comparison on top. The string functions move by the length decodeRune reports, so
 * an invalid byte is passed as a single step and cannot stall a loop. Validity checking calls
 * utf8proc directly and skips ASCII runs first.
 */
#include "unicode/utf8.h"

#include <utf8proc.h>

#include <cstdint>
#include <cstring>

namespace unicode {

// U+FFFD alone does not mean bad input: the real character takes three bytes, so callers test for
// U+FFFD together with a length of 1. pos must be below s.size(), because at the end the function
// would still report one byte.
char32_t decodeRune(std::string_view s, size_t pos, size_t* len) {
    utf8proc_int32_t cp = -1;
    utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + pos),
                                          static_cast<utf8proc_ssize_t>(s.size() - pos), &cp);
    if (n <= 0 || cp < 0) {
        *len = 1;
        return 0xFFFD;
    }
    *len = static_cast<size_t>(n);
    return static_cast<char32_t>(cp);
}

void appendRune(std::string& out, char32_t cp) {
    // After this substitution the encoder yields one to four bytes, so buf is large enough and
    // something is appended for every cp.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    utf8proc_uint8_t buf[4];
    utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(cp), buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

size_t nextHighByte(std::string_view s, size_t from) {
    // Eight bytes at a time: text is mostly ASCII, and this runs over whole files.
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    size_t i = from;
    // The mask tests the top bit of all eight bytes at once, whatever the byte order, and memcpy
    // allows any alignment. A hit only ends this loop; the byte loop below finds the exact place
    // and also covers a tail shorter than eight. With 20 ASCII bytes, two words are tested here
    // and four bytes there.
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        if (w & kHigh) break;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i;
}

// ASCII bytes are valid by themselves, so only sequences that start with a high byte are decoded.
// For "a", "é", 0xFF the first stop is offset 1, é takes two bytes, and offset 3 is returned.
size_t firstInvalidUTF8(std::string_view s) {
    for (size_t i = nextHighByte(s); i < s.size(); i = nextHighByte(s, i)) {
        utf8proc_int32_t cp = -1;
        utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                                              static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
        if (n <= 0 || cp < 0) return i;
        i += static_cast<size_t>(n);
    }
    return s.size();
}

bool validUTF8(std::string_view s) { return firstInvalidUTF8(s) == s.size(); }

bool isSpace(char32_t cp) {
    switch (cp) {
        case '\t': case '\n': case '\v': case '\f': case '\r': case ' ': case 0x85: case 0xA0:
            return true;
        default:
            break;
    }
    // Below U+0100 the switch has already named every white space character, so the category
    // lookup is needed only above.
    if (cp < 0x100) return false;
    auto cat = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
    return cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP;
}

// The other separators are not listed, so a no-break space is not printable, nor are control,
// format and unassigned characters.
bool isPrint(char32_t cp) {
    if (cp == ' ') return true;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
        case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ME: case UTF8PROC_CATEGORY_ND:
        case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO: case UTF8PROC_CATEGORY_PC:
        case UTF8PROC_CATEGORY_PD: case UTF8PROC_CATEGORY_PS: case UTF8PROC_CATEGORY_PE:
        case UTF8PROC_CATEGORY_PI: case UTF8PROC_CATEGORY_PF: case UTF8PROC_CATEGORY_PO:
        case UTF8PROC_CATEGORY_SM: case UTF8PROC_CATEGORY_SC: case UTF8PROC_CATEGORY_SK:
        case UTF8PROC_CATEGORY_SO:
            return true;
        default:
            return false;
    }
}

bool isLetter(char32_t cp) {
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
        case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
            return true;
        default:
            return false;
    }
}

bool isDigit(char32_t cp) { return utf8proc_category(static_cast<utf8proc_int32_t>(cp)) == UTF8PROC_CATEGORY_ND; }

// Title-case letters such as ǅ count as upper case too.
bool isUpper(char32_t cp) {
    auto cat = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
    return cat == UTF8PROC_CATEGORY_LU || cat == UTF8PROC_CATEGORY_LT;
}

bool isLower(char32_t cp) { return utf8proc_category(static_cast<utf8proc_int32_t>(cp)) == UTF8PROC_CATEGORY_LL; }

std::string_view trimSpace(std::string_view s) {
    size_t start = 0;
    while (start < s.size()) {
        size_t n;
        char32_t cp = decodeRune(s, start, &n);
        if (!isSpace(cp) || (cp == 0xFFFD && n == 1 && static_cast<unsigned char>(s[start]) >= 0x80)) break;
        start += n;
    }
    size_t end = s.size();
    while (end > start) {
        // Step back to the start of the last character.
        size_t b = end - 1;
        while (b > start && (static_cast<unsigned char>(s[b]) & 0xC0) == 0x80 && end - b < 4) --b;
        size_t n;
        char32_t cp = decodeRune(s, b, &n);
        // The decoded character must end exactly at end. In "a" followed by a space and a stray
        // 0x80, the step back lands on the space, which is one byte and not two, so trimming stops
        // and both bytes stay.
        if (b + n != end || !isSpace(cp)) break;
        end = b;
    }
    return s.substr(start, end - start);
}

std::string toLower(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
            ++i;
            continue;
        }
        size_t n;
        char32_t cp = decodeRune(s, i, &n);
        // An invalid byte is copied raw; appendRune would turn it into the three bytes of U+FFFD.
        if (cp == 0xFFFD && n == 1) {
            out += static_cast<char>(b);
        } else {
            // One character maps to one character, but the byte count may change: the Kelvin sign
            // takes three bytes and its lower case k one.
            appendRune(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp))));
        }
        i += n;
    }
    return out;
}

namespace {

// Going through upper case first joins letters that lower-casing alone keeps apart: ſ becomes S,
// then s.
char32_t simpleFold(char32_t cp) {
    auto up = utf8proc_toupper(static_cast<utf8proc_int32_t>(cp));
    return static_cast<char32_t>(utf8proc_tolower(up));
}

}  // namespace

// Each string has its own index because equal characters can differ in length, as ſ (two bytes)
// and s (one) do.
bool equalFold(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        size_t n, m;
        char32_t x = decodeRune(a, i, &n);
        char32_t y = decodeRune(b, j, &m);
        bool badX = x == 0xFFFD && n == 1, badY = y == 0xFFFD && m == 1;
        if (badX || badY) {
            if (!(badX && badY && a[i] == b[j])) return false;
        } else if (x != y && simpleFold(x) != simpleFold(y)) {
            return false;
        }
        i += n;
        j += m;
    }
    // Both must be used up, or a prefix would equal the longer string.
    return i == a.size() && j == b.size();
}

// Bytes of 0x80 and above stay untouched, so length and offsets do not change.
std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

}  // namespace unicode
