/*
 * Works out the kind of a plain scalar from its text and turns scalar nodes into typed values.
 * plainTag decides by the first character where it can, then tries integer, float and timestamp in
 * that order and takes the first that fits. decodeScalar starts from the node's tag instead and
 * uses the same readers, so typing and decoding agree on the syntax. valuesEqual compares the
 * decoded results. The functions keep no state between calls.
 */
#include "yamlsplice/resolve.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace yamlsplice {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 99 lies above every base in use, so the test dv >= base in readInt turns away foreign
    // characters along with digits too large for the base, such as an a in a decimal number.
    return 99;
}

// An integer in decimal, 0b, 0o or 0x form with optional sign and underscores
// between digits: its sign and magnitude. Sets *overflow when the syntax fits
// but the value does not fit 64 bits.
bool readInt(std::string_view s, bool* negative, unsigned __int128* magnitude, bool* overflow) {
    *overflow = false;
    bool neg = false;
    size_t i = 0;
    // The index moves past either sign, but only a minus sets neg.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    int base = 10;
    bool prefixed = false;
    // At least one character must follow the prefix, so 0x alone stays decimal and fails on its x.
    // A leading zero is no prefix either: 010 reads as ten.
    if (s.size() - i > 2 && s[i] == '0') {
        char p = s[i + 1];
        if (p == 'x' || p == 'X') base = 16;
        if (p == 'o' || p == 'O') base = 8;
        if (p == 'b' || p == 'B') base = 2;
        if (base != 10) {
            i += 2;
            prefixed = true;
        }
    }
    std::string_view d = s.substr(i);
    // An underscore may follow a prefix, as in 0x_FF, but may not begin an unprefixed number or
    // end any number.
    if (d.empty() || d.back() == '_' || (!prefixed && d.front() == '_')) return false;
    unsigned __int128 v = 0;
    bool big = false;
    bool prevUnderscore = false;
    int digits = 0;
    for (char c : d) {
        if (c == '_') {
            if (prevUnderscore) return false;
            prevUnderscore = true;
            continue;
        }
        prevUnderscore = false;
        int dv = digitValue(c);
        if (dv >= base) return false;
        ++digits;
        // Once the value passes 64 bits the sum stops growing, so the 128-bit variable cannot
        // wrap. The loop still runs on, because a bad character further along makes this a syntax
        // failure and not an overflow.
        if (!big) {
            v = v * static_cast<unsigned>(base) + static_cast<unsigned>(dv);
            if (v > std::numeric_limits<uint64_t>::max()) big = true;
        }
    }
    if (digits == 0) return false;
    // The negative side reaches one further than the positive int64_t range, so
    // -9223372036854775808 is accepted. Without a minus sign the limit is the full uint64_t range.
    if (big || (neg && v > static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max()) + 1)) {
        *overflow = true;
        return false;
    }
    *negative = neg;
    *magnitude = v;
    return true;
}

bool parseInt(std::string_view s, Generic* out, bool* overflow) {
    bool neg = false;
    unsigned __int128 v = 0;
    if (!readInt(s, &neg, &v, overflow)) return false;
    // The sign is applied in 128 bits, because a magnitude of 2^63 does not fit int64_t before it
    // is negated. On failure out is left as it was.
    if (neg) {
        *out = v == 0 ? int64_t{0} : static_cast<int64_t>(-static_cast<__int128>(v));
        return true;
    }
    // Whatever fits goes into int64_t, and uint64_t is kept for larger values. normalize follows
    // the same rule, which lets valuesEqual compare the two.
    if (v <= static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max()))
        *out = static_cast<int64_t>(v);
    else
        *out = static_cast<uint64_t>(v);
    return true;
}

