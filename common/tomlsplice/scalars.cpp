/*
 * Reads the raw text of TOML scalars into numbers, date-times and decoded multi-line strings. Each
 * public reader checks the syntax itself and returns false for whatever it does not take, which
 * makes readOwn give up and leave the text to the decoder. A reader writes its result only on
 * success, while the private helpers may leave partial output behind. plainText judges the whole
 * body, and readOwn calls it before any value is read.
 */
#include "tomlsplice/scalars.h"

#include <limits>
#include <locale>
#include <sstream>

#include "tomlsplice/scanner.h"
#include "unicode/utf8.h"

namespace tomlsplice {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitIn(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    // A hex letter in a decimal number has a value too large for its base and so counts as no
    // digit.
    return d < base ? d : -1;
}

// Digits of base with single underscores between them, appended to digits
// (without the underscores); false when there is no digit.
bool digitRun(std::string_view s, int base, std::string* digits) {
    if (s.empty()) return false;
    bool prevDigit = false;
    for (char c : s) {
        if (c == '_') {
            // An underscore needs a digit before it, and the final return demands one at the end:
            // 1_000 gives 1000, while _1, 1__0 and 1_ fail.
            if (!prevDigit) return false;
            prevDigit = false;
            continue;
        }
        if (digitIn(c, base) < 0) return false;
        digits->push_back(c);
        prevDigit = true;
    }
    return prevDigit;
}

// Two decimal digits at s[at], at most max.
bool twoDigits(std::string_view s, size_t at, unsigned max, uint8_t* out) {
    if (s.size() < at + 2 || !isDigit(s[at]) || !isDigit(s[at + 1])) return false;
    const unsigned v = static_cast<unsigned>(s[at] - '0') * 10 + static_cast<unsigned>(s[at + 1] - '0');
    *out = static_cast<uint8_t>(v);
    return v <= max;
}

// YYYY-MM-DD with a day the month has.
bool readDate(std::string_view s, DateTime* t) {
    // Only the first ten characters are looked at; readDateTime judges what follows them.
    if (s.size() < 10 || s[4] != '-' || s[7] != '-') return false;
    unsigned year = 0;
    for (size_t i = 0; i < 4; ++i) {
        if (!isDigit(s[i])) return false;
        year = year * 10 + static_cast<unsigned>(s[i] - '0');
    }
    if (!twoDigits(s, 5, 12, &t->month) || !twoDigits(s, 8, 31, &t->day) || t->month == 0 || t->day == 0)
        return false;
    // 2000 is a leap year, 1900 is not.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    const unsigned m = t->month;
    const unsigned days = m == 2 ? (leap ? 29u : 28u) : (m == 4 || m == 6 || m == 9 || m == 11 ? 30u : 31u);
    t->year = static_cast<uint16_t>(year);
    return t->day <= days;
}

// HH:MM:SS with an optional fraction, of which nanoseconds are kept (the
// rest cut off); *used tells how far it reached.
bool readTime(std::string_view s, DateTime* t, size_t* used) {
    if (s.size() < 8 || s[2] != ':' || s[5] != ':') return false;
    if (!twoDigits(s, 0, 23, &t->hour) || !twoDigits(s, 3, 59, &t->minute) || !twoDigits(s, 6, 59, &t->second))
        return false;
    size_t p = 8;
    if (p < s.size() && s[p] == '.') {
        ++p;
        const size_t from = p;
        uint32_t ns = 0;
        for (; p < s.size() && isDigit(s[p]); ++p)
            if (p - from < 9) ns = ns * 10 + static_cast<uint32_t>(s[p] - '0');
        const size_t digits = p - from;
        // The decoder takes at most 64 digits.
        if (digits == 0 || digits > 64) return false;
        // Scales a short fraction up to nanoseconds: .5 reads as 5 and is multiplied by ten eight
        // times, giving 500000000.
        for (size_t i = digits; i < 9; ++i) ns *= 10;
        t->nanosecond = ns;
    }
    *used = p;
    return true;
}

}  // namespace

