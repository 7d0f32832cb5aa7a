/*
 * Expands Go-style format strings into text. format scans the string and hands each verb with the
 * next argument to formatOne, which picks the rendering by verb and argument type and, for %w,
 * also collects the error into the caller's list. A mismatch does not fail: badVerb, or format
 * itself, writes a %!... marker into the output. Quote and FormatFloat do the string escaping and
 * the float layout that the verbs rely on.
 */
#include "errs/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "unicode/utf8.h"

namespace errs {

namespace {

void appendUTF8(std::string& out, char32_t cp) { unicode::appendRune(out, cp); }

bool isPrint(char32_t cp) { return unicode::isPrint(cp); }

void appendHex(std::string& out, uint32_t v, int digits) {
    static const char hex[] = "0123456789abcdef";
    // Highest digit first, padded with zeros to the given width: 0x1b with two digits gives 1b,
    // with four 001b.
    for (int i = digits - 1; i >= 0; --i) out += hex[(v >> (4 * i)) & 0xF];
}

// Names the types as Go does, for %T and the mismatch markers; a null pointer and a nil error both
// give <nil>.
std::string typeName(const Arg& a) {
    struct V {
        std::string operator()(std::string_view) const { return "string"; }
        std::string operator()(int64_t) const { return "int"; }
        std::string operator()(uint64_t) const { return "uint64"; }
        std::string operator()(double) const { return "float64"; }
        std::string operator()(bool) const { return "bool"; }
        std::string operator()(Arg::Rune) const { return "int32"; }
        std::string operator()(const Error* e) const { return e && *e ? "error" : "<nil>"; }
    };
    return std::visit(V{}, a.v);
}

std::string plainText(const Arg& a) {
    struct V {
        std::string operator()(std::string_view s) const { return std::string(s); }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(uint64_t u) const { return std::to_string(u); }
        std::string operator()(double d) const { return FormatFloat(d); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        // A rune prints as its code point number here, so 'A' gives 65; only %c and %q show the
        // character.
        std::string operator()(Arg::Rune r) const { return std::to_string(static_cast<uint32_t>(r.cp)); }
        std::string operator()(const Error* e) const { return e && *e ? e->text() : "<nil>"; }
    };
    return std::visit(V{}, a.v);
}

// The marker holds verb, type and value: %d given the string abc yields %!d(string=abc). A nil
// error has no type part and yields %!d(<nil>).
std::string badVerb(char verb, const Arg& a) {
    if (const auto* e = std::get_if<const Error*>(&a.v); e && (!*e || !**e))
        return std::string("%!") + verb + "(<nil>)";
    return std::string("%!") + verb + "(" + typeName(a) + "=" + plainText(a) + ")";
}

bool isInteger(const Arg& a) {
    return std::holds_alternative<int64_t>(a.v) || std::holds_alternative<uint64_t>(a.v) ||
           std::holds_alternative<Arg::Rune>(a.v);
}

void formatOne(std::string& out, char verb, const Arg& a, std::vector<Error>* wrapped) {
    switch (verb) {
        case 'v':
            out += plainText(a);
            return;
        case 's':
            if (std::holds_alternative<std::string_view>(a.v))
                out += plainText(a);
            else if (const auto* e = std::get_if<const Error*>(&a.v); e && *e && **e)
                out += (*e)->text();
            else
                out += badVerb(verb, a);
            return;
        case 'd':
            if (isInteger(a))
                out += plainText(a);
            else
                out += badVerb(verb, a);
            return;
        // Integers are range-checked before the cast to char32_t, which would cut off the high
        // bits: 0x100000041 would turn into 'A' instead of the replacement character U+FFFD.
        case 'c':
            if (const auto* r = std::get_if<Arg::Rune>(&a.v))
                appendUTF8(out, r->cp);
            else if (const auto* i = std::get_if<int64_t>(&a.v))
                appendUTF8(out, *i < 0 || *i > 0x10FFFF ? 0xFFFD : static_cast<char32_t>(*i));
            else if (const auto* u = std::get_if<uint64_t>(&a.v))
                appendUTF8(out, *u > 0x10FFFF ? 0xFFFD : static_cast<char32_t>(*u));
            else
                out += badVerb(verb, a);
            return;
        case 'q':
            if (const auto* s = std::get_if<std::string_view>(&a.v))
                out += Quote(*s);
            else if (const auto* e = std::get_if<const Error*>(&a.v); e && *e && **e)
                out += Quote((*e)->text());
            else if (const auto* r = std::get_if<Arg::Rune>(&a.v)) {
                std::string one;
                appendUTF8(one, r->cp);
                // Quote supplies the escapes; its double quotes are then stripped and single ones
                // put on, so a newline rune becomes '\n'.
                std::string q = Quote(one);
                out += '\'' + q.substr(1, q.size() - 2) + '\'';
            } else
                out += badVerb(verb, a);
            return;
        case 'w':
            if (const auto* e = std::get_if<const Error*>(&a.v); e && *e && **e) {
                out += (*e)->text();
                // wrapped is null when the caller wants text only. Otherwise the errors are added
                // in argument order, next to whatever the list already holds.
                if (wrapped) wrapped->push_back(**e);
            } else {
                out += badVerb(verb, a);
            }
            return;
        case 'T':
            out += typeName(a);
            return;
        default:
            out += badVerb(verb, a);
    }
}

}  // namespace

std::string format(std::string_view fmt, const std::vector<Arg>& args) { return format(fmt, args, nullptr); }

std::string format(std::string_view fmt, const std::vector<Arg>& args, std::vector<Error>* wrapped) {
    std::string out;
    out.reserve(fmt.size() + 16 * args.size());
    // Index of the next unused argument. It moves only when a verb takes one, so %% and a missing
    // argument leave it alone.
    size_t next = 0;
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 >= fmt.size()) {
            out += "%!(NOVERB)";
            break;
        }
        // The verb is the single byte after the percent sign; there are no flags or widths. %5d
        // with the integer 7 gives %!5(int=7)d: the 5 is taken as an unknown verb and the d is
        // copied as text.
        char verb = fmt[++i];
        if (verb == '%') {
            out += '%';
            continue;
        }
        if (next >= args.size()) {
            out += std::string("%!") + verb + "(MISSING)";
            continue;
        }
        formatOne(out, verb, args[next++], wrapped);
    }
    // Arguments left over are reported at the end: "ok" with an unused integer 5 becomes
    // ok%!(EXTRA int=5).
    if (next < args.size()) {
        out += "%!(EXTRA ";
        for (size_t k = next; k < args.size(); ++k) {
            if (k > next) out += ", ";
            out += typeName(args[k]) + "=" + plainText(args[k]);
        }
        out += ")";
    }
    return out;
}