// [-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?
bool floatSyntax(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t intDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++intDigits;
    size_t fracDigits = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++fracDigits;
        // Digits may be missing on one side of the point but not on both: 1. and .5 are numbers, a
        // lone point is not.
        if (intDigits == 0 && fracDigits == 0) return false;
    } else if (intDigits == 0) {
        return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        // An exponent mark needs digits after it, so 1e is text.
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

bool specialFloat(std::string_view s, double* out) {
    std::string_view body = s;
    double sign = 1;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        sign = body[0] == '-' ? -1 : 1;
        body.remove_prefix(1);
        // A sign goes only with the infinities; -.nan is refused here and ends up as text.
        if (body == ".inf" || body == ".Inf" || body == ".INF") {
            *out = sign * std::numeric_limits<double>::infinity();
            return true;
        }
        return false;
    }
    if (body == ".inf" || body == ".Inf" || body == ".INF") {
        *out = std::numeric_limits<double>::infinity();
        return true;
    }
    if (body == ".nan" || body == ".NaN" || body == ".NAN") {
        *out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    return false;
}

bool parseFloat(std::string_view s, double* out) {
    if (specialFloat(s, out)) return true;
    // strtod alone is too generous: it also takes inf, nan, hexadecimal floats and leading blanks.
    // The syntax test keeps those out.
    if (!floatSyntax(s)) return false;
    // strtod needs a terminated string, which a string_view does not promise.
    std::string text(s);
    char* end = nullptr;
    *out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

// Reads exactly n (or, when max > n, n to max) decimal digits.
bool digits(std::string_view s, size_t* i, size_t min, size_t max, int* value) {
    // *i moves on even when too few digits are found, so a caller must give up on false. The
    // callers here ask for at most four digits, which an int holds easily.
    size_t start = *i;
    *value = 0;
    while (*i < s.size() && *i - start < max && isDigit(s[*i])) *value = *value * 10 + (s[(*i)++] - '0');
    return *i - start >= min;
}

bool validDate(int y, int m, int d) {
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested first because it indexes the table. The table grants February 29 days,
    // and the leap year test takes the last one back: 2000-02-29 is valid, 1900-02-29 is not.
    if (m < 1 || m > 12 || d < 1 || d > days[m - 1]) return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return !(m == 2 && d == 29 && !leap);
}

// 2001-12-14, or a date with a time: 2001-12-14t21:59:43.10-05:00,
// 2001-12-14 21:59:43.10 -5, 2001-12-14T21:59:43Z.
bool timestamp(std::string_view s) {
    size_t i = 0;
    int y, m, d;
    if (!digits(s, &i, 4, 4, &y) || i >= s.size() || s[i++] != '-') return false;
    size_t monthStart = i;
    if (!digits(s, &i, 1, 2, &m) || i >= s.size() || s[i++] != '-') return false;
    // The dash has been consumed by now, so a two-digit month measures 3. The day below has no
    // dash after it and measures 2.
    bool twoDigitMonth = i - monthStart == 3;
    size_t dayStart = i;
    if (!digits(s, &i, 1, 2, &d)) return false;
    bool twoDigitDay = i - dayStart == 2;
    if (!validDate(y, m, d)) return false;
    // A bare date needs two-digit months and days, so 2001-1-2 is text. With a time after it, as
    // in 2001-1-2 10:00:00, the short form is accepted.
    if (i == s.size()) return twoDigitMonth && twoDigitDay;
    if (s[i] == 'T' || s[i] == 't') {
        ++i;
    } else if (s[i] == ' ' || s[i] == '\t') {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    } else {
        return false;
    }
    int h, mi, sec;
    if (!digits(s, &i, 1, 2, &h) || h > 23 || i >= s.size() || s[i++] != ':') return false;
    if (!digits(s, &i, 2, 2, &mi) || mi > 59 || i >= s.size() || s[i++] != ':') return false;
    // 60 is allowed for leap seconds.
    if (!digits(s, &i, 2, 2, &sec) || sec > 60) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i;
    }
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    // The zone is optional.
    if (i == s.size()) return true;
    if (s[i] == 'Z') return i + 1 == s.size();
    if (s[i] != '+' && s[i] != '-') return false;
    ++i;
    int zh, zm;
    // The zone's numbers are read only to move past them. Minutes need a colon: +05:30 fits, while
    // +0530 leaves 30 unread and fails at the end.
    if (!digits(s, &i, 1, 2, &zh)) return false;
    if (i < s.size() && s[i] == ':') {
        ++i;
        if (!digits(s, &i, 2, 2, &zm)) return false;
    }
    return i == s.size();
}

}  // namespace