bool readInteger(std::string_view raw, int64_t* out) {
    int base = 10;
    bool negative = false;
    std::string_view body = raw;
    // A prefix and a sign exclude each other: +0x1F takes the sign branch and then fails as a
    // decimal at the x.
    if (raw.size() > 2 && raw[0] == '0' && (raw[1] == 'x' || raw[1] == 'o' || raw[1] == 'b')) {
        base = raw[1] == 'x' ? 16 : raw[1] == 'o' ? 8 : 2;
        body.remove_prefix(2);
    } else if (!raw.empty() && (raw[0] == '+' || raw[0] == '-')) {
        negative = raw[0] == '-';
        body.remove_prefix(1);
    }
    std::string digits;
    if (!digitRun(body, base, &digits)) return false;
    // Decimal integers have no leading zero.
    if (base == 10 && digits.size() > 1 && digits[0] == '0') return false;
    // The decoder reads at most 128 digits; far fewer serve any number it takes.
    if (digits.size() > 64) return false;
    constexpr uint64_t max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    // A negative number may reach one further than a positive one, down to the minimum of int64_t.
    const uint64_t limit = max + (negative ? 1u : 0u);
    uint64_t v = 0;
    for (char c : digits) {
        const auto d = static_cast<uint64_t>(digitIn(c, base));
        // Tests v * base + d against the limit before computing it, so that nothing wraps. For
        // 9223372036854775808, v is 922337203685477580 at the last digit; the positive limit
        // allows only 922337203685477579 there and refuses, while the negative limit lets it
        // through.
        if (v > (limit - d) / static_cast<uint64_t>(base)) return false;
        v = v * static_cast<uint64_t>(base) + d;
    }
    // This magnitude does not fit a positive int64_t, so the negation below would overflow.
    if (negative && v == max + 1) {
        *out = std::numeric_limits<int64_t>::min();
        return true;
    }
    *out = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    return true;
}

bool readFloat(std::string_view raw, double* out) {
    int sign = 1;
    std::string_view s = raw;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        sign = s[0] == '-' ? -1 : 1;
        s.remove_prefix(1);
    }
    if (s == "inf") {
        *out = sign * std::numeric_limits<double>::infinity();
        return true;
    }
    if (s == "nan") {
        *out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    const size_t exp = s.find_first_of("eE");
    std::string_view mantissa = s.substr(0, exp);
    const size_t dot = mantissa.find('.');
    std::string chars;
    if (!digitRun(mantissa.substr(0, dot), 10, &chars)) return false;
    // chars holds just the integer part here, so 01.5 is refused while an exponent such as 1e06
    // may have leading zeros.
    if (chars.size() > 1 && chars[0] == '0') return false;
    // Without a point or an exponent the text is an integer, not a float.
    if (dot == std::string_view::npos && exp == std::string_view::npos) return false;
    if (dot != std::string_view::npos) {
        chars += '.';
        if (!digitRun(mantissa.substr(dot + 1), 10, &chars)) return false;
    }
    if (exp != std::string_view::npos) {
        std::string_view e = s.substr(exp + 1);
        chars += 'e';
        if (!e.empty() && (e[0] == '+' || e[0] == '-')) {
            chars += e[0];
            e.remove_prefix(1);
        }
        if (!digitRun(e, 10, &chars)) return false;
    }
    // The decoder's buffer holds 128 characters.
    if (chars.size() > 100) return false;
    // Converted as the decoder converts: the classic locale's stream
    // extraction, which takes values too small for a double as zero and
    // refuses values too large for one.
    thread_local std::istringstream in = [] {
        std::istringstream stream;
        stream.imbue(std::locale::classic());
        return stream;
    }();
    // Reading a number up to the end of the text leaves the end-of-file flag set, and str does not
    // reset it; without clear the next extraction would fail.
    in.clear();
    in.str(chars);
    double result = 0;
    if (!(in >> result)) return false;
    *out = result * sign;
    return true;
}