std::string Quote(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    size_t i = 0;
    while (i < s.size()) {
        // Unsigned, so that bytes from 0x80 up do not turn negative and pass the ASCII test.
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            switch (b) {
                case '\a': out += "\\a"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\v': out += "\\v"; break;
                case '\\': out += "\\\\"; break;
                case '"': out += "\\\""; break;
                default:
                    if (b < 0x20 || b == 0x7F) {
                        out += "\\x";
                        appendHex(out, b, 2);
                    } else {
                        out += static_cast<char>(b);
                    }
            }
            ++i;
            continue;
        }
        size_t n;
        char32_t cp = unicode::decodeRune(s, i, &n);
        // The length tells a bad byte from a real U+FFFD, which takes three bytes in UTF-8 and is
        // handled below. Only the one bad byte is escaped, and decoding resumes at the next.
        if (cp == 0xFFFD && n == 1) {
            out += "\\x";
            appendHex(out, b, 2);
            ++i;
            continue;
        }
        // Printable characters keep their original bytes; others are escaped with four hex digits
        // below 0x10000 and eight from there on.
        if (isPrint(cp)) {
            out.append(s.substr(i, n));
        } else if (cp < 0x10000) {
            out += "\\u";
            appendHex(out, static_cast<uint32_t>(cp), 4);
        } else {
            out += "\\U";
            appendHex(out, static_cast<uint32_t>(cp), 8);
        }
        i += n;
    }
    out += '"';
    return out;
}

std::string FormatFloat(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "+Inf" : "-Inf";
    char buf[64];
    // Without a precision, to_chars gives the shortest digits that read back as the same double.
    // It writes no terminating zero, so the string ends at res.ptr.
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    // sci is [-]D[.DDD]e(+|-)XX: split into sign, digits and exponent.
    bool neg = !sci.empty() && sci[0] == '-';
    size_t start = neg ? 1 : 0;
    size_t epos = sci.find('e');
    std::string digits;
    for (size_t k = start; k < epos; ++k)
        if (sci[k] != '.') digits += sci[k];
    // The exponent says where the point goes among the digits: 1234.5 arrives as 1.2345e+03,
    // giving digits 12345 and exp 3.
    int exp = std::stoi(sci.substr(epos + 1));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = neg ? "-" : "";
    // Exponents from -4 to 5 are written out in full: 123456 stays as it is, while 1000000 becomes
    // 1e+06 and 0.00001 becomes 1e-05.
    if (exp < -4 || exp >= 6) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += exp < 0 ? "e-" : "e+";
        int ax = exp < 0 ? -exp : exp;
        // The exponent has at least two digits.
        if (ax < 10) out += '0';
        out += std::to_string(ax);
        return out;
    }
    if (exp < 0) {
        out += "0.";
        // The first digit stands at place -exp after the point, so -exp - 1 zeros precede it:
        // 0.0025 has exp -3 and gets two.
        out.append(static_cast<size_t>(-exp - 1), '0');
        out += digits;
        return out;
    }
    size_t intLen = static_cast<size_t>(exp) + 1;
    // With too few digits for the integer part, zeros fill it: 1500 has digits 15 and intLen 4, so
    // two are added. Otherwise the point goes after intLen digits, as in 1234.5.
    if (digits.size() <= intLen) {
        out += digits;
        out.append(intLen - digits.size(), '0');
    } else {
        out.append(digits, 0, intLen);
        out += '.';
        out.append(digits, intLen, std::string::npos);
    }
    return out;
}

}  // namespace errs
