// UTF-8 text helpers over byte strings: decoding, validity, Unicode white
// space, full lower-casing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace unicode {

// Decodes one character at s[pos]. Returns its code point and sets *len to the
// bytes it takes; an invalid or truncated sequence gives U+FFFD with *len = 1.
char32_t decodeRune(std::string_view s, size_t pos, size_t* len);

// Appends the UTF-8 form of cp (U+FFFD for surrogates and values beyond U+10FFFF).
void appendRune(std::string& out, char32_t cp);

// Whether s is valid UTF-8 (no surrogates, no overlong forms).
bool validUTF8(std::string_view s);

// The offset of the first byte where s stops being valid UTF-8, or s.size().
size_t firstInvalidUTF8(std::string_view s);

// The offset of the first byte of 0x80 or above at or after from, or s.size().
size_t nextHighByte(std::string_view s, size_t from = 0);

// Unicode white space: tab, LF, VT, FF, CR, space, U+0085, U+00A0 and the
// other space, line and paragraph separators.
bool isSpace(char32_t cp);

// Letters, marks, numbers, punctuation, symbols and the ASCII space.
bool isPrint(char32_t cp);

// Letters and decimal digits (Unicode categories L* and Nd).
bool isLetter(char32_t cp);
bool isDigit(char32_t cp);
bool isUpper(char32_t cp);
bool isLower(char32_t cp);

// s without Unicode white space at both ends.
std::string_view trimSpace(std::string_view s);

// Full Unicode lower-casing; invalid bytes are kept as they are.
std::string toLower(std::string_view s);

// Whether a and b are equal under simple Unicode case folding (ſ and s, the
// Kelvin sign and k are equal); invalid bytes must match exactly.
bool equalFold(std::string_view a, std::string_view b);

// Lower-casing of the ASCII letters only.
std::string asciiLower(std::string_view s);

}  // namespace unicode