bool readDateTime(std::string_view raw, DateTime* out) {
    DateTime t;
    size_t used = 0;
    // A colon in third place can only mean a bare time, since a date has a year digit there.
    if (raw.size() >= 3 && raw[2] == ':') {
        t.kind = DateTime::LocalTime;
        if (!readTime(raw, &t, &used) || used != raw.size()) return false;
        *out = t;
        return true;
    }
    if (!readDate(raw, &t)) return false;
    if (raw.size() == 10) {
        t.kind = DateTime::LocalDate;
        *out = t;
        return true;
    }
    // In range: readDate has made sure of ten characters, and a length of exactly ten has returned
    // above.
    const char sep = raw[10];
    if (sep != 'T' && sep != 't' && sep != ' ') return false;
    std::string_view rest = raw.substr(11);
    if (!readTime(rest, &t, &used)) return false;
    rest.remove_prefix(used);
    t.kind = DateTime::LocalDateTime;
    if (rest.empty()) {
        *out = t;
        return true;
    }
    t.kind = DateTime::OffsetDateTime;
    if (rest == "Z" || rest == "z") {
        *out = t;
        return true;
    }
    uint8_t hour = 0, minute = 0;
    if (rest.size() != 6 || (rest[0] != '+' && rest[0] != '-') || rest[3] != ':' || !twoDigits(rest, 1, 23, &hour) ||
        !twoDigits(rest, 4, 59, &minute))
        return false;
    // +05:30 gives 330 and -05:30 gives -330; the largest offset, 1439, fits int16_t.
    const int minutes = hour * 60 + minute;
    t.offsetMinutes = static_cast<int16_t>(rest[0] == '-' ? -minutes : minutes);
    *out = t;
    return true;
}

bool readMultiline(std::string_view raw, std::string* out) {
    // The two delimiters alone take six characters. The first one tells a basic string, which has
    // escapes, from a literal one, where a backslash is plain text.
    if (raw.size() < 6) return false;
    const bool basic = raw[0] == '"';
    std::string_view s = raw.substr(3, raw.size() - 6);
    std::string text;
    size_t p = 0;
    // The length of the line break at a position, 0 if there is none; a lone CR is not one.
    auto lineBreak = [&](size_t at) -> size_t {
        if (at < s.size() && s[at] == '\n') return 1;
        if (at + 1 < s.size() && s[at] == '\r' && s[at + 1] == '\n') return 2;
        return 0;
    };
    // A line break right after the opening delimiter is not content.
    p += lineBreak(0);
    while (p < s.size()) {
        const char c = s[p];
        if (const size_t n = lineBreak(p)) {
            // Either line break reads as LF.
            text += '\n';
            p += n;
            continue;
        }
        if (c == '\r') return false;
        if (c != '\\' || !basic) {
            text += c;
            ++p;
            continue;
        }
        ++p;
        if (p < s.size() && (s[p] == ' ' || s[p] == '\t' || s[p] == '\n' || s[p] == '\r')) {
            // A line-ending backslash: the white space and line breaks after it go.
            while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
            // White space after a backslash is allowed only if the line ends there. With that, a
            // backslash, a line feed and three spaces between a and b read as ab.
            if (!lineBreak(p)) return false;
            while (p < s.size()) {
                if (s[p] == ' ' || s[p] == '\t')
                    ++p;
                else if (const size_t n = lineBreak(p))
                    p += n;
                else
                    break;
            }
            // The decoder skips Unicode white space there too: left to it.
            if (p < s.size() && static_cast<unsigned char>(s[p]) >= 0x80) return false;
            continue;
        }
        // p stands just past the backslash here.
        if (!readEscape(s, &p, text)) return false;
    }
    *out = std::move(text);
    return true;
}

bool plainText(std::string_view body) {
    for (size_t i = 0; i < body.size(); ++i) {
        const auto c = static_cast<unsigned char>(body[i]);
        // Bytes from 0x80 up pass the loop and are left to the UTF-8 check at the end.
        if (c >= 0x20 && c != 0x7F) continue;
        if (c == '\t' || c == '\n') continue;
        // CR is taken only as part of CRLF.
        if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
        return false;
    }
    return unicode::validUTF8(body);
}

}  // namespace tomlsplice