TagId plainTag(std::string_view s) {
    // This also makes s[0] below valid.
    if (s.empty()) return TagId::Null;
    const char c = s[0];
    // Texts are the most common scalars; most of them start with a letter
    // that begins no other kind.
    switch (c) {
        case '~':
        case 'n':
        case 'N':
            if (s == "~" || s == "null" || s == "Null" || s == "NULL") return TagId::Null;
            return TagId::Str;
        case 't':
        case 'T':
        case 'f':
        case 'F':
            if (s == "true" || s == "True" || s == "TRUE" || s == "false" || s == "False" || s == "FALSE")
                return TagId::Bool;
            return TagId::Str;
        case '<': return s == "<<" ? TagId::Merge : TagId::Str;
        default: break;
    }
    // Numbers and dates can start only with a digit, a sign or a point.
    if (!(isDigit(c) || c == '+' || c == '-' || c == '.')) return TagId::Str;
    bool neg = false;
    unsigned __int128 magnitude = 0;
    bool overflow = false;
    // Integers must come first, since floatSyntax matches 12 as well. One too large for 64 bits
    // falls through: 18446744073709551616 becomes a float, but its hexadecimal form fits no later
    // test and becomes text.
    if (readInt(s, &neg, &magnitude, &overflow)) return TagId::Int;
    // Text of this form always reads whole as a number.
    double special = 0;
    if (specialFloat(s, &special) || floatSyntax(s)) return TagId::Float;
    if (timestamp(s)) return TagId::Timestamp;
    return TagId::Str;
}

std::string_view resolvePlain(std::string_view s) { return tagText(plainTag(s)); }

bool decodeScalar(const Node& n, Generic* out) {
    if (!n.isScalar()) return false;
    std::string_view t = n.tag();
    std::string_view v = n.value();
    // The text is not looked at here; the tag alone makes the value null.
    if (t == "!!null") {
        *out = std::monostate{};
        return true;
    }
    if (t == "!!bool") {
        if (v == "true" || v == "True" || v == "TRUE") *out = true;
        else if (v == "false" || v == "False" || v == "FALSE") *out = false;
        else return false;
        return true;
    }
    if (t == "!!int") {
        bool overflow = false;
        return parseInt(v, out, &overflow);
    }
    if (t == "!!float") {
        double f;
        if (parseFloat(v, &f)) {
            *out = f;
            return true;
        }
        // Reached for integer forms that floatSyntax does not know: a node tagged !!float with the
        // text 0x10 gives 16.0. A plain 3 has already been read above.
        Generic i;
        bool overflow = false;
        if (!parseInt(v, &i, &overflow)) return false;
        if (auto* s = std::get_if<int64_t>(&i)) *out = static_cast<double>(*s);
        else *out = static_cast<double>(std::get<uint64_t>(i));
        return true;
    }
    if (t == "!!timestamp") {
        if (!timestamp(v)) return false;
        *out = Timestamp{std::string(v)};
        return true;
    }
    // Binary content is not decoded. A tag not named in this function gives the text as it stands.
    if (t == "!!binary") return false;
    *out = std::string(v);
    return true;
}

bool valuesEqual(const Generic& a, const Generic& b) {
    const double* fa = std::get_if<double>(&a);
    const double* fb = std::get_if<double>(&b);
    if (fa || fb) {
        // An integer never equals a float, so 1 and 1.0 differ and setting one over the other
        // rewrites the text.
        if (!fa || !fb) return false;
        return *fa == *fb || (std::isnan(*fa) && std::isnan(*fb));
    }
    // Comparing variants looks at the kind first, so an int64_t 5 and a uint64_t 5 are unequal.
    return a == b;
}

}  // namespace yamlsplice
